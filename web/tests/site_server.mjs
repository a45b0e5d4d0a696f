// The static server that scripts/web.sh starts (web/server.mjs), on a small site of its own:
// the types browsers insist on, the precompressed copy only when the browser takes gzip (and
// never a stale one), validators and 304s, and nothing outside the site folder.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { makeServer } from '../server.mjs';

const WASM = Buffer.from([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, ...Array(4000).fill(7)]);

function makeSite() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'tresselle-site-'));
  const write = (rel, body, mtime) => {
    const file = path.join(root, rel);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, body);
    if (mtime) fs.utimesSync(file, mtime, mtime);
  };
  const old = new Date(Date.now() - 3600e3);
  write('index.html', '<!doctype html><title>t</title>');
  write('index.html.gz', zlib.gzipSync('<!doctype html><title>t</title>'));
  write('tresselle.wasm', WASM, old);
  write('tresselle.wasm.gz', zlib.gzipSync(WASM));
  write('manifest.webmanifest', '{}');
  write('lang/de.json', '{"web.loading": "L\u00e4dt"}');
  // A gzipped copy older than its file: left over from an earlier build.
  write('page.js', 'var fresh = 1;');
  write('page.js.gz', zlib.gzipSync('var stale = 1;'), old);
  write('.hidden', 'secret');
  // Outside the site, beside it.
  fs.writeFileSync(path.join(path.dirname(root), `${path.basename(root)}-outside.txt`), 'outside');
  return root;
}

async function withServer(fn) {
  const root = makeSite();
  const server = makeServer(root);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const base = `http://127.0.0.1:${server.address().port}`;
  try {
    await fn(base, root);
  } finally {
    await new Promise((resolve) => server.close(resolve));
    fs.rmSync(path.join(path.dirname(root), `${path.basename(root)}-outside.txt`), { force: true });
    fs.rmSync(root, { recursive: true, force: true });
  }
}

// A raw GET (fetch would decompress and hide what was sent), with the path sent as written.
function get(base, rawPath, headers = {}, method = 'GET') {
  const { hostname, port } = new URL(base);
  return new Promise((resolve, reject) => {
    import('node:http').then(({ request }) => {
      const req = request({ hostname, port, path: rawPath, method, headers }, (res) => {
        const chunks = [];
        res.on('data', (c) => chunks.push(c));
        res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
      });
      req.on('error', reject);
      req.end();
    });
  });
}

export function serverTests() {
  return [
    {
      name: 'server: content types, with the precompressed copy only for browsers that take gzip',
      run: () => withServer(async (base) => {
        const cases = [
          // path, accept-encoding, type, encoding, the bytes the browser ends up with
          ['/', 'gzip, deflate, br', 'text/html; charset=utf-8', 'gzip', '<!doctype html><title>t</title>'],
          ['/tresselle.wasm', 'gzip', 'application/wasm', 'gzip', WASM],
          ['/tresselle.wasm', '', 'application/wasm', undefined, WASM],
          ['/tresselle.wasm', 'gzip;q=0, br', 'application/wasm', undefined, WASM],
          ['/tresselle.wasm', 'identity', 'application/wasm', undefined, WASM],
          ['/manifest.webmanifest', 'gzip', 'application/manifest+json; charset=utf-8', undefined, '{}'],
          ['/lang/de.json', 'gzip', 'application/json; charset=utf-8', undefined, '{"web.loading": "L\u00e4dt"}'],
          // The stale copy is never sent in the fresh file's place.
          ['/page.js', 'gzip', 'text/javascript; charset=utf-8', undefined, 'var fresh = 1;'],
        ];
        for (const [p, accept, type, encoding, expected] of cases) {
          const r = await get(base, p, accept ? { 'Accept-Encoding': accept } : {});
          const where = `${p} with Accept-Encoding '${accept}'`;
          assert.equal(r.status, 200, where);
          assert.equal(r.headers['content-type'], type, where);
          assert.equal(r.headers['content-encoding'], encoding, where);
          assert.equal(Number(r.headers['content-length']), r.body.length, where);
          assert.match(r.headers['cache-control'], /no-cache/, where);
          assert.match(r.headers.vary || '', /Accept-Encoding/i, where);
          const body = encoding === 'gzip' ? zlib.gunzipSync(r.body) : r.body;
          assert.deepEqual(body, Buffer.from(expected), where);
        }
      }),
    },
    {
      name: 'server: an unchanged file is a 304 by its validator, a HEAD has no body, only GET and HEAD are served',
      run: () => withServer(async (base, root) => {
        const first = await get(base, '/tresselle.wasm', { 'Accept-Encoding': 'gzip' });
        assert.ok(first.headers.etag, 'an ETag');
        const again = await get(base, '/tresselle.wasm', { 'Accept-Encoding': 'gzip', 'If-None-Match': first.headers.etag });
        assert.equal(again.status, 304);
        assert.equal(again.body.length, 0);
        // The plain and the gzipped answer are different representations with different tags.
        const plain = await get(base, '/tresselle.wasm', { 'If-None-Match': first.headers.etag });
        assert.equal(plain.status, 200);
        // A changed file is sent again.
        fs.writeFileSync(path.join(root, 'manifest.webmanifest'), '{"name": "x"}');
        const m1 = await get(base, '/manifest.webmanifest');
        fs.writeFileSync(path.join(root, 'manifest.webmanifest'), '{"name": "changed"}');
        const m2 = await get(base, '/manifest.webmanifest', { 'If-None-Match': m1.headers.etag });
        assert.equal(m2.status, 200);
        assert.equal(m2.body.toString(), '{"name": "changed"}');
        const head = await get(base, '/tresselle.wasm', {}, 'HEAD');
        assert.equal(head.status, 200);
        assert.equal(Number(head.headers['content-length']), WASM.length);
        assert.equal(head.body.length, 0);
        const post = await get(base, '/index.html', {}, 'POST');
        assert.equal(post.status, 405);
      }),
    },
    {
      name: 'server: nothing outside the site folder, no hidden files, no listings, no .gz by its own name',
      run: () => withServer(async (base, root) => {
        const outside = `${path.basename(root)}-outside.txt`;
        const refused = [
          `/../${outside}`,
          `/%2e%2e/${outside}`,
          `/..%2f${outside}`,
          `/lang/..%2f..%2f${outside}`,
          `/%2e%2e%5c${outside}`,
          '/.hidden',
          '/lang/%2e%2e/.hidden',
          '/index.html%00.png',
          '/%E0%A4%A',
          '/lang/',
          '/tresselle.wasm.gz',
          '/missing.js',
        ];
        for (const p of refused) {
          const r = await get(base, p);
          assert.equal(r.status, 404, `${p} answered ${r.status}`);
          assert.ok(!r.body.toString().includes('outside') && !r.body.toString().includes('secret'), p);
        }
      }),
    },
  ];
}

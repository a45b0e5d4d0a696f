// A small static file server on 127.0.0.1 for the browser tests and the benchmark: the site
// folder the web build made, compressed with gzip when the browser asks for it (as a real host
// would serve it), with the right types for wasm and the data file. It counts what it sends so
// the benchmark can report the bytes transferred.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
  '.ico': 'image/x-icon',
};
const COMPRESSIBLE = new Set(['.html', '.js', '.mjs', '.css', '.json', '.webmanifest', '.wasm', '.data', '.svg', '.txt']);

// root: the folder to serve. options.allowOrigin: when set, answers carry
// Access-Control-Allow-Origin with it (a promotion server on another origin). options.delayMs:
// a function (urlPath) => milliseconds to hold an answer back.
export async function startServer(root, options = {}) {
  const gzipCache = new Map();
  const stats = { requests: 0, bytes: 0, files: [] };
  const server = http.createServer((req, res) => {
    stats.requests++;
    const urlPath = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    let file = path.normalize(path.join(root, urlPath));
    if (!file.startsWith(path.resolve(root))) {
      res.writeHead(403).end();
      return;
    }
    try {
      if (fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
    } catch {
      res.writeHead(404, { 'content-type': 'text/plain' }).end('not found');
      return;
    }
    let body;
    try {
      body = fs.readFileSync(file);
    } catch {
      res.writeHead(404, { 'content-type': 'text/plain' }).end('not found');
      return;
    }
    const ext = path.extname(file).toLowerCase();
    const headers = { 'content-type': TYPES[ext] || 'application/octet-stream', 'cache-control': 'no-cache' };
    if (options.allowOrigin) headers['access-control-allow-origin'] = options.allowOrigin;
    const accepts = /\bgzip\b/.test(req.headers['accept-encoding'] || '');
    if (accepts && COMPRESSIBLE.has(ext)) {
      const key = file + ':' + fs.statSync(file).mtimeMs;
      if (!gzipCache.has(key)) gzipCache.set(key, zlib.gzipSync(body, { level: 9 }));
      body = gzipCache.get(key);
      headers['content-encoding'] = 'gzip';
      headers.vary = 'accept-encoding';
    }
    headers['content-length'] = body.length;
    const send = () => {
      stats.bytes += body.length;
      stats.files.push({ path: urlPath, bytes: body.length });
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    };
    const delay = options.delayMs ? options.delayMs(urlPath) : 0;
    if (delay > 0) setTimeout(send, delay);
    else send();
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    origin: `http://127.0.0.1:${port}`,
    stats,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

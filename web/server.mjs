// A small static web server for the built site, for playing and testing on this machine.
//
//   node web/server.mjs --root DIR [--port N] [--host 127.0.0.1]
//
// Serves files under DIR only (nothing outside it, no directory listings), with the content
// types browsers insist on (application/wasm for streaming compilation, the manifest's own
// type), the precompressed FILE.gz when the browser accepts gzip, and validators (ETag,
// Last-Modified) with "Cache-Control: no-cache", so the browser always asks whether a file
// changed and the service worker, not the HTTP cache, decides what is kept offline.
// Port 0 picks a free port. The address is printed once listening: "serving http://HOST:PORT/".
import { createServer } from 'node:http';
import { promises as fs } from 'node:fs';
import { createReadStream } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

export const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
  '.ttf': 'font/ttf',
  '.ogg': 'audio/ogg',
};

function acceptsGzip(header) {
  if (!header) return false;
  for (const part of header.split(',')) {
    const [coding, ...params] = part.trim().toLowerCase().split(';');
    if (coding !== 'gzip' && coding !== '*') continue;
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (!q || Number(q.slice(2)) > 0) return true;
  }
  return false;
}

// The file a request path names, or null when it does not lie inside root.
export function resolveInside(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (decoded.includes('\0')) return null;
  if (decoded.endsWith('/')) decoded += 'index.html';
  const full = path.resolve(root, '.' + path.posix.normalize('/' + decoded));
  const rel = path.relative(root, full);
  if (rel.startsWith('..') || path.isAbsolute(rel)) return null;
  // Hidden files (an editor's or the build's) are not part of the site.
  if (rel.split(path.sep).some((seg) => seg.startsWith('.'))) return null;
  return full;
}

async function statFile(file) {
  try {
    const st = await fs.stat(file);
    return st.isFile() ? st : null;
  } catch {
    return null;
  }
}

export function makeServer(rootDir) {
  const root = path.resolve(rootDir);
  return createServer(async (req, res) => {
    res.setHeader('X-Content-Type-Options', 'nosniff');
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD', 'Content-Type': 'text/plain' });
      res.end('method not allowed\n');
      return;
    }
    const urlPath = new URL(req.url, 'http://localhost').pathname;
    const file = resolveInside(root, urlPath);
    const st = file && !file.endsWith('.gz') ? await statFile(file) : null;
    if (!st) {
      res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-cache' });
      res.end('not found\n');
      return;
    }
    const type = TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream';
    let body = file;
    let size = st.size;
    const headers = {
      'Content-Type': type,
      'Cache-Control': 'no-cache',
      Vary: 'Accept-Encoding',
      'Last-Modified': st.mtime.toUTCString(),
    };
    const gz = await statFile(file + '.gz');
    // A stale .gz (older than its file) is never served in its place.
    if (gz && gz.mtimeMs >= st.mtimeMs && acceptsGzip(req.headers['accept-encoding'])) {
      body = file + '.gz';
      size = gz.size;
      headers['Content-Encoding'] = 'gzip';
    }
    const etag = `"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}${
      headers['Content-Encoding'] ? '-gz' : ''}"`;
    headers.ETag = etag;
    const inm = req.headers['if-none-match'];
    if (inm && inm.split(',').map((t) => t.trim()).includes(etag)) {
      res.writeHead(304, headers);
      res.end();
      return;
    }
    headers['Content-Length'] = size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    createReadStream(body).on('error', () => res.destroy()).pipe(res);
  });
}

function parseArgs(argv) {
  const opts = { root: null, port: 8080, host: '127.0.0.1' };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const next = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--root') opts.root = next();
    else if (a === '--port') opts.port = Number(next());
    else if (a === '--host') opts.host = next();
    else throw new Error(`unknown option ${a}`);
  }
  if (!opts.root) throw new Error('--root DIR is required');
  if (!Number.isInteger(opts.port) || opts.port < 0 || opts.port > 65535) {
    throw new Error('--port must be a whole number from 0 to 65535');
  }
  return opts;
}

if (process.argv[1] && import.meta.url === pathToFileURL(path.resolve(process.argv[1])).href) {
  let opts;
  try {
    opts = parseArgs(process.argv.slice(2));
  } catch (e) {
    console.error(`server: ${e.message}\nusage: node web/server.mjs --root DIR [--port N] [--host H]`);
    process.exit(2);
  }
  const server = makeServer(opts.root);
  server.on('error', (e) => {
    console.error(`server: cannot listen on ${opts.host}:${opts.port}: ${e.message}`);
    process.exit(1);
  });
  server.listen(opts.port, opts.host, () => {
    const { port } = server.address();
    console.log(`serving http://${opts.host}:${port}/`);
  });
}

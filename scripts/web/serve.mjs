// Serves the web build's folder on 127.0.0.1 and prints its address.
//   node scripts/web/serve.mjs FOLDER [PORT]     PORT 0 (the default) takes a free port
// The first line on standard output is the page's address; the server runs until stopped.
//
// Served as a real host would: a file with a fresh FILE.br or FILE.gz beside it (written at build
// time by scripts/web/compress.mjs) goes out in that encoding when the browser accepts it, other
// compressible files are compressed once and kept in memory. Every reply carries an ETag and the
// browser revalidates before it uses its copy (the file names carry no version): a second visit
// downloads nothing that has not changed, and a rebuild shows at the next reload.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { brotliCompressSync, constants as zlib, gzipSync } from 'node:zlib';

const folder = resolve(process.argv[2] ?? 'build-web/web');
const port = Number(process.argv[3] ?? 0);
const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.json': 'application/json',
  // The installable app's manifest.
  '.webmanifest': 'application/manifest+json',
};

async function fileFor(urlPath) {
  let relative;
  try {
    relative = normalize(decodeURIComponent(urlPath.split('?')[0])).replace(/^([/\\])+/, '');
  } catch {
    return null;
  }
  const path = join(folder, relative || 'index.html');
  // Nothing outside the folder is served.
  if (path !== folder && !path.startsWith(folder + sep)) return null;
  const info = await stat(path).catch(() => null);
  if (info?.isDirectory()) return join(path, 'index.html');
  return info?.isFile() ? path : null;
}

// ---- Compression and caching --------------------------------------------------------------------

// Already compressed formats gain nothing from another pass.
const incompressible = new Set(['.png', '.jpg', '.jpeg', '.webp', '.gz', '.br', '.woff2']);
// The encodings we send, best first, with the suffix of their files made at build time.
const encodings = [
  { name: 'br', suffix: '.br', compress: (b) => brotliCompressSync(b, { params: { [zlib.BROTLI_PARAM_QUALITY]: 5 } }) },
  { name: 'gzip', suffix: '.gz', compress: (b) => gzipSync(b, { level: 6 }) },
];
// Compressed on the fly, kept until the file changes: path + encoding -> { mtimeMs, size, body }.
const madeHere = new Map();

/// The encodings the request's Accept-Encoding allows (q=0 refuses one).
function accepted(request) {
  const allowed = new Set();
  for (const part of String(request.headers['accept-encoding'] ?? '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) allowed.add(name);
  }
  return allowed;
}

/// The body to send for `path` and its encoding (null: as it is).
async function bodyFor(path, info, request) {
  const allowed = accepted(request);
  if (!incompressible.has(extname(path))) {
    for (const encoding of encodings) {
      if (!allowed.has(encoding.name)) continue;
      // A file made at build time, when it is not older than the one it was made from.
      const made = await stat(path + encoding.suffix).catch(() => null);
      if (made?.isFile() && made.mtimeMs >= info.mtimeMs) {
        const body = await readFile(path + encoding.suffix).catch(() => null);
        if (body) return { body, encoding: encoding.name };
      }
      const key = path + encoding.suffix;
      const kept = madeHere.get(key);
      if (kept && kept.mtimeMs === info.mtimeMs && kept.size === info.size) return { body: kept.body, encoding: encoding.name };
      const plain = await readFile(path).catch(() => null);
      if (!plain) return null;
      const body = encoding.compress(plain);
      // Tiny files can grow when compressed: then they go as they are.
      if (body.length >= plain.length) return { body: plain, encoding: null };
      madeHere.set(key, { mtimeMs: info.mtimeMs, size: info.size, body });
      return { body, encoding: encoding.name };
    }
  }
  const body = await readFile(path).catch(() => null);
  return body && { body, encoding: null };
}

/// A tag that changes whenever the file does; each encoding of it has its own.
function etagFor(info, encoding) {
  return `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}${encoding ? '-' + encoding : ''}"`;
}

function notModified(request, etag) {
  const tags = String(request.headers['if-none-match'] ?? '').split(',').map((t) => t.trim().replace(/^W\//, ''));
  return tags.includes(etag) || tags.includes('*');
}

const server = createServer(async (request, response) => {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405).end();
    return;
  }
  const path = await fileFor(request.url ?? '/');
  const info = path && (await stat(path).catch(() => null));
  const sent = info && (await bodyFor(path, info, request));
  if (!sent) {
    response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    return;
  }
  const etag = etagFor(info, sent.encoding);
  const headers = {
    'Content-Type': types[extname(path)] ?? 'application/octet-stream',
    // The browser keeps its copy and asks with If-None-Match before it uses it.
    'Cache-Control': 'no-cache',
    ETag: etag,
    'Last-Modified': new Date(info.mtimeMs).toUTCString(),
    // Caches between keep one copy per encoding.
    Vary: 'Accept-Encoding',
  };
  if (sent.encoding) headers['Content-Encoding'] = sent.encoding;
  if (notModified(request, etag)) {
    response.writeHead(304, headers).end();
    return;
  }
  headers['Content-Length'] = sent.body.length;
  response.writeHead(200, headers);
  response.end(request.method === 'HEAD' ? undefined : sent.body);
});

server.on('error', (error) => {
  const taken = error.code === 'EADDRINUSE';
  console.error(`serve.mjs: ${taken ? `port ${port} is taken (another port, or 0 for any free one)` : error.message}`);
  process.exit(1);
});
server.listen(port, '127.0.0.1', () => {
  console.log(`http://127.0.0.1:${server.address().port}/`);
});
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => server.close(() => process.exit(0)));

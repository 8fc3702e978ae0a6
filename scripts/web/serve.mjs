// Serves the web build's folder on 127.0.0.1 and prints its address.
//   node scripts/web/serve.mjs FOLDER [PORT]     PORT 0 (the default) takes a free port
// The first line on standard output is the page's address; the server runs until stopped.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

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

const server = createServer(async (request, response) => {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405).end();
    return;
  }
  const path = await fileFor(request.url ?? '/');
  const body = path && (await readFile(path).catch(() => null));
  if (!body) {
    response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    return;
  }
  response.writeHead(200, {
    'Content-Type': types[extname(path)] ?? 'application/octet-stream',
    'Content-Length': body.length,
    // A rebuild shows at the next reload.
    'Cache-Control': 'no-cache',
  });
  response.end(request.method === 'HEAD' ? undefined : body);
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

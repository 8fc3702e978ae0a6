// Writes FILE.br and FILE.gz beside each named file (the web build's page, code and data), so the
// server sends them compressed without compressing on every request:
//   node scripts/web/compress.mjs FILE...
// A file whose compressed copies are already newer than it is left alone. Brotli at its best
// quality with a window as large as the file allows, gzip at level 9: written once per build,
// downloaded by every player.
import { readFile, rename, stat, writeFile } from 'node:fs/promises';
import { brotliCompress, constants as zlib, gzip } from 'node:zlib';
import { promisify } from 'node:util';

const brotli = promisify(brotliCompress);
const gz = promisify(gzip);

async function fresh(source, made) {
  const [a, b] = await Promise.all([stat(source), stat(made).catch(() => null)]);
  return b !== null && b.mtimeMs >= a.mtimeMs;
}

// Written under a temporary name first: a server never sends half a file.
// Written after the source, a copy is never older than it.
async function writeBeside(source, suffix, body) {
  const target = source + suffix;
  await writeFile(target + '.part', body);
  await rename(target + '.part', target);
  return body.length;
}

async function compress(file) {
  if ((await fresh(file, file + '.br')) && (await fresh(file, file + '.gz'))) return null;
  const plain = await readFile(file);
  const window = Math.min(zlib.BROTLI_MAX_WINDOW_BITS, Math.max(16, Math.ceil(Math.log2(plain.length + 1))));
  const [br, gzipped] = await Promise.all([
    brotli(plain, {
      params: {
        [zlib.BROTLI_PARAM_QUALITY]: zlib.BROTLI_MAX_QUALITY,
        [zlib.BROTLI_PARAM_LGWIN]: window,
        [zlib.BROTLI_PARAM_SIZE_HINT]: plain.length,
      },
    }),
    gz(plain, { level: 9 }),
  ]);
  return {
    file,
    plain: plain.length,
    br: await writeBeside(file, '.br', br),
    gz: await writeBeside(file, '.gz', gzipped),
  };
}

const files = process.argv.slice(2);
if (files.length === 0) {
  console.error('usage: compress.mjs FILE...');
  process.exit(2);
}
const results = await Promise.all(files.map(compress));
for (const r of results) {
  if (r) console.log(`${r.file}: ${r.plain} bytes, brotli ${r.br}, gzip ${r.gz}`);
}

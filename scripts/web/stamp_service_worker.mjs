// Writes the web folder's service worker (sw.js) from its template, stamped with the build: the
// names of the files it keeps offline and a hash of their contents, which names its cache. Run by
// the build after every link or page change:
//   node scripts/web/stamp_service_worker.mjs TEMPLATE WEB_FOLDER
// Prints the build hash. A missing game file is an error: a service worker that cached only part
// of the game would start it offline half-loaded.
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync, renameSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

// The page and everything it loads before the game starts, then the app's own files.
const kGameFiles = ['index.html', 'coachline.js', 'coachline.wasm', 'coachline.data', 'manifest.webmanifest'];
const kIconFolder = 'icons';

/// The files the service worker keeps, relative to the web folder, in a fixed order.
export function offlineFiles(folder) {
  const icons = readdirSync(join(folder, kIconFolder))
    .filter((name) => name.endsWith('.png'))
    .sort()
    .map((name) => `${kIconFolder}/${name}`);
  if (icons.length === 0) throw new Error(`no icons in ${join(folder, kIconFolder)}`);
  return [...kGameFiles, ...icons];
}

/// Hash of the files' names and contents and of the worker's own source (16 hex digits): any change
/// to any of them changes it, so a changed worker also gets a cache of its own.
export function buildHash(folder, files, workerSource) {
  const hash = createHash('sha256');
  hash.update(`sw.js\0${workerSource.length}\0${workerSource}`);
  for (const name of files) {
    const body = readFileSync(join(folder, name));
    hash.update(`${name}\0${body.length}\0`);
    hash.update(body);
  }
  return hash.digest('hex').slice(0, 16);
}

/// Writes folder/sw.js from the template; returns the build hash.
export function stampServiceWorker(template, folder) {
  const files = offlineFiles(folder);
  const source = readFileSync(template, 'utf8');
  const build = buildHash(folder, files, source);
  const placeholders = ["'@COACHLINE_BUILD@'", "['@COACHLINE_FILES@']"];
  for (const placeholder of placeholders) {
    if (source.split(placeholder).length !== 2) throw new Error(`${template} must hold ${placeholder} once`);
  }
  const stamped = source
    .replace(placeholders[0], JSON.stringify(build))
    .replace(placeholders[1], JSON.stringify(files));
  // Written beside and renamed: a server never hands out half a worker.
  const target = join(folder, 'sw.js');
  writeFileSync(`${target}.partial`, stamped);
  renameSync(`${target}.partial`, target);
  return build;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [template, folder] = process.argv.slice(2);
  if (!template || !folder) {
    console.error('usage: stamp_service_worker.mjs TEMPLATE WEB_FOLDER');
    process.exit(2);
  }
  try {
    console.log(stampServiceWorker(template, folder));
  } catch (error) {
    console.error(`stamp_service_worker.mjs: ${error.message}`);
    process.exit(1);
  }
}

// The game's offline copy: a service worker that keeps every file of one build in the browser's
// cache, so that the page (and the app installed from it) starts and plays with no network.
//
// The build step (scripts/web/stamp_service_worker.mjs) writes this file into the web folder
// with BUILD, a hash of the build's files, and FILES, their names. A new build therefore has a new
// sw.js: the browser fetches it when the page opens, and this worker then copies the new build
// into a cache of its own in the background. The running game keeps the files it has loaded; the
// page lets the new worker take over once its game has started, and the next start runs the new
// build. The saved progress lives in IndexedDB, which this worker never touches.
'use strict';

const BUILD = '@COACHLINE_BUILD@';
const FILES = ['@COACHLINE_FILES@'];
const CACHE_PREFIX = 'coachline-';
const CACHE = CACHE_PREFIX + BUILD;
const PAGE = 'index.html';

function inScope(name) {
  return new URL(name, self.registration.scope).href;
}

async function copyBuild() {
  const cache = await caches.open(CACHE);
  // Asked of the server afresh (revalidated, never a stale HTTP-cache copy of an older build).
  // One failed file fails the install: the build in use stays, and the next visit tries again.
  await Promise.all(
    FILES.map(async (name) => {
      const response = await fetch(new Request(inScope(name), { cache: 'no-cache' }));
      if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
      await cache.put(inScope(name), response);
    }),
  );
}

self.addEventListener('install', (event) => {
  event.waitUntil(copyBuild());
});

// A new build waits until the page says its game has started (all its files are loaded): taking
// over earlier could hand a loading page files of two builds.
self.addEventListener('message', (event) => {
  if (event.data === 'coachline-take-over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) {
        if (name.startsWith(CACHE_PREFIX) && name !== CACHE) await caches.delete(name);
      }
      await self.clients.claim();
    })(),
  );
});

async function answer(request) {
  const cache = await caches.open(CACHE);
  const url = new URL(request.url);
  const path = url.origin + url.pathname;
  // The page is one file whatever its URL options (?scene=, ?seed=), also as the folder's address.
  const isPage = request.mode === 'navigate' && (path === self.registration.scope || path === inScope(PAGE));
  const key = isPage ? inScope(PAGE) : path;
  const cached = await cache.match(key);
  return cached ?? fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(self.registration.scope)) return;
  event.respondWith(answer(request));
});

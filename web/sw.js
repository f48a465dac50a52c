// The game's service worker: keeps one version of the whole site in a cache of its own, so a
// second visit plays with the network off. A version is installed whole (each file checked
// against its digest) or not at all, and serves only its own files: a new courier.js never
// meets an old courier.wasm. A new version waits until the game is next started (or the page
// asks it to take over), then removes the older caches.
'use strict';
const VERSION = /*VERSION*/'';
// Each file of this version and the SHA-256 of its bytes; the build writes both.
const FILES = /*FILES*/{};
const CACHE = 'courier-' + VERSION;

async function sha256(response) {
  const bytes = await response.arrayBuffer();
  const hash = await crypto.subtle.digest('SHA-256', bytes);
  return Array.from(new Uint8Array(hash), (b) => b.toString(16).padStart(2, '0')).join('');
}

// A copy the page already downloaded of this version is kept when its bytes are right.
async function cacheFile(cache, name) {
  const kept = await cache.match(name);
  if (kept && (await sha256(kept)) === FILES[name]) return;
  const response = await fetch(new Request(name, { cache: 'no-store' }));
  if (!response.ok) throw new Error(`${name}: ${response.status}`);
  if ((await sha256(response.clone())) !== FILES[name]) {
    throw new Error(`${name}: not the file of version ${VERSION} (the site changed meanwhile)`);
  }
  await cache.put(name, response);
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(CACHE);
      try {
        await Promise.all(Object.keys(FILES).map((name) => cacheFile(cache, name)));
      } catch (e) {
        // Nothing half-made stays: the next visit tries the whole version again.
        await caches.delete(CACHE);
        throw e;
      }
    })(),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) {
        if (name.startsWith('courier-') && name !== CACHE) await caches.delete(name);
      }
      await self.clients.claim();
    })(),
  );
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
  if (event.data === 'version' && event.source) event.source.postMessage({ version: VERSION });
});

// The site's own files come from this version's cache; anything else goes to the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.slice(scope.pathname.length);
  if (name === '' && request.mode === 'navigate') name = 'index.html';
  if (!(name in FILES)) return;
  event.respondWith(
    (async () => {
      const cache = await caches.open(CACHE);
      return (await cache.match(name)) || fetch(request);
    })(),
  );
});

// The offline copy of the site. On install it stores every file of the site in a cache named
// after the site's version (written here by web/assemble.mjs from the files' content hashes),
// so a rebuilt site fills a new cache as a whole and never mixes files of two builds; the old
// caches go when the new one takes over. Files are answered from the cache first.
'use strict';

const VERSION = '__MEANDER_VERSION__';
const FILES = [/* __MEANDER_FILES__ */];

const PREFIX = 'meander-';
const CACHE = PREFIX + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // 'no-cache' asks the server whether the browser's copy is current, so a file just
    // downloaded by the page is not downloaded again, yet a stale one is never stored.
    await cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // A visit's address carries the game's options (?level=2&stage=5); the page is the same,
    // and the site's folder is its index.html.
    const scope = new URL(self.registration.scope);
    const page = request.mode === 'navigate' &&
                 (url.pathname === scope.pathname || url.pathname === scope.pathname + 'index.html');
    const hit = page ? await cache.match(new URL('index.html', scope).href)
                     : await cache.match(request);
    return hit || fetch(request);
  })());
});

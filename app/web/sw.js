// The service worker: keeps one build of the game (the page and the files it names) so that it
// starts and plays with no network. The build (app/web/publish.mjs) writes its version and its
// files into the two lines below. A new build is a new worker with a cache of its own; it waits
// until no page of the old build is open, so that a running game never gets the other build's
// files, and the next start runs the new build. Its first start removes the old caches.
'use strict';
const VERSION = 'unversioned';
const FILES = [];
const CACHE = `colorbox-${VERSION}`;
const PAGE = new URL('./', self.location).href;

// The page last: it names this build's files, so a page of this version read after them shows
// that none of them came from a later build put on the host meanwhile.
async function keepBuild() {
  const cache = await caches.open(CACHE);
  await cache.addAll(FILES);
  const response = await fetch(PAGE, { cache: 'no-cache' });
  const page = await response.clone().text();
  if (!response.ok || !page.includes(`?v=${VERSION}"`)) {
    throw new Error(`colorbox: the host serves a page of another build than ${VERSION}; not kept`);
  }
  await cache.put(PAGE, response);
}

self.addEventListener('install', (event) => event.waitUntil(keepBuild()));

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('colorbox-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The page (its address with or without index.html and a ?seed=) and this build's files from
// the cache; anything else from the network as usual.
function cacheKey(request) {
  const url = new URL(request.url);
  if (url.origin !== self.location.origin || request.method !== 'GET') return null;
  const scope = new URL(PAGE).pathname;
  if (request.mode === 'navigate') {
    return url.pathname === scope || url.pathname === `${scope}index.html` ? PAGE : null;
  }
  return url.searchParams.get('v') === VERSION ? url.href : null;
}

self.addEventListener('fetch', (event) => {
  const key = cacheKey(event.request);
  if (!key) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(key, { ignoreVary: true });
    if (kept) return kept;
    // A file of this build not kept at install (the script tools): kept once fetched.
    const response = await fetch(event.request);
    if (response.ok && key !== PAGE) await cache.put(key, response.clone());
    return response;
  })());
});

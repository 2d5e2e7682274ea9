// Keeps the game's files so it starts with the network off after one visit. The build writes the
// version and the file list; a new build gets a new cache and the old one is dropped.
const VERSION = '@VERSION@';
const FILES = [@FILES@];
const CACHE = 'tavrune-blocks-' + VERSION;

// The page keeps its address from build to build: it is fetched past the browser's HTTP cache
// ('reload'), which may still hold the last version's copy, so a new cache never gets an old page.
// The other files carry the build's digest in their address (?v=): the copy the page has just
// downloaded is the right one, taken from the HTTP cache instead of a second download.
function request(file) {
  return new Request(file, { cache: file.includes('?v=') ? 'default' : 'reload' });
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map(request)))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('tavrune-blocks-') && k !== CACHE)
                                      .map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// Cached files first (they change only with a new build, which changes the cache); the network for
// anything else.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(event.request, { ignoreSearch: true }).then((hit) => {
        if (hit) return hit;
        if (event.request.mode === 'navigate') {
          return cache.match('./').then((page) => page || fetch(event.request));
        }
        return fetch(event.request);
      })));
});

// The site offline: every file the game needs is cached when the worker
// installs, and served from the cache first. The version changes with any
// of those files, so a new build installs beside the old one, takes over
// and deletes it. Requests to other sites and scenarios run by ?run= go to
// the network as usual.
const CACHE = 'commando-@VERSION@';
const FILES = @FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.concat(['./']))).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('commando-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page's address may carry ?automation=1: the page is the same file.
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, {ignoreSearch: request.mode === 'navigate'}))
    .then((hit) => hit || fetch(request)));
});

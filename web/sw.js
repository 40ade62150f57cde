// Keeps the game in the browser after the first visit, so it opens and plays without a network.
// One cache per version, filled whole before the version takes over: a page runs on the files of
// one version only. A new version waits until no page of the old one is open, then removes it.
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'paint-garage-' + VERSION;

self.addEventListener('install', event => {
  // Asked again of the server (it answers "unchanged" cheaply), not taken from the HTTP cache,
  // which may hold another version's page.
  event.waitUntil(caches.open(CACHE).then(cache =>
    cache.addAll(FILES.map(f => new Request(f, { cache: 'no-cache' })))));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(keys => Promise.all(keys.filter(k => k.startsWith('paint-garage-') && k !== CACHE).map(k => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  // The page's address may carry a first scene (?scene=CarSort): the same page.
  event.respondWith(caches.open(CACHE)
    .then(cache => cache.match(request, { ignoreSearch: request.mode === 'navigate' }))
    .then(hit => hit || fetch(request)));
});

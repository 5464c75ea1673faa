// Keeps the site after the first visit, so that the game starts again without a network. The
// files are taken as one version (scripts/web names it after their contents): a new build is a
// new cache, filled whole before it replaces the old one.
const VERSION = '@VERSION@';
const FILES = [@FILES@];
const CACHE = 'slingshot-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('slingshot-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The site's own files come from the cache (the page with any query: its address is the game's
// command line); everything else (the services, input scripts) goes to the network as it is.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== location.origin) return;
  const scope = new URL(self.registration.scope);
  const name = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  const file = name === '' ? 'index.html' : name;
  if (file === null || !FILES.includes(file)) return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(file).then((kept) => kept || fetch(request))));
});

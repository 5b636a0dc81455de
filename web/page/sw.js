// Keeps one build of the page for playing offline. Every file of a build is
// cached under that build's version, taken from the files' contents, and a
// start of the page is answered from the cache: a new build is fetched whole
// in the background and serves the next start, never a mix of the two.
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = `octaroll-${VERSION}`;
const scope = new URL(self.registration.scope);
const start = new Set([scope.pathname, `${scope.pathname}index.html`]);

// A file named by its contents is the same wherever it comes from: the copy
// the page has just loaded serves. Anything else is asked of the server.
const fresh = (file) => (/\.[0-9a-f]{12}\.[a-z]+$/.test(file) ? 'default' : 'reload');

self.addEventListener('install', (event) => {
  // addAll keeps nothing unless every file arrived.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(new URL(f, scope), { cache: fresh(f) }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('octaroll-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== scope.origin) return;
  const key = start.has(url.pathname) ? scope.href : url.href.split('?')[0];
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(key))
    .then((hit) => hit || fetch(request)));
});

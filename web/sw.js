// The page's copy for use without a network: its few files, kept in a cache named after their
// version. The build writes VERSION from the files' contents, so any new file served makes
// this script differ; the browser then installs it anew, it fetches every file again past the
// HTTP cache, and the next load of the page is the new version.
'use strict';

const VERSION = '@WILKS_SITE_VERSION@';
const CACHE = `wilks-${VERSION}`;
const FILES = [@WILKS_SITE_FILES@]; // the build's list (web/CMakeLists.txt)

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

// The old versions' caches go once this one is in charge.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('wilks-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page's own files come from the cache, the folder's address as index.html; anything
// else goes to the network as without this worker.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const folder = new URL('./', self.registration.scope).href;
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  const key = url.href === folder ? 'index.html' : url.href.startsWith(folder) ? url.href.slice(folder.length) : null;
  if (!FILES.includes(key)) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(key))
    .then((cached) => cached ?? fetch(request)));
});

// The service worker: keeps one build of the game in a cache named after that build, so the game
// loads and plays offline after the first visit. A new build has a new name (assemble.py writes it
// below), so the browser installs the new worker, which fills its own cache and deletes the old.
'use strict';
var BUILD = '@BUILD@';
var CACHE = 'boltfall-' + BUILD;
var FILES = @FILES@;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('boltfall-') === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

// The build's own files come from the cache (the address's parameters do not matter: the page
// reads them itself); anything else goes to the network.
self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(request, { ignoreSearch: true }).then(function (hit) {
      return hit || fetch(request);
    });
  }));
});

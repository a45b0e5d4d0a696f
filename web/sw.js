// The service worker: keeps the whole game (page, script, wasm, data file, icons, the page's
// texts) in one cache per build, so it starts and plays without a network.
//
// - Install: every file of this build is fetched, checked against the SHA-256 the build wrote
//   below, and cached together; if any file is missing or differs (the site changed while it
//   downloaded), the install fails and the browser tries again later, so a cache never mixes
//   two builds.
// - A new build installs in the background while the game is open and waits; the page hands
//   over to it when it next starts (message "take-over"), never in the middle of play.
// - Activate: caches of other builds are deleted. Saves live in IndexedDB, not in these
//   caches, and are never touched here.
'use strict';

const CACHE = '@TRE_CACHE_NAME@';
const CACHE_PREFIX = 'tresselle-';
// [path relative to this file, sha256 in hex]
const FILES = @TRE_PRECACHE@;

const scopeUrl = new URL('./', self.location).href;
const expected = new Map(FILES.map(([path, sha]) => [new URL(path, scopeUrl).href, sha]));
const INDEX = new URL('index.html', scopeUrl).href;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

async function fetchChecked(url, sha) {
  // no-cache: revalidated with the server (usually a cheap 304 on the first visit, when the
  // page has just downloaded the same files), never an unchecked stale copy.
  const response = await fetch(url, { cache: 'no-cache', credentials: 'same-origin' });
  if (!response.ok) throw new Error(`${url}: HTTP ${response.status}`);
  const body = await response.clone().arrayBuffer();
  const got = hex(await crypto.subtle.digest('SHA-256', body));
  if (got !== sha) throw new Error(`${url}: content differs from this build`);
  return response;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const responses = await Promise.all(FILES.map(async ([path, sha]) => {
      const url = new URL(path, scopeUrl).href;
      return [url, await fetchChecked(url, sha)];
    }));
    const cache = await caches.open(CACHE);
    await Promise.all(responses.map(([url, response]) => cache.put(url, response)));
    // The very first install has no game to interrupt: take over at once.
    if (!self.registration.active) await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const names = await caches.keys();
    await Promise.all(names.filter((n) => n.startsWith(CACHE_PREFIX) && n !== CACHE).map((n) => caches.delete(n)));
    await self.clients.claim();
  })());
});

self.addEventListener('message', (event) => {
  if (event.data && event.data.type === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  url.hash = '';
  // A visit to the game's address (with or without its page options) is the page itself.
  const isPage = request.mode === 'navigate' && (url.href.split('?')[0] === scopeUrl || url.href.split('?')[0] === INDEX);
  url.search = '';
  const key = isPage ? INDEX : url.href;
  if (!expected.has(key)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(key);
    if (hit) return hit;
    // Only before the install finished (or after the browser evicted the cache): the network.
    return fetch(request);
  })());
});

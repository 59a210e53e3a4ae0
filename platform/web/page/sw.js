// The page's service worker: it keeps the files of one build, so that the
// game, once loaded, starts and plays without the network. The files with a
// content hash in their names never change and are answered from the cache;
// the page itself, the help file and the word list are asked of the server
// first, so that a new build or a new list is seen as soon as it is there,
// and answered from the cache while the server cannot be reached. Without a
// kept word list the answer is "no such file", so the built-in list is played.
"use strict";

const version = "@SITE_VERSION@";
const files = "@SITE_FILES@";
const cacheName = "kelvaro-" + version;
const fromServerFirst = new Set(["", "index.html", "Kelvaro.HLP", "wlist.txt"]);

// The largest word list the game reads (WordList::maxFileBytes): a longer
// one is refused by the game, so it is not worth the room it would take.
const wordListLimit = 16 * 1024 * 1024;

// The page's word list is kept too, when the server has one, so that an
// offline game plays the list the page was last given. Failing to keep it
// does not stop the install: offline, the built-in list is then played.
async function keepWordList(cache) {
  try {
    const response = await fetch("wlist.txt", { cache: "no-store", redirect: "manual" });
    if (keepable("wlist.txt", response)) await keep(cache, "wlist.txt", response);
  } catch (error) {
    console.warn(`The word list could not be kept for offline play: ${error}`);
  }
}

// Reads a word list's body, or answers null once it is past the limit.
async function wordListBody(response) {
  if (Number(response.headers.get("Content-Length")) > wordListLimit) return null;
  if (!response.body) return new Blob([]);
  const reader = response.body.getReader();
  const pieces = [];
  let total = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    total += value.length;
    if (total > wordListLimit) {
      await reader.cancel().catch((error) => console.warn(`Cancelling the word list's answer failed: ${error}`));
      return null;
    }
    pieces.push(value);
  }
  return new Blob(pieces);
}

// Stores the answer under the name; a word list over the game's limit is
// not stored, and a stored one is dropped, so that it is not played offline.
async function keep(cache, name, response) {
  if (name !== "wlist.txt") return cache.put(name, response);
  const body = await wordListBody(response);
  if (body === null) return cache.delete(name);
  return cache.put(name, new Response(body, { status: response.status, statusText: response.statusText, headers: response.headers }));
}

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches.open(cacheName)
      .then((cache) => cache.addAll(files).then(() => keepWordList(cache)))
      .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith("kelvaro-") && n !== cacheName).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

// A 200 answer that is not a web page is kept as the word list.
const keepable = (name, response) =>
  response.status === 200 && !response.redirected && response.type === "basic" &&
  (name !== "wlist.txt" || !(response.headers.get("Content-Type") || "").startsWith("text/html"));

async function serverFirst(request, name) {
  const cache = await caches.open(cacheName);
  let response;
  try {
    response = await fetch(request);
  } catch (error) {
    const kept = await cache.match(name === "" ? "./" : name);
    if (kept) return kept;
    if (name === "wlist.txt") return new Response(null, { status: 404, statusText: "Not Found" });
    throw error;
  }
  // The server's answer is given even when it cannot be kept (the storage
  // may be full): a stale copy, or none, would hide a good answer.
  if (keepable(name, response)) {
    try {
      await keep(cache, name === "" ? "./" : name, response.clone());
    } catch (error) {
      console.warn(`${name || "The page"} could not be kept for offline play: ${error}`);
    }
  }
  return response;
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (request.method !== "GET" || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length);
  if (fromServerFirst.has(name)) {
    event.respondWith(serverFirst(request, name));
    return;
  }
  event.respondWith(caches.match(name, { cacheName }).then((kept) => kept || fetch(request)));
});

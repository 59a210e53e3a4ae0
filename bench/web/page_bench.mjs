// The page's figures in headless Chromium: from navigation to the first
// painted scene, against a blank page that paints the same canvas white, the
// two interleaved; what a first visit transfers before the game starts,
// gzipped as a server would send it, and when the module's fetch starts
// beside the loader's; and one tick's work (compose plus canvas upload).
// Every navigation is a first visit, in a browser context of its own, with
// no cache and no service worker.
//
// usage: node bench/web/page_bench.mjs SITE_DIR [RUNS]
// (puppeteer-core comes from tests/web/node_modules: run `make deps` first.)
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import zlib from "node:zlib";
import path from "node:path";
import { createRequire } from "node:module";

const require = createRequire(new URL("../../tests/web/package.json", import.meta.url));
const puppeteer = require("puppeteer-core");

const siteDir = process.argv[2];
const runs = Number(process.argv[3] || 15);
if (!siteDir || !fs.existsSync(path.join(siteDir, "index.html"))) {
  console.error("usage: node bench/web/page_bench.mjs SITE_DIR [RUNS]");
  process.exit(2);
}

// The blank page: the same canvas, painted white once the page has loaded.
const blank = `<!DOCTYPE html><html><head><meta charset="utf-8"><link rel="stylesheet" href="kelvaro.css"></head>
<body><canvas id="imgSpace" width="500" height="337"></canvas><script>
const c = document.getElementById("imgSpace").getContext("2d");
c.fillStyle = "#fff"; c.fillRect(0, 0, 500, 337);
window.painted = performance.now();
</script></body></html>`;

const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
  ".png": "image/png", ".webmanifest": "application/manifest+json", ".txt": "text/plain" };
// The names asked for, in order, for the transfer's figure.
let asked = [];
const server = http.createServer((request, response) => {
  const name = new URL(request.url, "http://localhost").pathname.replace(/^\/+/, "");
  asked.push(name);
  if (name === "blank.html") return response.writeHead(200, { "Content-Type": "text/html" }).end(blank);
  const file = path.join(siteDir, name);
  if (name.includes("..") || !fs.existsSync(file) || !fs.statSync(file).isFile()) return response.writeHead(404).end();
  response.writeHead(200, { "Content-Type": types[path.extname(name)] || "application/octet-stream" });
  response.end(fs.readFileSync(file));
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const profile = fs.mkdtempSync(path.join(os.tmpdir(), "kelvaro-page-bench-"));
const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`, "--remote-debugging-pipe"];
if (process.geteuid() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: process.env.KELVARO_CHROMIUM || "/usr/bin/chromium",
  headless: true, ignoreDefaultArgs: true, args, pipe: true });

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
// Milliseconds from the navigation's start to the frame after `ready` holds;
// steps gets, by name, when the page's own marks, its paint or present, and
// its load event came.
async function timeToPaint(url, ready, steps = null) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setCacheEnabled(false);
  await page.goto(url);
  await page.waitForFunction(ready, { timeout: 10000 });
  const at = await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now()))));
  if (steps) {
    const marks = await page.evaluate(() => [
      ...performance.getEntriesByType("mark").map((m) => [m.name, m.startTime]),
      window.kelvaroPage ? ["the start's present", kelvaroPage.presentTimes[0]] : ["the blank page's paint", window.painted],
      [window.kelvaroPage ? "the game's load event" : "the blank page's load event",
        performance.getEntriesByType("navigation")[0].loadEventStart],
    ]);
    for (const [name, time] of marks) (steps[name] ||= []).push(time);
  }
  await page.close();
  await context.close();
  return at;
}

// Waits for the page's start; a start that failed ends the benchmark with
// the page's notice, as no figure of such a page means anything.
async function waitForStart(page) {
  const notice = await page.evaluate(() =>
    window.kelvaroReady.then((p) => (p !== null ? null : document.getElementById("StartFailure").innerText)));
  if (notice !== null) throw new Error(`the page did not start: ${JSON.stringify(notice)}`);
}

// What a first visit asks for until the game has started, each file gzipped
// with -9, and when the module's and the loader's fetches start and end.
async function firstVisit() {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  asked = [];
  await page.goto(`${origin}/index.html`);
  await waitForStart(page);
  const names = [...new Set(asked)];
  const timing = await page.evaluate(() =>
    performance.getEntriesByType("resource").map((e) => ({ name: e.name.split("/").pop(), start: e.startTime, end: e.responseEnd })));
  await page.close();
  await context.close();
  const files = names.filter((n) => fs.existsSync(path.join(siteDir, n))).map((n) => {
    const bytes = fs.readFileSync(path.join(siteDir, n));
    return { name: n, bytes: bytes.length, gzipped: zlib.gzipSync(bytes, { level: 9 }).length };
  });
  return { files, timing };
}

try {
  const scene = [];
  const empty = [];
  const start = [];
  const steps = {};
  for (let i = 0; i < runs; ++i) {
    empty.push(await timeToPaint(`${origin}/blank.html`, () => window.painted !== undefined, steps));
    start.push(await timeToPaint(`${origin}/index.html`, () => window.kelvaroPage && kelvaroPage.presentTimes.length >= 1, steps));
    scene.push(await timeToPaint(`${origin}/index.html`, () => window.kelvaroPage && kelvaroPage.presentTimes.length >= 2));
  }

  const visit = await firstVisit();
  const page = await browser.newPage();
  await page.goto(`${origin}/index.html?seed=7&timer=manual`);
  await waitForStart(page);
  // A tick that shows a new frame composes and uploads it; a tick whose scene
  // equals the last one presents nothing. Wrong letters keep the cage moving.
  const ticks = await page.evaluate(() => {
    const shown = [];
    const idle = [];
    const wrong = "QJXZVKWY";
    for (let i = 0; i < 2000; ++i) {
      if (i % 200 === 0) kelvaroPage.game._kelvaro_new_game();
      if (i % 200 < wrong.length * 10 && i % 10 === 0) kelvaroPage.game._kelvaro_tile(wrong.charCodeAt((i % 200) / 10) - 63);
      const before = kelvaroPage.presented;
      const t0 = performance.now();
      kelvaroPage.tick(1);
      const t = performance.now() - t0;
      (kelvaroPage.presented > before ? shown : idle).push(t);
    }
    return { shown, idle };
  });
  await page.close();

  const f = (ms) => ms.toFixed(1);
  console.log(`navigation to painted canvas, blank page:          median ${f(median(empty))} ms over ${runs} runs`);
  console.log(`navigation to the start's present, Kelvaro:         median ${f(median(start))} ms`);
  console.log(`navigation to the first ticked scene, Kelvaro:      median ${f(median(scene))} ms`);
  console.log(`the start's present against the blank page:         ${(median(start) / median(empty)).toFixed(2)} times`);
  // The page's own clock, without the frame that the figures above wait for.
  for (const [name, times] of Object.entries(steps).sort((a, b) => median(a[1]) - median(b[1])))
    console.log(`by the page's clock: ${name.padEnd(30)} median ${f(median(times))} ms after navigation`);
  for (const file of visit.files) console.log(`first visit: ${file.name.padEnd(36)} ${String(file.bytes).padStart(9)} bytes, ${String(file.gzipped).padStart(7)} gzipped`);
  console.log(`first visit, all before the game starts:            ${visit.files.reduce((n, file) => n + file.gzipped, 0)} bytes gzipped`);
  for (const entry of visit.timing.filter((e) => /\.(js|wasm)$/.test(e.name)))
    console.log(`fetch of ${entry.name.padEnd(32)} starts at ${f(entry.start)} ms, ends at ${f(entry.end)} ms`);
  const t = (list) => `median ${median(list).toFixed(3)} ms, max ${Math.max(...list).toFixed(3)} ms over ${list.length}`;
  console.log(`a tick with a new frame (compose + canvas upload):  ${t(ticks.shown)}`);
  console.log(`a tick with an unchanged scene:                     ${t(ticks.idle)}`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}

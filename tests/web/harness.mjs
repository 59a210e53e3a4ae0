// What the page tests share: a private localhost server for the built site,
// headless Chromium driven through puppeteer-core, and the tally of checks.
//
// The server serves the site under one path per case, /CASE/..., so that cases
// run side by side in pages of one browser each see the answers of their own:
// a case says what its wlist.txt is and may answer any other file itself.
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import puppeteer from "puppeteer-core";

export const types = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
  ".wasm": "application/wasm",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".ico": "image/x-icon",
  ".txt": "text/plain",
  ".HLP": "text/html",
};

// A case's answers. wordList is the body of wlist.txt (a Buffer), null for a
// 404, or a function (request, response) that answers it. files maps a file
// name to such a function. offline, once set, makes every request of the case
// fail as an unreachable server does.
export class SiteCase {
  constructor(name, { wordList = null, files = new Map() } = {}) {
    this.name = name;
    this.wordList = wordList;
    this.files = files;
    this.offline = false;
    this.served = [];
  }
}

export class SiteServer {
  constructor(siteDir) {
    this.siteDir = siteDir;
    this.cases = new Map();
    this.sockets = new Set();
    this.server = http.createServer((request, response) => this.answer(request, response));
    this.server.on("connection", (socket) => {
      this.sockets.add(socket);
      socket.on("close", () => this.sockets.delete(socket));
    });
  }

  async listen() {
    await new Promise((resolve) => this.server.listen(0, "127.0.0.1", resolve));
    this.origin = `http://127.0.0.1:${this.server.address().port}`;
  }

  add(siteCase) {
    this.cases.set(siteCase.name, siteCase);
    return `${this.origin}/${siteCase.name}/`;
  }

  answer(request, response) {
    const pathname = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    const [, caseName, ...rest] = pathname.split("/");
    const siteCase = this.cases.get(caseName);
    if (!siteCase) return response.writeHead(404).end();
    if (siteCase.offline) return request.socket.destroy();
    const name = rest.join("/") || "index.html";
    siteCase.served.push(name);
    if (siteCase.files.has(name)) return siteCase.files.get(name)(request, response);
    if (name === "wlist.txt") {
      if (typeof siteCase.wordList === "function") return siteCase.wordList(request, response);
      if (siteCase.wordList === null) return response.writeHead(404).end();
      return response.writeHead(200, { "Content-Type": "text/plain" }).end(siteCase.wordList);
    }
    const file = path.join(this.siteDir, name);
    if (name.includes("..") || !fs.existsSync(file) || !fs.statSync(file).isFile()) return response.writeHead(404).end();
    response.writeHead(200, { "Content-Type": types[path.extname(name)] || "application/octet-stream" });
    response.end(fs.readFileSync(file));
  }

  async close() {
    for (const socket of this.sockets) socket.destroy();
    await new Promise((resolve) => this.server.close(resolve));
  }
}

export async function launchBrowser(profile) {
  const args = [
    "--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`, "--remote-debugging-pipe",
  ];
  // Chromium's sandbox refuses to start as root.
  if (process.geteuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({
    executablePath: process.env.KELVARO_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    ignoreDefaultArgs: true,
    args,
    pipe: true,
  });
}

// The checks of one run. Each line says what must hold; a failing one says what was found.
export class Checks {
  constructor() {
    this.failures = 0;
  }

  check(ok, what) {
    console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
    if (!ok) this.failures += 1;
  }

  equal(actual, expected, what) {
    const same = JSON.stringify(actual) === JSON.stringify(expected);
    this.check(same, same ? what : `${what}: ${JSON.stringify(actual)} != ${JSON.stringify(expected)}`);
  }

  // A case that throws is a failed check, and the other cases go on.
  async run(name, body) {
    try {
      await body();
    } catch (error) {
      this.check(false, `${name}: ${error && error.stack ? error.stack : error}`);
    }
  }

  finish(title) {
    console.log(this.failures === 0 ? `${title} passed` : `${title}: ${this.failures} checks failed`);
    return this.failures === 0 ? 0 : 1;
  }
}

export function scratchFolder(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

// An 8-bit RGB or RGBA PNG without interlace (kelvaro-sim's frames, the
// browser's screenshots), decoded into 0xRRGGBB values.
export function decodePng(bytes) {
  let at = 8;
  let width = 0;
  let height = 0;
  let channels = 3;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString("latin1", at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0)
        throw new Error("not an 8-bit RGB or RGBA PNG without interlace");
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === "IDAT") data.push(body);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = new Uint32Array(width * height);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      const p = a + b - c;
      const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      const add = [0, a, b, (a + b) >> 1, paeth][filter];
      line[i] = (line[i] + add) & 0xff;
    }
    for (let x = 0; x < width; ++x)
      pixels[y * width + x] = (line[x * channels] << 16) | (line[x * channels + 1] << 8) | line[x * channels + 2];
    previous = line;
  }
  return { width, height, pixels };
}

// The canvas's own pixels, as 0xRRGGBB values.
export const canvasPixels = (page) =>
  page.$eval("#imgSpace", (canvas) => {
    const d = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
    const out = [];
    for (let i = 0; i < d.data.length; i += 4) out.push((d.data[i] << 16) | (d.data[i + 1] << 8) | d.data[i + 2]);
    return { width: d.width, height: d.height, pixels: out };
  });

// The tiles as one letter each: "-" disabled, "." raised, "g" or "r" lowered green or red.
export const tileState = (page) =>
  page.$$eval(".tile", (tiles) =>
    tiles
      .map((t) =>
        t.disabled ? "-" : t.classList.contains("lowered") ? { "#008000": "g", "#ff0000": "r" }[t.dataset.color] || "?" : ".")
      .join(""));
export const wordText = (page) => page.$eval("#lblWord", (label) => label.textContent);
export const tileSelector = (letter) => `#Panel${letter.toUpperCase().charCodeAt(0) - 63}`;
export const clickLetter = (page, letter) => page.click(tileSelector(letter));
// Waits for the page's start, and raises with the start failure notice's
// text when the start answered null, so that a page that did not start fails
// there and then rather than in whatever the test looks at next.
export async function waitForStart(page) {
  const notice = await page.evaluate(() =>
    window.kelvaroReady.then((p) => (p !== null ? null : document.getElementById("StartFailure").innerText)));
  if (notice !== null) throw new Error(`the page did not start: ${JSON.stringify(notice)}`);
}

export const boxText = (page, id) =>
  page.$eval(`#${id}`, (box) => (box.open ? box.querySelector(".text").textContent : null));

// Closes the information box by a click on OK or by a key, and waits until the game knows.
export async function closeBox(page, key) {
  const before = await page.evaluate(() => kelvaroPage.boxesClosed);
  if (key) await page.keyboard.press(key);
  else await page.click("#InformationBox button");
  await page.waitForFunction((before) => kelvaroPage.boxesClosed > before, { timeout: 5000 }, before);
}

// With the manual timer: ticks until the information box opens; answers how many it took.
export const tickUntilBox = (page, limit) =>
  page.evaluate((limit) => {
    let n = 0;
    while (n < limit && !kelvaroPage.boxOpen()) {
      kelvaroPage.tick(1);
      n += 1;
    }
    return n;
  }, limit);

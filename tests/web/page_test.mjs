// The page test: the built page in headless Chromium, served from a private
// localhost port, played by clicking its buttons. It reads the tiles and the
// word back from the DOM, compares the canvas with kelvaro-sim's frame after
// the same scripted sequence and seed, checks the dialogs' texts, and measures
// the Web Audio output when CHAIN and MAGIC play.
//
// usage: node page_test.mjs SITE_DIR KELVARO_SIM
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { accessibilityChecks } from "./accessibility_checks.mjs";
import { boxText, clickLetter, closeBox, decodePng, tickUntilBox, tileSelector, tileState, waitForStart, wordText } from "./harness.mjs";

const [siteDir, simProgram] = process.argv.slice(2);
if (!siteDir || !simProgram) {
  console.error("usage: node page_test.mjs SITE_DIR KELVARO_SIM");
  process.exit(2);
}
for (const file of [path.join(siteDir, "index.html"), simProgram]) {
  if (!fs.existsSync(file)) {
    console.error(`page test: ${file} is missing`);
    process.exit(1);
  }
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "kelvaro-page-test-"));
const word = "zebra";
fs.writeFileSync(path.join(scratch, "wlist.txt"), word + "\n");

// The page's files, and wlist.txt: the bytes of `wordList`, or none while it is null.
const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm" };
const served = [];
let wordList = Buffer.from(word + "\n");
// Files served in place of the page's own, as a web page; null answers 404.
const overrides = new Map();
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, "http://localhost").pathname).replace(/^\/+/, "") || "index.html";
  served.push(name);
  if (name === "wlist.txt") {
    if (wordList === null) response.writeHead(404).end();
    else response.writeHead(200, { "Content-Type": "text/plain" }).end(wordList);
    return;
  }
  if (overrides.has(name)) {
    const body = overrides.get(name);
    if (body === null) response.writeHead(404).end();
    else response.writeHead(200, { "Content-Type": "text/html" }).end(body);
    return;
  }
  const file = path.join(siteDir, name);
  if (name.includes("..") || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { "Content-Type": types[path.extname(name)] || "application/octet-stream" });
  response.end(fs.readFileSync(file));
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const profile = path.join(scratch, "profile");
const args = [
  "--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`,
];
// Chromium's sandbox refuses to start as root.
if (process.geteuid() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({
  executablePath: process.env.KELVARO_CHROMIUM || "/usr/bin/chromium",
  headless: true,
  ignoreDefaultArgs: true,
  args: [...args, "--remote-debugging-pipe"],
  pipe: true,
});

let failures = 0;
const check = (ok, what) => {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures += 1;
};
const equal = (actual, expected, what) =>
  check(JSON.stringify(actual) === JSON.stringify(expected),
    `${what}${JSON.stringify(actual) === JSON.stringify(expected) ? "" : `: ${JSON.stringify(actual)} != ${JSON.stringify(expected)}`}`);

const foreign = [];
async function openPage(query) {
  const page = await browser.newPage();
  page.on("request", (request) => {
    // A data: URL (the boxes' icons) is no request: its bytes are in the page.
    if (!request.url().startsWith(origin + "/") && !request.url().startsWith("data:")) foreign.push(request.url());
  });
  page.on("pageerror", (error) => check(false, `no script error: ${error.message}`));
  await page.goto(`${origin}/index.html${query}`);
  await waitForStart(page);
  return page;
}

// The largest RMS of the page's output over a window, read from its analyser.
// The analyser holds the last fftSize samples (about 46 ms), so a window that
// must not see what played before it starts after a settling delay.
const outputRms = (page, milliseconds, settle = 0) =>
  page.evaluate(
    (milliseconds, settle) =>
      new Promise((resolve) => setTimeout(resolve, settle)).then(() => new Promise((resolve) => {
        const analyser = kelvaroPage.audio.analyser;
        if (!analyser) return resolve(0);
        const samples = new Float32Array(analyser.fftSize);
        let best = 0;
        const end = performance.now() + milliseconds;
        const measure = () => {
          analyser.getFloatTimeDomainData(samples);
          let sum = 0;
          for (const s of samples) sum += s * s;
          best = Math.max(best, Math.sqrt(sum / samples.length));
          if (performance.now() < end) setTimeout(measure, 20);
          else resolve(best);
        };
        measure();
      })),
    milliseconds, settle);

try {
  // The canvas after a scripted sequence is kelvaro-sim's frame for the same seed.
  {
    const script = path.join(scratch, "frame.txt");
    const frame = path.join(scratch, "frame.png");
    fs.writeFileSync(script, `start\nletter E\nletter Q\ntick 3\nframe ${frame}\n`);
    execFileSync(simProgram, ["--seed", "7", "--dir", scratch, script], { stdio: ["ignore", "ignore", "inherit"] });
    const expected = decodePng(fs.readFileSync(frame));
    const page = await openPage("?seed=7&timer=manual");
    await clickLetter(page, "E");
    await clickLetter(page, "Q");
    await page.evaluate(() => kelvaroPage.tick(3));
    const shown = await page.$eval("#imgSpace", (canvas) => {
      const d = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
      const out = [];
      for (let i = 0; i < d.data.length; i += 4) out.push((d.data[i] << 16) | (d.data[i + 1] << 8) | d.data[i + 2]);
      return { width: d.width, height: d.height, pixels: out };
    });
    equal([shown.width, shown.height], [expected.width, expected.height], "the canvas has the scene's size");
    let differing = 0;
    for (let i = 0; i < expected.pixels.length; ++i) if (shown.pixels[i] !== expected.pixels[i]) differing += 1;
    equal(differing, 0, "the canvas after E, Q and three ticks is kelvaro-sim's frame, pixel for pixel");
    await page.close();
  }

  // A won and a lost game, played with the buttons; the word comes from wlist.txt.
  {
    const page = await openPage("?timer=manual");
    equal(await page.$$eval(".tile", (t) => t.length), 26, "26 tile buttons");
    equal(await page.$eval("#Panel27", (t) => [t.textContent, t.offsetLeft, t.offsetTop, t.offsetWidth, t.offsetHeight]),
      ["Z", 568, 296, 33, 25], "tile Z stands where the desktop has it");
    equal(await wordText(page), "_ _ _ _ _ ", "the word shows as five blanks");
    equal(await outputRms(page, 100), 0, "no sound before the first click");

    await clickLetter(page, "Q");
    equal(await tileState(page), "................r.........", "a wrong letter's tile turns red and lowered");
    const chain = await outputRms(page, 400);
    check(chain > 0.05, `CHAIN is heard after the first click (RMS ${chain.toFixed(3)})`);

    for (const letter of "ZEBRA") await clickLetter(page, letter);
    equal(await wordText(page), "z e b r a ", "the word is uncovered");
    equal(await tileState(page), "gg..g...........rg.......g", "the right letters' tiles are green");
    const magic = await outputRms(page, 400);
    check(magic > 0.05, `MAGIC is heard on the completing letter (RMS ${magic.toFixed(3)})`);
    const ticks = await tickUntilBox(page, 500);
    check(ticks < 500, `the win ends with a box (${ticks} ticks)`);
    equal(await boxText(page, "InformationBox"), "    Congratulations!\nYou found the Magic Word:\n\n     ZEBRA", "the win box's text");
    equal(await wordText(page), "z e b r a ", "behind the box the word stays uncovered");
    await closeBox(page);
    equal(await wordText(page), "_ _ _ _ _ ", "after OK a new game starts");
    equal(await tileState(page), "..........................", "with every tile raised again");

    for (const letter of "CDFGHIJKLM") await clickLetter(page, letter);
    equal(await tileState(page), "..rr.rrrrrrrr.............", "ten wrong letters");
    const lossTicks = await tickUntilBox(page, 1000);
    check(lossTicks < 1000, `the loss ends with a box (${lossTicks} ticks)`);
    equal(await boxText(page, "InformationBox"), "     Game Over!\nThe Magic Word was:\n\n   ZEBRA", "the loss box's text");
    await closeBox(page, "Enter");
    equal(await boxText(page, "InformationBox"), null, "Enter closes the box");
    equal(await wordText(page), "_ _ _ _ _ ", "and the next game starts");

    // The menus: Sound off silences the game, About and Help open their dialogs.
    await page.click("#GameMenu");
    await page.click("#Sound");
    equal(await page.$eval("#Sound", (s) => s.getAttribute("aria-checked")), "false", "Game > Sound unticks");
    equal(await page.evaluate(() => kelvaroPage.audio.playing()), false, "unticking Sound stops the sound playing");
    await clickLetter(page, "Q");
    equal(await page.evaluate(() => kelvaroPage.audio.playing()), false, "with Sound off a wrong letter plays nothing");
    equal(await outputRms(page, 300, 150), 0, "and the output is silent");
    await page.click("#HelpMenu");
    await page.click("#About");
    equal(await boxText(page, "InformationBox"), "Kelvaro\nCopyright \u00a9 2026 the Kelvaro developers", "the About box's text");
    await closeBox(page);
    await page.keyboard.press("F1");
    await page.waitForFunction(() => {
      const frame = document.querySelector("#HelpWindow iframe");
      return document.querySelector("#HelpWindow").open && frame && frame.contentDocument && frame.contentDocument.getElementById("context-1");
    });
    check(true, "F1 opens the help file in its window");
    await page.click("#HelpWindow button");
    await page.keyboard.press("F2");
    equal(await tileState(page), "..........................", "F2 starts a new game");
    await page.click("#btnExit");
    equal(await page.$eval("#fMain", (w) => w.hidden), true, "Exit closes the window");
    await page.close();
  }

  // What a screen reader finds in the page, and the menus from the keyboard.
  await accessibilityChecks({ openPage, equal, clickLetter, tickUntilBox, closeBox, setWordList: (bytes) => (wordList = bytes) });

  // Without a wlist.txt the built-in list is played.
  {
    wordList = null;
    const page = await openPage("");
    const [asked, read] = await page.evaluate(() => [kelvaroWordFile.name, kelvaroPage.wordFileName]);
    check(asked === read && read.length > 0,
      `the page asks the server for the word list by the name the game reads it under (${asked}, ${read})`);
    const blanks = await wordText(page);
    check(/^(_ )+$/.test(blanks), `the built-in list gives a word (${JSON.stringify(blanks)})`);
    // The start presents once; three ticks of the page's own timer follow.
    await page.waitForFunction(() => kelvaroPage.presented >= 4, { timeout: 10000 });
    check(true, "the page's clock ticks the scene");
    await page.close();
  }

  // A word list over the limit is refused at start-up with the error report's
  // box, and no game starts.
  {
    wordList = Buffer.alloc(16 * 1024 * 1024 + 1, "a");
    const page = await openPage("");
    equal(await page.$eval("#MessageBox", (box) => [box.open, box.querySelector(".caption").textContent]), [true, "Error"],
      "the error report opens its Error box");
    const text = await boxText(page, "MessageBox");
    check(/wlist\.txt.* is too large for a word list: the limit is 16 MiB \(16777216 bytes\)\.$/.test(text),
      `the box names the file and the limit (${JSON.stringify(text)})`);
    equal(await wordText(page), "Kelvaro", "no game starts");
    await page.close();
  }

  // The largest word list, one line of 16 MiB: the label is given only the
  // beginning it can show (no wider than the screen, at a pixel a character
  // at least), a reader hears the word's length, and a guess is answered.
  {
    const letters = Buffer.from("abcdefghijklmnopqrstuvwxyz");
    wordList = Buffer.alloc(16 * 1024 * 1024);
    for (let i = 0; i < wordList.length; i += letters.length) letters.copy(wordList, i);
    const page = await openPage("?timer=manual");
    const widest = await page.evaluate(() => Math.max(screen.width, screen.height, innerWidth));
    const before = await wordText(page);
    check(before.length <= widest && /^(_ )+$/.test(before),
      `the label holds ${before.length} characters of the 16 MiB word's pattern, at most ${widest}`);
    // From the click to the first frame drawn after it, by the page's clock.
    const seconds = await page.evaluate((selector) => new Promise((resolve) => {
      const started = performance.now();
      document.querySelector(selector).click();
      requestAnimationFrame(() => setTimeout(() => resolve((performance.now() - started) / 1000)));
    }), tileSelector("A"));
    const after = await wordText(page);
    check(after.startsWith("a _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ a ") && after.length === before.length,
      `a guess uncovers the letter in what the label holds (${JSON.stringify(after.slice(0, 60))})`);
    check(seconds < 1, `the guess is answered within 1 s (${seconds.toFixed(3)} s)`);
    const spoken = await page.$eval("#lblWordSpoken", (w) => w.textContent);
    check(spoken.startsWith("Magic Word, 16777216 letters: a, blank,") && spoken.endsWith("and 16777116 more letters"),
      `a reader hears the word's length (${JSON.stringify(spoken.slice(0, 60))})`);
    await page.close();
  }

  // A help file beyond the desktop's limits, or none on the server, is
  // refused in a warning box that says which of the two it was.
  const helpRefusals = [
    { name: "oversize", body: Buffer.alloc(40 * 1024, "x"), reason: "it is larger than 32 KB, the most a help file may hold" },
    { name: "missing", body: null, reason: `there is no such file in ${origin}/` },
  ];
  for (const { name, body, reason } of helpRefusals) {
    wordList = Buffer.from(word + "\n");
    overrides.set("Kelvaro.HLP", body);
    const page = await openPage("");
    await page.keyboard.press("F1");
    await page.waitForFunction(() => document.querySelector("#MessageBox").open, { timeout: 10000 });
    equal(await page.$eval("#MessageBox .caption", (c) => c.textContent), "Warning", `${name}: a refused help file gives a warning`);
    equal(await boxText(page, "MessageBox"), `The help file "Kelvaro.HLP" cannot be shown: ${reason}.`, `${name}: the warning says why`);
    equal(await page.$eval("#HelpWindow", (h) => h.open), false, `${name}: no help window opens`);
    overrides.clear();
    await page.close();
  }

  // A help file the game cannot hold (here one its memory has no room for) is
  // reported in the game's error box, and the next F1 asks for it again.
  {
    wordList = Buffer.from(word + "\n");
    const page = await openPage("");
    const asked = () => served.filter((name) => name === "Kelvaro.HLP").length;
    const before = asked();
    await page.evaluate(() => {
      const game = kelvaroPage.game;
      const hold = game._kelvaro_hold_file;
      game._kelvaro_hold_file = (size, statedSize, readable) => {
        game._kelvaro_hold_file = hold;
        // Almost the most memory the module may have.
        return hold(0x7ff00000, statedSize, readable);
      };
    });
    await page.keyboard.press("F1");
    await page.waitForFunction(() => document.querySelector("#MessageBox").open, { timeout: 10000 });
    equal([await page.$eval("#MessageBox .caption", (c) => c.textContent), await page.$eval("#HelpWindow", (h) => h.open)],
      ["Error", false], "a help file the game cannot hold is reported in its error box, and no help window opens");
    await page.click("#MessageBox button");
    await page.waitForFunction(() => !document.querySelector("#MessageBox").open, { timeout: 5000 });
    await page.keyboard.press("F1");
    await page.waitForFunction(() => document.querySelector("#HelpWindow").open, { timeout: 10000 });
    equal(asked() - before, 2, "the next F1 asks for the help file again, and shows it");
    await page.close();
  }

  equal(foreign, [], "no request leaves the page's own origin");
  // The site's own files, whatever their hashed names, and the page's word list.
  const allowed = new Set([...fs.readdirSync(siteDir), "wlist.txt"]);
  equal(served.filter((name) => !allowed.has(name)), [], "only the page's own files are asked for");
} finally {
  await browser.close();
  server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}

console.log(failures === 0 ? "page test passed" : `page test: ${failures} checks failed`);
process.exit(failures === 0 ? 0 : 1);

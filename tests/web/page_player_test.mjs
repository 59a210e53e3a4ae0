// The page as a browser player meets it: the built page in headless Chromium,
// with the browser's real timers, served from a private localhost port whose
// answers each case chooses (a word list that stalls, redirects or is a web
// page; a module that is missing or refused). The cases are independent and
// run side by side, since the timing cases need half a minute of real time:
// in lanes, each lane a browser of its own whose cases run one after the
// other, since a browser throttles the timers of its pages in the background.
//
// usage: node page_player_test.mjs SITE_DIR
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import {
  Checks, SiteCase, SiteServer, boxText, canvasPixels, clickLetter, closeBox, decodePng, launchBrowser, scratchFolder,
  tickUntilBox, tileSelector, tileState, waitForStart, wordText,
} from "./harness.mjs";

const [siteDir] = process.argv.slice(2);
if (!siteDir || !fs.existsSync(path.join(siteDir, "index.html"))) {
  console.error("usage: node page_player_test.mjs SITE_DIR");
  process.exit(2);
}

const scratch = scratchFolder("kelvaro-player-test-");
const server = new SiteServer(siteDir);
await server.listen();
const checks = new Checks();
const { check, equal } = { check: checks.check.bind(checks), equal: checks.equal.bind(checks) };
const zebra = Buffer.from("zebra\n");
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A page of its own for a case; scriptErrors collects what the page throws.
async function openPage(siteCase, query = "", setUp = async () => {}) {
  const url = server.add(siteCase);
  const page = await siteCase.browser.newPage();
  page.scriptErrors = [];
  page.on("pageerror", (error) => page.scriptErrors.push(error.message));
  await setUp(page);
  await page.goto(`${url}index.html${query}`);
  page.game = await page.evaluate(() => window.kelvaroReady.then((p) => p !== null));
  return page;
}

// The icon a box shows (drawn before its text), by the name of its kind, or null.
const boxIcon = (page, id) =>
  page.$eval(`#${id}`, (box) => {
    const image = getComputedStyle(box.querySelector(".text"), "::before").backgroundImage;
    return image.startsWith("url(") && image.includes("svg") ? box.dataset.icon : null;
  });

// A case served to pages of the lane's browser.
function laneCase(lane, name, answers) {
  const siteCase = new SiteCase(name, answers);
  siteCase.browser = lane;
  return siteCase;
}

// Closes a case's page, which must have thrown nothing.
async function done(page, name) {
  equal(page.scriptErrors, [], `${name}: the page throws no script error`);
  await page.close();
}

// From now on, the moments at which the page's timer delivers a tick.
const recordTicks = (page) =>
  page.evaluate(() => {
    window.tickTimes = [];
    const tick = kelvaroPage.onTick.bind(kelvaroPage);
    kelvaroPage.onTick = () => {
      if (!kelvaroPage.gameHeld()) window.tickTimes.push(performance.now());
      tick();
    };
  });
const tickTimes = (page) => page.evaluate(() => window.tickTimes);
const smallestGap = (times) => times.slice(1).reduce((least, t, i) => Math.min(least, t - times[i]), Infinity);

// The timer over 30 s of real time: ten ticks a second, never two within 50 ms.
async function tickRate(lane) {
  const page = await openPage(laneCase(lane, "rate", { wordList: zebra }));
  await recordTicks(page);
  await sleep(31000);
  const times = await tickTimes(page);
  const seconds = (times[times.length - 1] - times[0]) / 1000;
  const rate = (times.length - 1) / seconds;
  check(seconds >= 30 && Math.abs(rate - 10) <= 0.1,
    `the scene ticks 10.0 +/- 0.1 times a second over ${seconds.toFixed(1)} s (${rate.toFixed(3)})`);
  const least = smallestGap(times);
  check(least >= 50, `no two ticks come within 50 ms of each other (closest ${least.toFixed(1)} ms)`);
  await done(page, "tickRate");
}

// A tab hidden for 3 s, whose timers the browser throttles, and shown again:
// the game goes on from where it was, without a burst of the ticks it missed.
async function noBurstAfterHidden(lane) {
  const page = await openPage(laneCase(lane, "hidden", { wordList: zebra }));
  await recordTicks(page);
  await sleep(500);
  const other = await lane.newPage();
  await sleep(3000);
  const hidden = await page.evaluate(() => document.visibilityState);
  await page.bringToFront();
  const shown = await page.evaluate(() => performance.now());
  await sleep(1000);
  await other.close();
  const times = await tickTimes(page);
  const after = times.filter((t) => t >= shown);
  equal(hidden, "hidden", "behind another tab the page is hidden");
  check(after.length >= 8 && after.length <= 11,
    `shown again after 3 s, the next second has 8 to 11 ticks, not a burst (${after.length})`);
  const least = smallestGap(times);
  check(least >= 50, `and no two ticks, then or before, within 50 ms (closest ${least.toFixed(1)} ms)`);
  await done(page, "noBurstAfterHidden");
}

// The won game's message comes 8.0 s after the completing letter.
async function winMessageTime(lane) {
  const page = await openPage(laneCase(lane, "win", { wordList: zebra }));
  await page.evaluate(() => {
    document.addEventListener("click", () => (window.lastClick = performance.now()), { capture: true });
    const box = document.getElementById("InformationBox");
    new MutationObserver(() => {
      if (box.open && window.boxOpened === undefined) window.boxOpened = performance.now();
    }).observe(box, { attributes: true, attributeFilter: ["open"] });
  });
  for (const letter of "ZEBRA") await clickLetter(page, letter);
  await page.waitForFunction(() => window.boxOpened !== undefined, { timeout: 15000 });
  const seconds = await page.evaluate(() => (window.boxOpened - window.lastClick) / 1000);
  check(Math.abs(seconds - 8) <= 0.15, `"Congratulations!" opens 8.0 +/- 0.15 s after the last letter (${seconds.toFixed(3)} s)`);
  equal((await boxText(page, "InformationBox")).split("\n")[0], "    Congratulations!", "the box is the win's");
  await done(page, "winMessageTime");
}

// About leaves the scene ticking behind it, and the end of a game that falls
// due meanwhile opens its box on top of About, as on the desktop.
async function ticksBehindAbout(lane) {
  const page = await openPage(laneCase(lane, "about", { wordList: zebra }));
  for (const letter of "CDFGHIJKLM") await clickLetter(page, letter);
  await page.click("#HelpMenu");
  await page.click("#About");
  const before = await page.evaluate(() => [kelvaroPage.presented, document.getElementById("InformationBox").open]);
  const firstScene = await canvasPixels(page);
  await sleep(3000);
  const presented = (await page.evaluate(() => kelvaroPage.presented)) - before[0];
  check(before[1] && presented >= 25, `while About is open the rising cage is drawn anew at every tick (${presented} scenes in 3 s)`);
  const laterScene = await canvasPixels(page);
  check(firstScene.pixels.some((p, i) => p !== laterScene.pixels[i]), "and the canvas behind About changes");
  // Ten wrong letters: the escape 99 ticks after them, the loss 60 ticks later.
  await page.waitForFunction(() => document.querySelectorAll("dialog[open]").length >= 2, { timeout: 25000 });
  const texts = await page.$$eval("dialog[open] .text", (boxes) => boxes.map((b) => b.textContent));
  equal(texts.map((t) => t.split("\n")[0]), ["Kelvaro", "     Game Over!"], "the loss opens its box on top of About");
  await page.click("dialog.stacked[open] button");
  await page.waitForFunction(() => document.querySelectorAll("dialog[open]").length === 1);
  equal(await wordText(page), "_ _ _ _ _ ", "closing it starts the next game, with About still open");
  equal(await boxText(page, "InformationBox"), "Kelvaro\nCopyright \u00a9 2026 the Kelvaro developers", "About stays open");
  await closeBox(page);
  await done(page, "ticksBehindAbout");
}

// Help, too, leaves the scene ticking behind it.
async function ticksBehindHelp(lane) {
  const page = await openPage(laneCase(lane, "help", { wordList: zebra }));
  for (const letter of "CDFGHIJKLM") await clickLetter(page, letter);
  await page.keyboard.press("F1");
  await page.waitForFunction(() => document.getElementById("HelpWindow").open, { polling: 100, timeout: 5000 });
  const before = await page.evaluate(() => kelvaroPage.presented);
  await sleep(2000);
  const presented = (await page.evaluate(() => kelvaroPage.presented)) - before;
  check(presented >= 15, `while Help is open the rising cage is drawn anew at every tick (${presented} scenes in 2 s)`);
  await done(page, "ticksBehindHelp");
}

// The focus: a pointer press never leaves it on a tile, a box gives it back
// where it was, and the keyboard still reaches the tiles.
async function focus(lane) {
  const page = await openPage(laneCase(lane, "focus", { wordList: zebra }), "?timer=manual");
  const focused = () => page.evaluate(() => (document.activeElement ? document.activeElement.id || document.activeElement.tagName : null));
  await clickLetter(page, "Q");
  equal(await focused(), "BODY", "a click on a tile leaves the focus off the tile");
  await page.keyboard.press("Enter");
  equal(await tileState(page), "................r.........", "and Enter then guesses nothing");
  await page.focus("#btnExit");
  for (const letter of "ZEBRA") await clickLetter(page, letter);
  equal(await focused(), "btnExit", "clicks on tiles leave the focus where it was");
  await tickUntilBox(page, 200);
  await closeBox(page, "Enter");
  equal(await focused(), "btnExit", "after the win's box closes, the focus is where it was before it opened");
  await page.evaluate(() => document.activeElement.blur());
  let tabbed = null;
  for (let i = 0; i < 10 && !/^Panel\d+$/.test(tabbed); ++i) {
    await page.keyboard.press("Tab");
    tabbed = await focused();
  }
  check(/^Panel\d+$/.test(tabbed), `Tab reaches the tiles (${tabbed})`);
  await page.keyboard.press("Enter");
  const n = Number(tabbed.slice(5)) - 2;
  equal((await tileState(page))[n] !== ".", true, "and Enter guesses the focused tile's letter");
  await done(page, "focus");
}

// A phone: a 375 x 667 touch view.
async function phone(lane) {
  const page = await openPage(laneCase(lane, "phone", { wordList: zebra }), "?timer=manual", (p) =>
    p.setViewport({ width: 375, height: 667, isMobile: true, hasTouch: true, deviceScaleFactor: 2 }));
  const view = await page.evaluate(() => ({
    width: window.innerWidth,
    scroll: document.documentElement.scrollWidth,
    scene: (({ width, height, left, right }) => ({ width, height, left, right }))(document.getElementById("imgSpace").getBoundingClientRect()),
    tiles: [...document.querySelectorAll(".tile")].map((t) => {
      const r = t.getBoundingClientRect();
      return { width: r.width, height: r.height, left: r.left, right: r.right, top: r.top };
    }),
  }));
  equal(view.width, 375, "the page is laid out at the phone's width");
  check(view.scroll <= 375, `and fits it (${view.scroll} px wide)`);
  const small = view.tiles.filter((t) => t.width < 44 || t.height < 44);
  equal(small, [], "every tile is at least 44 CSS px square");
  check(view.tiles.every((t) => t.left >= 0 && t.right <= 375), "every tile is within the width");
  check(view.scene.left >= 0 && view.scene.right <= 375 && Math.abs(view.scene.width / view.scene.height - 500 / 337) < 0.01,
    `the scene is scaled as a whole to fit (${view.scene.width.toFixed(1)} x ${view.scene.height.toFixed(1)})`);
  equal(await page.$eval("#imgSpace", (c) => getComputedStyle(c).imageRendering), "pixelated",
    "at zoom 2 the phone shows the scene on more device pixels than it has, with sharp pixels");
  await page.tap(tileSelector("Q"));
  equal(await tileState(page), "................r.........", "a tap guesses a letter");
  // Two taps on two tiles at once, closer than any double click.
  const [z, e] = await Promise.all(["Z", "E"].map((l) => page.$eval(tileSelector(l), (t) => {
    const r = t.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  })));
  await page.touchscreen.tap(z.x, z.y);
  await page.touchscreen.tap(e.x, e.y);
  equal(await tileState(page), "....g...........r........g", "quick taps on two tiles are two guesses");
  for (const letter of "BRA") await page.tap(tileSelector(letter));
  equal(await wordText(page), "z e b r a ", "a game is won with taps");
  await tickUntilBox(page, 200);
  equal((await boxText(page, "InformationBox")).split("\n")[0], "    Congratulations!", "and ends with the win's box");
  await done(page, "phone");
}

// At a whole-number zoom the scene's pixels are shown exact: each is a block of
// the same colour, never smoothed into its neighbours.
async function exactPixels(lane) {
  const page = await openPage(laneCase(lane, "zoom", { wordList: zebra }), "?timer=manual&seed=7", (p) =>
    p.setViewport({ width: 1024, height: 768, deviceScaleFactor: 2 }));
  await clickLetter(page, "Q");
  await page.evaluate(() => kelvaroPage.tick(3));
  const scene = await canvasPixels(page);
  const box = await page.$eval("#imgSpace", (c) => {
    const r = c.getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  });
  const shot = decodePng(Buffer.from(await page.screenshot({ clip: box, captureBeyondViewport: false })));
  equal([shot.width, shot.height], [scene.width * 2, scene.height * 2], "at zoom 2 the scene covers twice its pixels");
  let differing = 0;
  for (let y = 0; y < shot.height; ++y)
    for (let x = 0; x < shot.width; ++x)
      if (shot.pixels[y * shot.width + x] !== scene.pixels[(y >> 1) * scene.width + (x >> 1)]) differing += 1;
  equal(differing, 0, "and every screen pixel is its scene pixel's colour");
  const rendering = () => page.waitForFunction(() => true).then(() =>
    page.$eval("#imgSpace", (c) => new Promise((resolve) => requestAnimationFrame(() => resolve(getComputedStyle(c).imageRendering)))));
  equal(await rendering(), "pixelated", "the scene is drawn with sharp pixels at zoom 2");
  await page.setViewport({ width: 375, height: 667, deviceScaleFactor: 1 });
  await page.waitForFunction(() => document.getElementById("imgSpace").classList.contains("shrunk"), { polling: 50, timeout: 5000 }).catch(() => {});
  equal(await rendering(), "auto", "shown on fewer pixels than it has (375 px at zoom 1), it is smoothed instead");
  await page.setViewport({ width: 1024, height: 768, deviceScaleFactor: 1 });
  await page.waitForFunction(() => !document.getElementById("imgSpace").classList.contains("shrunk"), { polling: 50, timeout: 5000 }).catch(() => {});
  equal(await rendering(), "pixelated", "and at its own size (1024 px at zoom 1), sharp again");
  await done(page, "exactPixels");
}

// The word list's answers, each as the desktop treats its file.
const waitForGameOrBox = (page, ms) =>
  page.waitForFunction(() => document.getElementById("MessageBox").open || /^(_ )+$/.test(document.getElementById("lblWord").textContent),
    { timeout: ms });
async function wordListAnswers(lane) {
  const stall = (request, response) => {
    response.writeHead(200, { "Content-Type": "text/plain" });
    response.write("zeb");
  };
  const cases = [
    { name: "redirect", answer: (q, r) => r.writeHead(301, { Location: "wlist.txt/" }).end(), expect: "built-in" },
    { name: "html", answer: (q, r) => r.writeHead(200, { "Content-Type": "text/html; charset=utf-8" }).end("<!DOCTYPE html><title>x</title>\n"), expect: "built-in" },
    { name: "missing", answer: null, expect: "built-in" },
    { name: "failing", answer: (q, r) => r.writeHead(500).end("broken\n"), expect: "error" },
    { name: "cut off", answer: (q) => q.socket.destroy(), expect: "error" },
    { name: "gone", answer: (q, r) => r.writeHead(410).end(), expect: "built-in" },
    { name: "stalled", answer: stall, expect: "error", late: true },
    { name: "unanswered", answer: () => {}, expect: "error", late: true },
  ];
  const folderListing = new Map([["wlist.txt/", (q, r) => r.writeHead(200, { "Content-Type": "text/plain" }).end("qqqqqqqqqqqqqqqq\n")]]);
  for (const { name, answer, expect, late } of cases) {
    const started = Date.now();
    const page = await openPage(laneCase(lane, `words-${name.replace(" ", "-")}`, { wordList: answer, files: folderListing }));
    await waitForGameOrBox(page, 15000);
    const seconds = (Date.now() - started) / 1000;
    if (expect === "built-in") {
      const word = await wordText(page);
      check(/^(_ ){5,8}$/.test(word), `a word list answered ${name} is no word list: the built-in list is played (${JSON.stringify(word)})`);
    } else {
      equal([await page.$eval("#MessageBox .caption", (c) => c.textContent), await boxText(page, "MessageBox")],
        ["Error", "Cannot open file wlist.txt."], `a word list answered ${name} is a file that cannot be read, reported`);
      equal(await boxIcon(page, "MessageBox"), "error", `in a box with the error icon (${name})`);
      equal(await wordText(page), "Kelvaro", `and with it no game starts (${name})`);
    }
    if (late) check(seconds >= 9.5 && seconds <= 13, `the word list's time limit is 10 s (${name}: ${seconds.toFixed(1)} s)`);
    await done(page, `words-${name.replace(" ", "-")}`);
  }
}

// A module that takes longer to arrive than the word list's time limit: the
// word list is asked for beside the module, not after it, and answered long
// before it; the limit runs only while the page waits for the word list,
// which is kept until the module is there, and played.
async function slowModule(lane) {
  const wasm = fs.readdirSync(siteDir).find((f) => f.endsWith(".wasm"));
  let moduleAnswered = null;
  let wordListAsked = null;
  const late = (q, r) =>
    setTimeout(() => {
      moduleAnswered = Date.now();
      r.writeHead(200, { "Content-Type": "application/wasm" }).end(fs.readFileSync(path.join(siteDir, wasm)));
    }, 11000);
  const words = (q, r) => {
    wordListAsked = Date.now();
    r.writeHead(200, { "Content-Type": "text/plain" }).end(zebra);
  };
  const page = await openPage(laneCase(lane, "slow-module", { wordList: words, files: new Map([[wasm, late]]) }));
  equal([page.game, await wordText(page)], [true, "_ _ _ _ _ "], "a module 11 s late still starts the game with the served word list");
  check(wordListAsked !== null && moduleAnswered !== null && moduleAnswered - wordListAsked >= 10000,
    `the word list is asked for while the module is on its way (${moduleAnswered - wordListAsked} ms before its answer)`);
  await done(page, "slowModule");
}

// Every failure to start is said in the page, with what to do.
async function startFailures(lane) {
  const wasm = fs.readdirSync(siteDir).find((f) => f.endsWith(".wasm"));
  const failures = [
    { name: "missing-module", files: new Map([[wasm, (q, r) => r.writeHead(404).end()]]), reason: /module .* could not be loaded/ },
    { name: "refused-module", files: new Map([[wasm, (q, r) => r.writeHead(200, { "Content-Type": "application/wasm" }).end("not a module")]]), reason: /module .* could not be loaded or was refused/ },
    { name: "no-webassembly", setUp: (p) => p.evaluateOnNewDocument(() => delete window.WebAssembly), reason: /does not run WebAssembly/ },
  ];
  for (const { name, files, setUp, reason } of failures) {
    const page = await openPage(laneCase(lane, `fail-${name}`, { wordList: zebra, files }), "", setUp);
    equal(page.game, false, `${name}: the game does not start`);
    const shown = await page.evaluate(() => ({
      notice: !document.getElementById("StartFailure").hidden ? document.getElementById("StartFailure").innerText : null,
      window: document.getElementById("fMain").hidden,
    }));
    check(shown.notice !== null && reason.test(shown.notice) && /Reload|Open the page/.test(shown.notice),
      `${name}: the page says why, and what to do (${JSON.stringify(shown.notice)})`);
    equal(shown.window, true, `${name}: no dead window is left`);
    await page.close();
  }
  // The page's script, loader and all, missing, or cut short on its way so
  // that it stops with a syntax error before it starts anything: no script of
  // the game runs, and the page's markup and its head say so.
  const script = fs.readdirSync(siteDir).find((f) => /^kelvaro\.[0-9a-f]+\.js$/.test(f));
  const scriptBytes = fs.readFileSync(path.join(siteDir, script));
  const scriptFailures = [
    { name: "missing-script", answer: (q, r) => r.writeHead(404).end(), reason: /script \(kelvaro\.js\) could not be loaded/ },
    {
      name: "truncated-script",
      answer: (q, r) => r.writeHead(200, { "Content-Type": "text/javascript" }).end(scriptBytes.subarray(0, scriptBytes.length >> 1)),
      reason: /script \(kelvaro\.js\) stopped before it could start the game: .*SyntaxError/,
    },
  ];
  for (const { name, answer, reason } of scriptFailures) {
    const page = await lane.newPage();
    const files = new Map([[script, answer]]);
    await page.goto(server.add(laneCase(lane, `fail-${name}`, { wordList: zebra, files })) + "index.html");
    await page.waitForFunction(() => !document.getElementById("StartFailure").hidden, { timeout: 10000 });
    const shown = await page.evaluate(() => ({
      notice: document.getElementById("StartFailure").innerText,
      window: document.getElementById("fMain").hidden,
      started: window.kelvaroReady !== undefined,
    }));
    check(reason.test(shown.notice) && /Reload/.test(shown.notice),
      `${name}: the page says why, and what to do (${JSON.stringify(shown.notice)})`);
    equal([shown.window, shown.started], [true, false], `${name}: no dead window is left, and no start was made`);
    await page.close();
  }
  {
    const page = await lane.newPage();
    await page.goto("file://" + path.resolve(siteDir, "index.html"));
    await page.evaluate(() => window.kelvaroReady.then((p) => p !== null));
    const notice = await page.$eval("#StartFailure", (n) => (n.hidden ? null : n.innerText));
    check(notice !== null && /opened from a file/.test(notice) && /http\.server/.test(notice),
      `opened from file:// the page says to serve it (${JSON.stringify(notice)})`);
    await page.close();
  }
  {
    const page = await lane.newPage();
    await page.setJavaScriptEnabled(false);
    await page.goto(server.add(laneCase(lane, "no-script", { wordList: zebra })) + "index.html");
    const shown = await page.evaluate(() => document.body.innerText);
    check(/scripts are switched off/.test(shown) && /Switch JavaScript on/.test(shown), "without scripts the page says to switch them on");
    check(!/Game|Exit/.test(shown), "and shows no dead window");
    await page.close();
  }
}

// Exit ends the game: the timer and the sound stop, keys and menus do nothing,
// and the page says so with a way to start again.
async function exit(lane) {
  const page = await openPage(laneCase(lane, "exit", { wordList: zebra }));
  for (const letter of "CDFGH") await clickLetter(page, letter);
  equal(await page.$eval("#btnExit", (b) => [getComputedStyle(b).fontWeight, getComputedStyle(b).fontSize]), ["700", "13px"],
    "the Exit caption is bold 13 px, the window's font");
  await page.click("#btnExit");
  const state = () => page.evaluate(() => ({ presented: kelvaroPage.presented, timer: kelvaroPage.timerOn, playing: kelvaroPage.audio.playing() }));
  const atExit = await state();
  equal([atExit.timer, atExit.playing], [false, false], "Exit stops the timer and the sound");
  await page.keyboard.press("F2");
  await page.keyboard.press("F1");
  await sleep(500);
  equal(await state(), atExit, "after Exit neither F2 nor a tick draws a scene or plays a sound");
  equal(await page.evaluate(() => document.querySelectorAll("dialog[open]").length), 0, "and F1 opens nothing");
  const notice = await page.$eval("#Ended", (n) => (n.hidden ? null : n.innerText));
  check(notice !== null && /ended/.test(notice), `the page says the game has ended (${JSON.stringify(notice)})`);
  await Promise.all([page.waitForNavigation(), page.click("#PlayAgain")]);
  equal(await page.evaluate(() => window.kelvaroReady.then((p) => p !== null)), true, "Play again starts a new game");
  equal(await wordText(page), "_ _ _ _ _ ", "with a fresh word");
  await done(page, "exit");
}

// The site's files: a favicon from the game's icon, a manifest whose icons
// are there, names that carry their content's hash, and the licence notices
// linked from About.
async function siteFiles(lane) {
  const siteCase = laneCase(lane, "files", { wordList: zebra });
  const missing = [];
  const page = await openPage(siteCase, "", (p) => p.on("response", (r) => r.status() === 404 && missing.push(r.url())));
  const links = await page.evaluate(() => Object.fromEntries(["icon", "manifest", "license"].map((rel) => [rel, document.querySelector(`link[rel="${rel}"]`).getAttribute("href")])));
  const icon = decodePng(fs.readFileSync(path.join(siteDir, links.icon)));
  equal([icon.width, icon.height], [32, 32], "the favicon is the game's 32 px icon");
  const manifest = JSON.parse(fs.readFileSync(path.join(siteDir, links.manifest), "utf8"));
  equal([manifest.name, manifest.display, manifest.icons.map((i) => i.sizes)], ["Kelvaro", "standalone", ["192x192", "512x512"]],
    "the manifest names the game, opens it standalone and has its icons");
  check(manifest.icons.every((i) => fs.existsSync(path.join(siteDir, i.src))), "every icon the manifest names is in the site");
  const unhashed = new Set(["index.html", "sw.js", "Kelvaro.HLP", "wlist.txt"]);
  const wrong = fs.readdirSync(siteDir).filter((name) => {
    if (unhashed.has(name)) return false;
    const hash = crypto.createHash("sha256").update(fs.readFileSync(path.join(siteDir, name))).digest("hex");
    const parts = name.split(".");
    return parts.length < 3 || !hash.startsWith(parts[1]) || parts[1].length < 8;
  });
  equal(wrong, [], "every other file's name carries the start of its content's SHA-256");
  await page.click("#HelpMenu");
  await page.click("#About");
  equal(await boxIcon(page, "InformationBox"), "information", "About shows the information icon");
  const link = await page.$eval("#InformationBox .licences", (line) => (line.hidden ? null : line.querySelector("a").href));
  check(link !== null && link.endsWith(links.license), "About links to the licence notices");
  const notices = await page.evaluate((url) => fetch(url).then((r) => r.text()), link);
  check(/MIT License/.test(notices) && /musl/.test(notices) && /LLVM Exceptions/.test(notices) && /Emscripten/.test(notices),
    "which hold the game's MIT licence and the notices of Emscripten, musl and the LLVM libraries");
  await closeBox(page);
  equal(missing, [], "loading the page asks for nothing that is not there");
  await done(page, "siteFiles");
}

// Once loaded, the game starts and plays with the server gone.
async function offline(lane) {
  const siteCase = laneCase(lane, "offline", { wordList: zebra });
  const page = await openPage(siteCase, "?timer=manual");
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { polling: 100, timeout: 10000 });
  siteCase.offline = true;
  await page.reload();
  equal(await page.evaluate(() => window.kelvaroReady.then((p) => p !== null)), true, "offline, the page starts the game again");
  equal(await wordText(page), "_ _ _ _ _ ", "with the word list it was last given");
  for (const letter of "ZEBRA") await clickLetter(page, letter);
  await tickUntilBox(page, 200);
  equal((await boxText(page, "InformationBox")).split("\n")[0], "    Congratulations!", "and a game is won offline");
  await closeBox(page);
  await page.keyboard.press("F1");
  await page.waitForFunction(() => {
    const frame = document.querySelector("#HelpWindow iframe");
    return frame && frame.contentDocument && frame.contentDocument.getElementById("context-1");
  },
    { polling: 100, timeout: 5000 }).catch(() => {});
  equal(await page.$eval("#HelpWindow", (h) => h.open && h.querySelector("iframe") !== null && h.querySelector("iframe").contentDocument.getElementById("context-1") !== null),
    true, "the help file opens offline");
  await done(page, "offline");
}

// A page that the service worker controls, reloaded once it does.
async function underWorker(siteCase) {
  const page = await openPage(siteCase, "?timer=manual");
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { polling: 100, timeout: 10000 });
  return page;
}

// A word list the worker cannot keep is still the one played: the cache
// refuses an answer that varies on everything, as a full storage refuses one.
async function unkeptWordList(lane) {
  const varying = (q, r) => r.writeHead(200, { "Content-Type": "text/plain", Vary: "*" }).end("qqqqqqqqqqqqqqqq\n");
  const page = await underWorker(laneCase(lane, "unkept", { wordList: varying }));
  await page.reload();
  await waitForStart(page);
  equal(await wordText(page), "_ ".repeat(16), "a word list the worker cannot keep is still played from the server");
  await done(page, "unkeptWordList");
}

// A word list over the game's limit is not kept, so that offline the
// built-in list is played rather than the refusal of a copy.
async function oversizeNotKept(lane) {
  const siteCase = laneCase(lane, "oversize-offline", { wordList: Buffer.alloc((16 << 20) + 1, "q") });
  const page = await underWorker(siteCase);
  siteCase.offline = true;
  await page.reload();
  await waitForGameOrBox(page, 15000);
  const word = await wordText(page);
  check(/^(_ ){5,8}$/.test(word), `offline, a word list over the limit was not kept: the built-in list is played (${JSON.stringify(word)})`);
  await done(page, "oversizeNotKept");
}

const lanes = [
  [tickRate],
  [noBurstAfterHidden, winMessageTime, exit, focus, startFailures, ticksBehindHelp],
  [ticksBehindAbout, phone, exactPixels, siteFiles, offline],
  [wordListAnswers],
  [slowModule, unkeptWordList, oversizeNotKept],
];
const browsers = [];
try {
  await Promise.all(lanes.map(async (cases, i) => {
    const lane = await launchBrowser(path.join(scratch, `profile-${i}`));
    browsers.push(lane);
    for (const body of cases) await checks.run(body.name, () => body(lane));
  }));
} finally {
  await Promise.all(browsers.map((b) => b.close()));
  await server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}

process.exit(checks.finish("page player test"));

// A won and a lost game in the page played with Orca reading Chromium, as a blind player
// plays it: Chromium runs headed on the caller's private X display with its
// renderer's accessibility on, Orca listens on a private accessibility bus,
// every key reaches both through the X server (xdotool), and what Orca spoke
// is read from its debug log.
//
// usage: tests/support/on-private-display.sh node reader_test.mjs SITE_DIR
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { Checks, SiteCase, SiteServer, scratchFolder, waitForStart } from "./harness.mjs";
import { ReaderSession, waitFor } from "./reader_session.mjs";

const [siteDir] = process.argv.slice(2);
if (!siteDir || !fs.existsSync(path.join(siteDir, "index.html"))) {
  console.error("usage: reader_test.mjs SITE_DIR (the built page)");
  process.exit(2);
}

const checks = new Checks();
const check = (ok, what) => checks.check(ok, what);

const scratch = scratchFolder("kelvaro-reader-test-");
const site = new SiteServer(siteDir);
await site.listen();
const url = site.add(new SiteCase("reader", { wordList: Buffer.from("zebra\n") }));
const reader = new ReaderSession(scratch);
let browser = null;

// Keys as a player types them: a chord holds its modifier down while the key
// goes down and up, as fingers do.
const xdotool = (...args) => execFileSync("xdotool", args, { env: reader.env });
const press = (key) => xdotool("key", key);
const chord = (modifier, key) => xdotool("keydown", modifier, "key", key, "keyup", modifier);

// What Orca says in answer to an action (a key): everything it spoke from the
// action on, once it has been quiet for a while (it speaks a live region
// 100 ms after the change), and at most 5 s after the action.
async function spokenAfter(action, settleMs = 700, since = reader.mark()) {
  const mark = since;
  await action();
  const started = Date.now();
  let last = [];
  let quietSince = Date.now();
  while (Date.now() - started < 5000) {
    await new Promise((resolve) => setTimeout(resolve, 50));
    const now = reader.spokenSince(mark);
    if (now.length !== last.length) {
      last = now;
      quietSince = Date.now();
    } else if (Date.now() - quietSince >= settleMs) break;
  }
  return last;
}

const said = (spoken, text) => spoken.some((s) => s.includes(text));
const count = (spoken, text) => spoken.filter((s) => s.includes(text)).length;
const show = (spoken) => JSON.stringify(spoken.filter((s) => s !== ""));

try {
  await reader.start();
  browser = await puppeteer.launch({
    executablePath: process.env.KELVARO_CHROMIUM || "/usr/bin/chromium",
    headless: false,
    env: reader.env,
    ignoreDefaultArgs: true,
    pipe: true,
    args: [
      "--remote-debugging-pipe", "--force-renderer-accessibility", "--no-first-run", "--disable-gpu",
      "--disable-background-networking", "--disable-component-update", "--disable-sync", "--password-store=basic",
      "--window-position=0,0", "--window-size=1024,768", `--user-data-dir=${path.join(scratch, "profile")}`,
      // An app window holds the page alone, so the keys reach the page, not an address bar.
      `--app=${url}index.html`,
      ...(process.geteuid() === 0 ? ["--no-sandbox"] : []),
    ],
  });
  // The X server sends the keys to the window under the pointer.
  xdotool("mousemove", "512", "384");
  const page = await waitFor("the page", async () => (await browser.pages()).find((p) => p.url().includes("index.html")), 20000);
  await page.waitForFunction(() => window.kelvaroReady);
  await waitForStart(page);
  await waitFor("Orca to read the loaded page", () => reader.logText().includes("Finished loading Kelvaro"), 20000, 100);
  const start = "New game. The Magic Word has 5 letters.";
  await waitFor("the first game's start", () => said(reader.spokenSince(0), start), 5000).catch(() => {});
  check(said(reader.spokenSince(0), start), `the first game's start is spoken whole, as the live region says it: ${show(reader.spokenSince(0).filter((s) => /game|Magic/.test(s)))}`);

  const focusedId = () => page.evaluate(() => document.activeElement && document.activeElement.id);
  // Tab to a tile as a player does, and answer what Orca said of the tile.
  // The keys on the way go as fast as the focus follows them; Orca's speech
  // is awaited only once the tile has the focus.
  async function tabTo(letter) {
    const id = "Panel" + (letter.charCodeAt(0) - 63);
    let mark = reader.mark();
    for (let i = 0; i < 40; ++i) {
      const at = await focusedId();
      if (at === id) break;
      const backwards = /^Panel\d+$/.test(at) && Number(at.slice(5)) > Number(id.slice(5));
      mark = reader.mark();
      press(backwards ? "shift+Tab" : "Tab");
      await waitFor("the focus to move", async () => (await focusedId()) !== at, 2000, 10);
    }
    check((await focusedId()) === id, `Tab reaches the tile ${letter}`);
    return spokenAfter(() => {}, 300, mark);
  }

  // Each guess is answered, with no further key and within a second, by the
  // sentence the game words: the letter and whether it is in the word, the
  // pattern spelt out and the wrong count.
  const pattern = (places) => `Magic Word, 5 letters: ${places}.`;
  const latencies = [];
  async function guess(letter, sentence) {
    const mark = reader.mark();
    const pressed = Date.now();
    press("space");
    await waitFor(`Orca to say "${sentence}"`, () => said(reader.spokenSince(mark), sentence), 1000, 10).catch(() => {});
    const took = Date.now() - pressed;
    latencies.push(took);
    const spoken = await spokenAfter(() => {}, 700, mark);
    check(said(spoken, sentence) && took <= 1000,
      `after Space on ${letter} Orca says "${sentence}" within a second (${took} ms): ${show(spoken)}`);
  }
  {
    const spoken = await tabTo("Q");
    check(said(spoken, "Letter Q") && said(spoken, "not tried"), `the tile Q is read with its letter and state: ${show(spoken)}`);
    await guess("Q", `Q is not in the word. ${pattern("blank, blank, blank, blank, blank")} 1 of 10 wrong letters.`);
  }
  await tabTo("E");
  await guess("E", `E is in the word. ${pattern("blank, e, blank, blank, blank")} 1 of 10 wrong letters.`);
  await guess("E", `E was tried before and is in the word. ${pattern("blank, e, blank, blank, blank")} 1 of 10 wrong letters.`);
  await guess("E", `E was tried before and is in the word. ${pattern("blank, e, blank, blank, blank")} 1 of 10 wrong letters.`);

  // The letters tried so far are heard in one step: Orca's key for the next
  // picture (G, in browse mode) reads the scene with its description.
  {
    const scene = await spokenAfter(() => press("g"));
    check(said(scene, "Dragon, cage and wizard") && said(scene, "1 of 10 wrong letters: Q"),
      `G reads the scene and the wrong letters: ${show(scene)}`);
  }

  // The menus, as a player finds them: Alt+G opens Game at New Game, Down
  // reaches Sound with its check, Right goes across to Help, Esc closes and
  // gives the tile back.
  {
    const opened = await spokenAfter(() => chord("alt", "g"));
    check(said(opened, "New Game"), `Alt+G is answered with the Game menu's New Game: ${show(opened)}`);
    const down = await spokenAfter(() => press("Down"));
    check(said(down, "Sound") && said(down, "checked"), `Down reaches Sound, read with its check: ${show(down)}`);
    const across = await spokenAfter(() => press("Right"));
    check(said(across, "Help Topics"), `Right goes across to the Help menu's Help Topics: ${show(across)}`);
    const closed = await spokenAfter(() => press("Escape"));
    check(said(closed, "Letter E"), `Esc closes the menu and the focus is back on E: ${show(closed)}`);
  }

  // The rest of the word, then the win box, read once with its whole
  // message, and the next game's start once the box is closed.
  {
    const steps = [
      ["Z", "z, e, blank, blank, blank"],
      ["B", "z, e, b, blank, blank"],
      ["R", "z, e, b, r, blank"],
      ["A", "z, e, b, r, a"],
    ];
    for (const [letter, places] of steps) {
      await tabTo(letter);
      await guess(letter, `${letter} is in the word. ${pattern(places)} 1 of 10 wrong letters.${letter === "A" ? " The dragon has turned into a rat." : ""}`);
    }
    // The page's own timer runs the rat's seconds; Orca says nothing until
    // the box opens, and then the box.
    const box = await spokenAfter(() => page.waitForFunction(() => kelvaroPage.boxOpen(), { timeout: 15000 }), 1000);
    check(count(box, "Information") === 1 && count(box, "Congratulations! You found the Magic Word: ZEBRA") === 1 && !said(box, "clickable"),
      `the win box is read once, its caption and its whole message: ${show(box)}`);
    check(box.length === 2, `and nothing else is spoken from the last guess to the box: ${show(box)}`);
    const next = await spokenAfter(() => press("space"));
    check(!said(next, "Congratulations!") && count(next, "New game. The Magic Word has 5 letters.") === 1,
      `closing the box does not read it again, and the new game is announced once: ${show(next)}`);
  }

  // A lost game: ten wrong letters, each answered with its count; then, with
  // no key, the escape and the burnt wand once each, and the loss box.
  {
    let wrong = 0;
    for (const letter of "CDFGHIJKLM") {
      wrong += 1;
      await tabTo(letter);
      await guess(letter, `${letter} is not in the word. ${pattern("blank, blank, blank, blank, blank")} ${wrong} of 10 wrong letters.`);
    }
    const end = await spokenAfter(() => page.waitForFunction(() => kelvaroPage.boxOpen(), { timeout: 15000 }), 1000);
    check(JSON.stringify(end) === JSON.stringify(["The dragon has escaped.", "The wand has burnt away.", "Information.",
      "Game Over! The Magic Word was: ZEBRA."]), `the escape, the burnt wand and the loss box are spoken once each, in turn: ${show(end)}`);
    const next = await spokenAfter(() => press("Return"));
    check(count(next, "New game. The Magic Word has 5 letters.") === 1, `Enter closes the box and the new game is announced: ${show(next)}`);
  }
  console.log(`Orca spoke each guess's sentence ${Math.min(...latencies)} to ${Math.max(...latencies)} ms after its key`);
} catch (error) {
  check(false, `the reader's game ran to its end (${error.message})`);
} finally {
  if (browser) await browser.close().catch(() => {});
  reader.stop();
  await site.close();
  if (checks.failures === 0) fs.rmSync(scratch, { recursive: true, force: true });
  else console.log(`Orca's log is kept in ${reader.log}`);
}

process.exit(checks.finish("reader test"));

// What a screen reader finds in the page, read from Chromium's own
// accessibility tree (CDP Accessibility.getFullAXTree): the tiles with their
// states, the scene as a named and described image, the word spelt out, the
// menus as a menu bar worked from the keyboard, and the boxes named and
// described by their caption and text. Called by page_test.mjs with its page
// opener and its checks.

// The tree's nodes that a reader sees, with their role, name, description and
// properties flattened into one object each.
export async function readerNodes(page) {
  const session = await page.createCDPSession();
  try {
    const { nodes } = await session.send("Accessibility.getFullAXTree");
    return nodes
      .filter((n) => !n.ignored)
      .map((n) => {
        const node = {
          role: n.role && n.role.value,
          name: n.name ? n.name.value : "",
          description: n.description ? n.description.value : "",
        };
        for (const p of n.properties || []) node[p.name] = p.value.value;
        return node;
      });
  } finally {
    await session.detach();
  }
}

const letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The tiles' descriptions in the alphabet's order, as one string of letters:
// "." not tried, "w" in the word, "x" not in the word, "-" unavailable.
function tileStates(nodes) {
  const code = { "not tried": ".", "in the word": "w", "not in the word": "x", unavailable: "-" };
  return letters
    .split("")
    .map((letter) => {
      const tile = nodes.find((n) => n.role === "button" && n.name === "Letter " + letter);
      return tile ? code[tile.description] || "?" : " ";
    })
    .join("");
}

const sceneNode = (nodes) => nodes.find((n) => n.role === "image");
const focusedNode = (nodes) => nodes.find((n) => n.focused && n.role !== "RootWebArea");
const spokenWord = (page) => page.$eval("#lblWordSpoken", (w) => w.textContent);
const liveText = (page) => page.$eval("#announcement", (a) => a.textContent);

// Every text the live region has held since the call, in order, recorded
// inside the page from each change (several may come within one task, when
// the test ticks the scene many times at once).
const recordLive = (page) =>
  page.evaluate(() => {
    window.liveTexts = [];
    new MutationObserver((records) => {
      for (const record of records) for (const node of record.addedNodes) window.liveTexts.push(node.textContent.trim());
    }).observe(document.getElementById("announcement"), { childList: true });
  });
const recordedLive = (page) => page.evaluate(() => window.liveTexts.filter((t) => t !== ""));

export async function accessibilityChecks({ openPage, equal, clickLetter, tickUntilBox, closeBox, setWordList }) {
  const page = await openPage("?timer=manual");
  {
    const nodes = await readerNodes(page);
    equal(tileStates(nodes), ".........................."
      , "a reader finds the 26 tiles as buttons named \"Letter A\" to \"Letter Z\", each not tried");
    const scene = sceneNode(nodes);
    equal(scene && [scene.name, scene.description], ["Dragon, cage and wizard", "0 of 10 wrong letters"],
      "the canvas is an image named and described by the scene");
    equal(await spokenWord(page), "Magic Word, 5 letters: blank, blank, blank, blank, blank",
      "the word reads as its pattern spelt place by place");
    equal(nodes.filter((n) => /_ _/.test(n.name)).length, 0, "the raw pattern is nowhere in the tree");
    const menubar = nodes.filter((n) => n.role === "menubar").length;
    const titles = nodes.filter((n) => n.role === "menuitem" && n.hasPopup === "menu").map((n) => [n.name, n.expanded]);
    equal([menubar, titles], [1, [["Game", false], ["Help", false]]],
      "the menus are a menu bar of two closed menu titles");
    const live = nodes.filter((n) => n.live && n.live !== "off" && n.role !== "StaticText" && n.role !== "InlineTextBox")
      .map((n) => [n.role, n.live, n.atomic]);
    equal([live, await liveText(page)], [[["generic", "polite", true]], "New game. The Magic Word has 5 letters."],
      "one polite, atomic live region has said that the game has started");
  }

  // A right letter, a wrong one, the right one pressed again (its tile turns
  // red, but its letter is still in the word), and the wrong one twice more:
  // the same sentence twice in a row still changes the live region, so that
  // a reader speaks it again.
  const pattern = (places) => "Magic Word, 5 letters: " + places;
  const table = [
    ["E", "....w.....................", "0 of 10 wrong letters", "blank, e, blank, blank, blank", "E is in the word"],
    ["Q", "....w...........x.........", "1 of 10 wrong letters: Q", "blank, e, blank, blank, blank", "Q is not in the word"],
    ["E", "....w...........x.........", "1 of 10 wrong letters: Q", "blank, e, blank, blank, blank", "E was tried before and is in the word"],
    ["Q", "....w...........x.........", "1 of 10 wrong letters: Q", "blank, e, blank, blank, blank", "Q was tried before and is not in the word"],
    ["Q", "....w...........x.........", "1 of 10 wrong letters: Q", "blank, e, blank, blank, blank", "Q was tried before and is not in the word"],
    ["Z", "....w...........x........w", "1 of 10 wrong letters: Q", "z, e, blank, blank, blank", "Z is in the word"],
  ];
  let lastLive = await liveText(page);
  for (const [letter, tiles, sceneText, places, verdict] of table) {
    await clickLetter(page, letter);
    const nodes = await readerNodes(page);
    const live = await liveText(page);
    const wrong = sceneText.replace(/:.*/, "");
    equal([tileStates(nodes), sceneNode(nodes).description, await spokenWord(page), live.trim(), live !== lastLive],
      [tiles, sceneText, pattern(places), `${verdict}. ${pattern(places)}. ${wrong}.`, true],
      `after ${letter} the tiles, the scene and the word say so, and the live region speaks the guess`);
    lastLive = live;
  }

  // The menus from the keyboard: Alt+G opens Game at its first item, the
  // arrows move within it (round the end) and over to Help, Esc closes it and
  // gives the focus back to the tile that had it.
  {
    await page.focus("#Panel27");
    const steps = [
      [["Alt", "g"], "New Game", "Game"],
      [["ArrowDown"], "Sound", "Game"],
      [["ArrowDown"], "Exit", "Game"],
      [["ArrowDown"], "New Game", "Game"],
      [["ArrowUp"], "Exit", "Game"],
      [["ArrowRight"], "Help Topics", "Help"],
      [["End"], "About Kelvaro", "Help"],
      [["ArrowLeft"], "New Game", "Game"],
      [["Escape"], "Letter Z", null],
      [["Alt", "h"], "Help Topics", "Help"],
      [["Escape"], "Letter Z", null],
    ];
    for (const [keys, focus, open] of steps) {
      if (keys.length === 2) {
        await page.keyboard.down(keys[0]);
        await page.keyboard.press(keys[1]);
        await page.keyboard.up(keys[0]);
      } else await page.keyboard.press(keys[0]);
      const nodes = await readerNodes(page);
      const focused = focusedNode(nodes);
      const expanded = nodes.filter((n) => n.hasPopup === "menu" && n.expanded).map((n) => n.name);
      equal([focused && focused.name, expanded], [focus, open ? [open] : []],
        `${keys.join("+")} puts the focus on ${focus}${open ? ` in the open ${open} menu` : " with every menu closed"}`);
    }
    await page.keyboard.down("Alt");
    await page.keyboard.press("g");
    await page.keyboard.up("Alt");
    const nodes = await readerNodes(page);
    const item = (name) => nodes.find((n) => n.name === name);
    equal([item("New Game").role, item("New Game").keyshortcuts, item("Sound").role, item("Sound").checked],
      ["menuitem", "F2", "menuitemcheckbox", "true"],
      "New Game is a menu item with its key F2, Sound a checked menu item");
    await page.keyboard.press("Escape");

    // A press outside the menus closes the one a click opened.
    await page.click("#HelpMenu");
    const opened = (await readerNodes(page)).filter((n) => n.hasPopup === "menu" && n.expanded).map((n) => n.name);
    await page.click("#imgSpace");
    const after = (await readerNodes(page)).filter((n) => n.hasPopup === "menu" && n.expanded).map((n) => n.name);
    equal([opened, after], [["Help"], []], "a click opens Help and a press on the scene closes it");
  }

  // About, chosen from the keyboard, is a dialog named by its caption and
  // described by its text, with the focus on OK; closing it gives the focus back.
  {
    await page.focus("#Panel27");
    await page.keyboard.down("Alt");
    await page.keyboard.press("h");
    await page.keyboard.up("Alt");
    await page.keyboard.press("End");
    await page.keyboard.press("Enter");
    const nodes = await readerNodes(page);
    const dialog = nodes.find((n) => n.role === "dialog");
    equal(dialog && [dialog.name, dialog.description, dialog.modal],
      ["Information", "Kelvaro Copyright \u00a9 2026 the Kelvaro developers", true],
      "the About box is a modal dialog named Information and described by its text");
    const focused = focusedNode(nodes);
    equal(focused && [focused.role, focused.name], ["dialog", "Information"], "the box itself has the focus");
    equal(nodes.filter((n) => n.role === "button" && n.name === "OK").length, 1, "and holds its OK button");
    equal(nodes.filter((n) => n.role === "form").length, 0, "the box holds no form landmark");
    await closeBox(page, "Enter");
    const after = focusedNode(await readerNodes(page));
    equal(after && after.name, "Letter Z", "closing the box gives the focus back to the tile");
    await page.keyboard.down("Alt");
    await page.keyboard.press("h");
    await page.keyboard.up("Alt");
    await page.keyboard.press("End");
    await page.keyboard.press("Enter");
    await closeBox(page, "Escape");
    equal(await page.$eval("#InformationBox", (box) => box.open), false, "Esc closes the box too");
  }

  // The end box names and describes itself by the game's message.
  {
    for (const letter of "BRA") await clickLetter(page, letter);
    equal((await liveText(page)).trim(),
      `A is in the word. ${pattern("z, e, b, r, a")}. 1 of 10 wrong letters. The dragon has turned into a rat.`,
      "the completing guess is spoken with the rat");
    await tickUntilBox(page, 500);
    const dialog = (await readerNodes(page)).find((n) => n.role === "dialog");
    equal(dialog && [dialog.name, dialog.description],
      ["Information", "Congratulations! You found the Magic Word: ZEBRA"],
      "the win box is a dialog named Information and described by its message");
    await closeBox(page, "Space");
    const nodes = await readerNodes(page);
    equal([tileStates(nodes), await spokenWord(page), sceneNode(nodes).description, (await liveText(page)).trim()],
      ["..........................", pattern("blank, blank, blank, blank, blank"), "0 of 10 wrong letters",
        "New game. The Magic Word has 5 letters."],
      "after the box the new game's tiles, word, scene and start are what a reader finds");
  }

  // A lost game: the tenth wrong letter is spoken, then the escape and the
  // burnt wand once each as the scene reaches them, and nothing at the
  // animation's other ticks. The wand burns while About is open, which hides
  // the live region: it is spoken once the box has closed. The ticks come
  // one task each, as the page's timer gives them.
  {
    await recordLive(page);
    for (const letter of "CDFGHIJKLM") await clickLetter(page, letter);
    const tickUntil = async (what, test) => {
      for (let n = 0; n < 1000; ++n) {
        if (await page.evaluate(test)) return;
        await page.evaluate(() => kelvaroPage.tick(1));
      }
      throw new Error(`the scene never reached ${what}`);
    };
    await tickUntil("the escape", () => document.getElementById("announcement").textContent.includes("escaped"));
    await page.keyboard.down("Alt");
    await page.keyboard.press("h");
    await page.keyboard.up("Alt");
    await page.keyboard.press("End");
    await page.keyboard.press("Enter");
    await tickUntil("the burning wand", () => document.getElementById("imgSpace").getAttribute("aria-description").includes("wand"));
    const during = await liveText(page);
    await closeBox(page, "Escape");
    const after = (await liveText(page)).trim();
    equal([during.trim(), after], ["The dragon has escaped.", "The wand has burnt away."],
      "the wand that burns behind About is spoken once About has closed");
    await tickUntil("the loss box", () => kelvaroPage.boxOpen());
    const texts = await recordedLive(page);
    const blanks = pattern("blank, blank, blank, blank, blank");
    equal(texts.slice(-3), [`M is not in the word. ${blanks}. 10 of 10 wrong letters.`, "The dragon has escaped.",
      "The wand has burnt away."], "the last wrong letter, the escape and the burnt wand are spoken in turn");
    equal([texts.length, new Set(texts).size], [10 + 2, 10 + 2], "each of them once, and no tick speaks anything else");
    const nodes = await readerNodes(page);
    const dialog = nodes.find((n) => n.role === "dialog");
    const behind = await page.$eval("#imgSpace", (c) => c.getAttribute("aria-description"));
    equal([dialog && dialog.description, behind], ["Game Over! The Magic Word was: ZEBRA", "The wand has burnt away"],
      "the loss box is described by its message; behind it the scene is the one the box opened on");
    await closeBox(page, "Enter");
    equal(sceneNode(await readerNodes(page)).description, "0 of 10 wrong letters", "after it the new game's scene");
  }
  // A box opened over About is a dialog of its own: named, described by its
  // own message and given the focus, as the first box is.
  {
    for (const letter of "CDFGHIJKLM") await clickLetter(page, letter);
    await page.click("#HelpMenu");
    await page.click("#About");
    for (let n = 0; n < 1000 && (await page.$$("dialog[open]")).length < 2; ++n) await page.evaluate(() => kelvaroPage.tick(1));
    const nodes = await readerNodes(page);
    const focused = focusedNode(nodes);
    equal(focused && [focused.role, focused.name, focused.description],
      ["dialog", "Information", "Game Over! The Magic Word was: ZEBRA"],
      "a box over About has the focus, named by its caption and described by its own message");
    equal(await page.$$eval("[id]", (all) => all.map((e) => e.id).filter((id, i, ids) => ids.indexOf(id) !== i)), [],
      "and no id is held twice in the page");
    await closeBox(page, "Enter");
    await closeBox(page, "Enter");
  }
  await page.close();

  // The error report's box is a dialog named Error and described by its whole message.
  {
    setWordList(Buffer.alloc(16 * 1024 * 1024 + 1, "a"));
    const errorPage = await openPage("");
    const nodes = await readerNodes(errorPage);
    const dialog = nodes.find((n) => n.role === "dialog");
    const focused = focusedNode(nodes);
    equal([dialog && dialog.name, dialog && /^.*wlist\.txt.* is too large for a word list: the limit is 16 MiB \(16777216 bytes\)\.$/.test(dialog.description),
      focused && focused.role], ["Error", true, "dialog"], "the error box is a dialog named Error, described by its message, with the focus");
    await errorPage.close();
    setWordList(Buffer.from("zebra\n"));
  }
}

// What the page tells a screen reader. The game words every text itself (the
// tiles' states, the word spelt place by place, the scene's name and
// description, the sentence after a guess and at a game's start) and hands it
// here through Module.kelvaroAccessibility; this module only puts each text
// where a reader looks for it, gives the page's controls their roles, and lets
// the menus be worked from the keyboard as a desktop menu bar is.
(function () {
  "use strict";

  const $ = (id) => document.getElementById(id);
  // How long a closed menu stays in the reader's tree (see closeMenu).
  const menuLingerMs = 300;

  class KelvaroAccessibility {
    constructor() {
      this.canvas = $("imgSpace");
      this.canvas.setAttribute("role", "img");
      // The sighted player's word label reads "_ e _ _ _"; a reader is given
      // the same pattern spelt out instead, beside it.
      const label = $("lblWord");
      label.removeAttribute("aria-live");
      label.setAttribute("aria-hidden", "true");
      this.word = document.createElement("div");
      this.word.id = "lblWordSpoken";
      this.word.className = "spoken";
      label.after(this.word);
      // The sentence after each guess and at each game's start, in a polite
      // live region that the page holds from its first parse: a reader speaks
      // the changes of a region it already knows, once it has finished the
      // key's own echo. It has no status role, which would have a reader
      // reading the page call it "status bar" and leave its text unsaid.
      this.live = $("announcement");
      this.announced = "";
      this.queued = [];
      this.announcing = false;
      for (const box of document.querySelectorAll("dialog")) box.addEventListener("close", () => this.scheduleAnnouncement());
      this.nameTiles();
      this.nameDialogs();
      this.buildMenuBar();
    }

    // The game's calls (platform/web/WebWindow.cpp).
    describeTile(n, text) {
      const tile = $("Panel" + n);
      if (tile) tile.setAttribute("aria-description", text);
    }

    describeWord(text) {
      this.word.textContent = text;
    }

    nameScene(name) {
      this.canvas.setAttribute("aria-label", name);
    }

    describeScene(text) {
      this.canvas.setAttribute("aria-description", text);
    }

    // What the game says within one task is spoken as one text: the live
    // region is read whole, once the task is over. While a box is open the
    // rest of the page is hidden from a reader, the live region too, so what
    // is said then (the wand burning behind About) waits for the box to close.
    announce(text) {
      this.queued.push(text);
      this.scheduleAnnouncement();
    }

    scheduleAnnouncement() {
      if (this.announcing) return;
      this.announcing = true;
      queueMicrotask(() => {
        this.announcing = false;
        if (this.queued.length === 0 || document.querySelector("dialog[open]")) return;
        this.speak(this.queued.join(" "));
        this.queued = [];
      });
    }

    // A reader drops a live change that repeats the last one word for word
    // (two games in a row of the same length start with the same sentence),
    // so a text that repeats the last one gains or loses a trailing no-break
    // space, which the reader trims before it speaks.
    speak(text) {
      const spoken = text === this.announced.trim() && !this.announced.endsWith("\u00a0") ? text + "\u00a0" : text;
      this.announced = spoken;
      this.live.textContent = spoken;
    }

    // A tile is named "Letter A", not "A": a reader (Orca, for one) takes a
    // button named by one character for an icon and speaks its description
    // in place of its name, which would leave the letter unsaid.
    nameTiles() {
      for (const tile of document.querySelectorAll(".tile")) tile.setAttribute("aria-label", "Letter " + tile.textContent);
    }

    // Each box is a dialog named by its caption and described by its text;
    // its form is only the browser's way of closing it and is no landmark.
    //
    // A message box takes the focus itself, not on its OK button, and its
    // text is kept out of what a reader reads of its contents (the
    // description still reads it). That is how Orca reads such a box once,
    // whole: a box that opens over the page leaves the tile that had the
    // focus outside the reader's tree, and Orca then enters the OK button in
    // silence; the box itself taking the focus is read as a dialog, its
    // contents and its description, and an alert dialog would be read three
    // times over. Enter and Space on the box press OK, as they would with the
    // focus on it, and Tab reaches the button.
    nameDialogs() {
      for (const box of document.querySelectorAll("dialog")) this.nameDialog(box);
      this.boxes = [];
      for (const box of ["InformationBox", "MessageBox"].map($)) this.takeFocusWhenOpen(box);
      // Listened for on the document: a listener on the box itself would have
      // the reader call the box "clickable".
      document.addEventListener("keydown", (event) => {
        if (!this.boxes.includes(event.target) || (event.key !== "Enter" && event.key !== " ")) return;
        event.preventDefault();
        event.target.querySelector("form button").click();
      });
    }

    // A box is named by its caption and described by its text, through ids
    // made from its own.
    nameDialog(box) {
      const caption = box.querySelector(".caption");
      const text = box.querySelector(".text");
      if (caption) {
        caption.id = box.id + "Caption";
        box.setAttribute("aria-labelledby", caption.id);
      }
      if (text) {
        text.id = box.id + "Text";
        box.setAttribute("aria-describedby", text.id);
      }
      const form = box.querySelector("form");
      if (form) form.setAttribute("role", "none");
    }

    takeFocusWhenOpen(box) {
      this.boxes.push(box);
      box.tabIndex = -1;
      box.querySelector(".text").setAttribute("aria-hidden", "true");
      new MutationObserver(() => {
        if (box.open) box.focus();
      }).observe(box, { attributes: true, attributeFilter: ["open"] });
    }

    // A message box opened over another (platform/web/page/kelvaro-page.js)
    // is a copy of it under an id of its own; it is named, described and
    // focused as the first, and leaves the page's list of boxes as it closes.
    nameStackedBox(box) {
      this.nameDialog(box);
      this.takeFocusWhenOpen(box);
      box.addEventListener("close", () => {
        this.boxes = this.boxes.filter((b) => b !== box);
        this.scheduleAnnouncement();
      });
    }

    // The menus are a menu bar whose titles open menus of menu items. Alt with
    // a title's underlined letter opens its menu at the first item, the arrows
    // move within it and between the menus, Esc and Tab close it and give the
    // focus back to where it was.
    buildMenuBar() {
      this.menus = [...document.querySelectorAll(".menubar .menu")].map((menu, index) => {
        const title = menu.querySelector(".menutitle");
        const list = menu.querySelector(".menulist");
        menu.setAttribute("role", "none");
        title.setAttribute("role", "menuitem");
        title.setAttribute("aria-haspopup", "menu");
        list.id = list.id || title.id + "List";
        title.setAttribute("aria-controls", list.id);
        list.setAttribute("aria-labelledby", title.id);
        for (const key of list.querySelectorAll(".key")) {
          key.setAttribute("aria-hidden", "true");
          key.parentElement.setAttribute("aria-keyshortcuts", key.textContent);
        }
        const items = [...list.querySelectorAll("[role^=menuitem]")];
        for (const item of items) {
          item.tabIndex = -1;
          // An item is laid out as a row of parts (its underlined letter, its
          // key, the check mark drawn before Sound), which a browser would
          // name as separate words: its name is its caption, whole.
          const caption = [...item.childNodes].filter((c) => !(c.classList && c.classList.contains("key")));
          item.setAttribute("aria-label", caption.map((c) => c.textContent).join(""));
        }
        const mnemonic = title.querySelector("u").textContent.toLowerCase();
        return { index, title, list, items, mnemonic };
      });
      this.returnFocus = null;

      document.addEventListener("keydown", (event) => this.onKey(event), { capture: true });
      for (const menu of this.menus) {
        // The command runs after the menu has closed; the focus goes back
        // first, so that a box the command opens gives it back there too.
        menu.list.addEventListener("click", () => this.restoreFocus(menu), { capture: true });
      }
    }

    openMenu(menu, item = 0) {
      clearTimeout(menu.closing);
      menu.list.classList.remove("closing");
      menu.list.hidden = false;
      menu.title.setAttribute("aria-expanded", "true");
      const count = menu.items.length;
      menu.items[((item % count) + count) % count].focus();
      for (const other of this.menus) if (other !== menu && !other.list.hidden) this.closeMenu(other);
    }

    // A menu the focus has just left goes out of sight at once, but stays in
    // the reader's tree a moment longer: Orca says nothing of a focus move
    // whose origin has already gone from the tree, so the item the focus
    // leaves must outlive the move. The focus moves first, then the menu closes.
    closeMenu(menu) {
      menu.title.setAttribute("aria-expanded", "false");
      menu.list.classList.add("closing");
      clearTimeout(menu.closing);
      menu.closing = setTimeout(() => {
        menu.list.classList.remove("closing");
        if (menu.title.getAttribute("aria-expanded") === "false") menu.list.hidden = true;
      }, menuLingerMs);
    }

    restoreFocus(menu) {
      const target = this.returnFocus && this.returnFocus.isConnected ? this.returnFocus : menu.title;
      this.returnFocus = null;
      target.focus();
    }

    openMenuOf(element) {
      return this.menus.find((m) => !m.list.hidden && (m.list.contains(element) || m.title === element));
    }

    onKey(event) {
      const focused = document.activeElement;
      const open = this.openMenuOf(focused);
      if (event.altKey && !event.ctrlKey && !event.metaKey && !event.shiftKey) {
        const menu = this.menus.find((m) => m.mnemonic === event.key.toLowerCase());
        if (!menu || document.querySelector("dialog[open]")) return;
        if (!open) this.returnFocus = focused;
        this.openMenu(menu);
        event.preventDefault();
        event.stopPropagation();
        return;
      }
      // A title that has the focus opens its menu with the arrows too.
      const title = this.menus.find((m) => m.title === focused);
      if (title && (event.key === "ArrowDown" || event.key === "ArrowUp")) {
        if (!open) this.returnFocus = focused;
        this.openMenu(title, event.key === "ArrowDown" ? 0 : -1);
        event.preventDefault();
        return;
      }
      if (!open || !open.list.contains(focused)) return;
      const at = open.items.indexOf(focused);
      const moves = {
        ArrowDown: () => this.openMenu(open, at + 1),
        ArrowUp: () => this.openMenu(open, at - 1),
        Home: () => this.openMenu(open, 0),
        End: () => this.openMenu(open, -1),
        ArrowRight: () => this.openMenu(this.menus[(open.index + 1) % this.menus.length]),
        ArrowLeft: () => this.openMenu(this.menus[(open.index + this.menus.length - 1) % this.menus.length]),
        Escape: () => {
          this.restoreFocus(open);
          this.closeMenu(open);
        },
        Tab: () => {
          this.restoreFocus(open);
          this.closeMenu(open);
        },
      };
      const move = moves[event.key];
      if (!move) return;
      move();
      event.preventDefault();
      event.stopPropagation();
    }
  }

  window.KelvaroAccessibility = KelvaroAccessibility;
})();

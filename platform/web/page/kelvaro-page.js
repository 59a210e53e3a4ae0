// The page's side of the game: it owns the canvas, the tile buttons, the word
// label, the menus, the timer, the sound and the dialogs, and calls the game's
// entry points (kelvaro_*) as the player acts. The game reaches it through
// Module.kelvaroPage (platform/web/Web*.cpp).
(function () {
  "use strict";

  const helpPolicy = '<meta http-equiv="Content-Security-Policy" content="default-src \'none\'; style-src \'unsafe-inline\'">';

  const $ = (id) => document.getElementById(id);
  const css = (color) => "#" + (color & 0xffffff).toString(16).padStart(6, "0");

  // One sound at a time, from PCM samples the game hands over; the analyser
  // stands between the sounds and the speakers so that the output can be measured.
  class PageAudio {
    constructor() {
      this.context = null;
      this.analyser = null;
      this.source = null;
      this.buffers = new Map();
    }

    // Browsers start audio only inside a user gesture: the first click calls this.
    unlock() {
      if (this.closed) return;
      if (!this.context) {
        this.context = new AudioContext();
        this.analyser = this.context.createAnalyser();
        this.analyser.fftSize = 2048;
        this.analyser.connect(this.context.destination);
        // A silent source keeps the analyser fed, so that it reads silence as
        // silence after a sound stops instead of holding the sound's last samples.
        const silence = this.context.createConstantSource();
        silence.offset.value = 0;
        silence.connect(this.analyser);
        silence.start();
      }
      if (this.context.state === "suspended") this.context.resume();
    }

    buffer(heap, samples, bytes, channels, rate, bits) {
      // The game's images live as long as the program, so each is converted once.
      const key = samples + ":" + bytes;
      let buffer = this.buffers.get(key);
      if (buffer) return buffer;
      const width = bits / 8;
      const frames = Math.floor(bytes / (width * channels));
      if (frames === 0) return null;
      buffer = this.context.createBuffer(channels, frames, rate);
      const view = new DataView(heap.buffer, samples, frames * width * channels);
      for (let c = 0; c < channels; ++c) {
        const out = buffer.getChannelData(c);
        for (let i = 0; i < frames; ++i) {
          const at = (i * channels + c) * width;
          out[i] = bits === 16 ? view.getInt16(at, true) / 32768 : (view.getUint8(at) - 128) / 128;
        }
      }
      this.buffers.set(key, buffer);
      return buffer;
    }

    play(heap, samples, bytes, channels, rate, bits, loop) {
      this.stop();
      if (!this.context || this.closed) return false;
      const buffer = this.buffer(heap, samples, bytes, channels, rate, bits);
      if (!buffer) return false;
      const source = this.context.createBufferSource();
      source.buffer = buffer;
      source.loop = loop;
      source.connect(this.analyser);
      source.onended = () => {
        if (this.source === source) this.source = null;
      };
      source.start();
      this.source = source;
      return true;
    }

    stop() {
      const source = this.source;
      this.source = null;
      if (source) {
        source.onended = null;
        source.stop();
      }
    }

    playing() {
      return this.source !== null;
    }

    // No sound plays again: the output is shut, and play refuses from then on.
    close() {
      this.stop();
      this.closed = true;
      if (this.context) this.context.close();
    }
  }

  // A row of the game's 0xFFRRGGBB words into the canvas's RGBA bytes. A
  // function of its own, called a row at a time, is compiled to machine code
  // after the first rows of the start's scene; one loop over the whole scene
  // would run in the interpreter until the engine replaced it in mid-loop.
  function swapRow(source, out, begin, end) {
    for (let i = begin; i < end; ++i) {
      const p = source[i];
      out[i] = (p & 0xff00ff00) | ((p >>> 16) & 0xff) | ((p & 0xff) << 16);
    }
  }

  class KelvaroPage {
    constructor(game, manualTimer) {
      this.game = game;
      this.manualTimer = manualTimer;
      this.audio = new PageAudio();
      this.canvas = $("imgSpace");
      this.context2d = this.canvas.getContext("2d");
      this.image = null;
      this.presentTimes = [];
      this.timerOn = false;
      this.timerHandle = null;
      this.timerStart = 0;
      // The controls' places and sizes, the fonts' heights, the tiles'
      // letters and the tick's interval come from the game's own layout
      // (game/WindowLayout.h), asked of the module.
      this.firstTile = game._kelvaro_first_tile();
      this.lastTile = game._kelvaro_last_tile();
      this.timerIntervalMs = game._kelvaro_timer_interval_ms();
      // The name the game reads its word list under. The page's head asks
      // the server for the list by a name of its own, before the module is
      // there; the page test checks that the two are the same.
      this.wordFileName = gameText(game, game._kelvaro_word_file_name());
      this.placeControls();
      this.buildTiles();
      this.fitToView();
      this.buildMenus();
      this.wireDialogs();
    }

    // The game's calls.
    setTile(n, enabled, color, lowered) {
      const tile = this.tiles[n - this.firstTile];
      tile.disabled = !enabled;
      tile.style.color = css(color);
      tile.classList.toggle("lowered", lowered);
      tile.dataset.color = css(color);
    }

    setWord(text) {
      $("lblWord").textContent = text;
    }

    setSound(on) {
      $("Sound").setAttribute("aria-checked", on ? "true" : "false");
    }

    // The timer keeps to a grid of 100 ms steps counted from the moment it was
    // switched on, so a late step does not push the later ones back. Browsers
    // fire a timeout up to a millisecond early, and a page that was busy or
    // hidden fires it late: the step that has just run is never taken as due
    // again, steps that were missed are passed over rather than made up, and
    // a step that would come within half an interval of the last one moves the
    // grid instead, so two ticks are never closer than that. A step that comes
    // while an end-of-game box is open is passed over, as the desktop's
    // window gets no tick while the game waits for that box.
    setTimer(on) {
      if (on === this.timerOn) return;
      this.timerOn = on;
      clearTimeout(this.timerHandle);
      this.timerHandle = null;
      if (on && !this.manualTimer) {
        this.timerStart = performance.now();
        this.timerStep = 0;
        this.scheduleTick();
      }
    }

    // With the manual timer: delivers up to count ticks while the timer is on.
    tick(count = 1) {
      for (let i = 0; i < count && this.timerOn && !this.gameHeld(); ++i) this.game._kelvaro_tick();
    }

    scheduleTick() {
      const interval = this.timerIntervalMs;
      const now = performance.now();
      const passed = Math.floor((now - this.timerStart) / interval);
      this.timerStep = Math.max(this.timerStep + 1, passed + 1);
      let due = this.timerStart + this.timerStep * interval;
      if (this.lastTickAt !== undefined && due - this.lastTickAt < interval / 2) {
        this.timerStart = this.lastTickAt;
        this.timerStep = 1;
        due = this.lastTickAt + interval;
      }
      this.timerHandle = setTimeout(() => this.onTick(), Math.max(0, due - now));
    }

    onTick() {
      this.timerHandle = null;
      if (!this.timerOn) return;
      this.lastTickAt = performance.now();
      if (!this.gameHeld()) this.game._kelvaro_tick();
      if (this.timerOn && this.timerHandle === null) this.scheduleTick();
    }

    // The game's scene, 0xFFRRGGBB words, into the canvas's RGBA bytes.
    // Rows [firstRow, endRow) of the scene differ from the last one shown;
    // only they are converted and drawn, unless the canvas image is new.
    present(pixels, width, height, firstRow, endRow) {
      if (!this.image || this.image.width !== width || this.image.height !== height) {
        this.image = this.context2d.createImageData(width, height);
        this.image32 = new Uint32Array(this.image.data.buffer);
        firstRow = 0;
        endRow = height;
      }
      const source = new Uint32Array(this.game.HEAPU8.buffer, pixels, width * height);
      const out = this.image32;
      for (let row = firstRow; row < endRow; ++row) swapRow(source, out, row * width, (row + 1) * width);
      this.context2d.putImageData(this.image, 0, 0, 0, firstRow, width, endRow - firstRow);
      // How many scenes have been presented, and when the first two were (the
      // start's and the first tick's), for the page test and the benchmark.
      this.presented = (this.presented || 0) + 1;
      if (this.presented <= 2) this.presentTimes.push(performance.now());
    }

    // An information box. One that holds the game (an end of game: its timer
    // is off) stops the ticks until it is closed, and the game then hears of
    // it; one opened while the timer runs (About) leaves the scene moving
    // behind it, as the desktop's does. A box asked for while one is open
    // opens on top of it, as an end of game's message opens over About.
    showInformation(text, holds) {
      const first = $("InformationBox");
      const box = first.open ? this.stackedInformationBox(first) : first;
      box.querySelector(".text").textContent = text.replace(/\r\n/g, "\n");
      box.dataset.holds = holds ? "true" : "false";
      box.dataset.icon = "information";
      this.showLicenceLink(box);
      if (holds) this.heldBoxes += 1;
      this.openModal(box);
    }

    // The About box links to the licence notices of the game and of what it is built from.
    showLicenceLink(box) {
      const notices = document.querySelector('link[rel="license"]');
      const line = box.querySelector(".licences");
      line.hidden = !(this.aboutAsked && notices);
      if (notices) line.querySelector("a").href = notices.href;
    }

    stackedInformationBox(first) {
      const box = first.cloneNode(true);
      this.stackedBoxes += 1;
      box.id = `${first.id}Stacked${this.stackedBoxes}`;
      box.removeAttribute("open");
      box.classList.add("stacked");
      this.game.kelvaroAccessibility.nameStackedBox(box);
      box.addEventListener("close", () => {
        this.informationClosed(box);
        box.remove();
      });
      document.body.appendChild(box);
      return box;
    }

    informationClosed(box) {
      if (box.dataset.holds === "true") {
        this.heldBoxes -= 1;
        this.game._kelvaro_box_closed();
      }
      this.boxesClosed += 1;
    }

    // Opens a modal dialog, and gives the focus back where it was when the
    // dialog closes. A control that was disabled when the box opened had no
    // focus to give back (the browser keeps it on a disabled button), so the
    // focus then goes nowhere rather than to a tile the next game enables.
    openModal(dialog) {
      const before = document.activeElement;
      const restorable = before && before !== document.body && !before.disabled ? before : null;
      dialog.showModal();
      dialog.addEventListener("close", () => {
        if (restorable && restorable.isConnected && !restorable.disabled) restorable.focus();
        else if (document.activeElement && document.activeElement !== document.body) document.activeElement.blur();
      }, { once: true });
    }

    // A message box of the system's kind, with the icon its style asks for.
    showBox(text, caption, icon) {
      const box = $("MessageBox");
      box.dataset.icon = icon;
      box.querySelector(".caption").textContent = caption;
      box.querySelector(".text").textContent = text.replace(/\r\n/g, "\n");
      if (!box.open) this.openModal(box);
      return true;
    }

    // Help: the page's help file is fetched once and held for the game, which
    // reads it with the desktop's rules and hands it to showHelp. No more of
    // the answer is read than the game's limit and the piece that crosses it;
    // a larger one is held as a file that states a byte over the limit, which
    // the game refuses by its size. No answer, or any but 200, is no file.
    openHelpFile(context) {
      // The file's name is the game's, as it reads it.
      const name = gameText(this.game, this.game._kelvaro_help_file_name());
      if (!this.helpFile) {
        const limit = this.game._kelvaro_help_file_limit();
        this.helpFile = fetch(name, { cache: "no-store" })
          .then((r) => (r.ok ? readAtMost(r, limit, name) : undefined))
          .catch(() => undefined)
          .then((bytes) => {
            if (bytes === null) holdFile(this.game, name, new Uint8Array(0), limit + 1);
            else if (bytes) holdFile(this.game, name, bytes);
          });
        // A file that could not be handed to the game is asked for again at
        // the next F1.
        const asked = this.helpFile;
        asked.catch(() => {
          if (this.helpFile === asked) this.helpFile = null;
        });
      }
      this.helpFile.then(() => this.game._kelvaro_help_file_ready(context), (error) => this.helpFileFailed(name, error));
    }

    // The game has reported its own refusal in its error box; any other
    // failure to hand the file over is shown here.
    helpFileFailed(name, error) {
      if (error instanceof GameRefusal) return;
      const why = error && error.message ? error.message : String(error);
      this.showBox(`The help file "${name}" cannot be shown: ${why}.`, "Error", "error");
    }

    // The help opens at its context's anchor. It is shown in a sandbox that
    // runs no script and, by its content policy, loads nothing it refers to.
    showHelp(text, context) {
      const help = $("HelpWindow");
      // The frame is made when help is first shown: a frame in the page's
      // markup would cost the start a document and a layout of its own.
      if (!help.querySelector("iframe"))
        help.querySelector("#HelpFrame").replaceWith($("HelpFrame").content.cloneNode(true));
      const frame = help.querySelector("iframe");
      const anchor = "context-" + context;
      const show = () => {
        const target = frame.contentDocument && frame.contentDocument.getElementById(anchor);
        if (target) target.scrollIntoView();
      };
      if (!help.open) this.openModal(help);
      if (this.helpText === text) return show();
      this.helpText = text;
      frame.onload = show;
      frame.srcdoc = helpPolicy + text;
    }

    // Exit ends the game as closing the desktop's window does: the timer and
    // the sound stop for good, and neither the keys nor the menus reach the
    // game again. The page says so, and offers to start a new run.
    close() {
      this.closed = true;
      this.setTimer(false);
      this.audio.close();
      $("fMain").hidden = true;
      $("Ended").hidden = false;
      $("PlayAgain").focus();
    }

    // An information or message box is open: the window behind it takes no input.
    boxOpen() {
      return $("InformationBox").open || $("MessageBox").open;
    }

    // A box that holds the game is open: no tick reaches it.
    gameHeld() {
      return this.heldBoxes > 0;
    }

    // The window's controls. The layout's places are the client area's; the
    // word and the scene sit inside the panel, whose border the page draws
    // around its content, so their places are taken from inside that border.
    placeControls() {
      const layout = (control, what) => this.game._kelvaro_control_layout(control, what);
      // The border is read from the style, which needs no layout of the page yet.
      const border = (element, side) => parseFloat(getComputedStyle(element)[`border${side}Width`]) || 0;
      const place = (element, control, parent) => {
        const inset = parent ? border(parent, "Left") : 0;
        const insetTop = parent ? border(parent, "Top") : 0;
        element.style.left = layout(control, 0) - inset + "px";
        element.style.top = layout(control, 1) - insetTop + "px";
        element.style.width = layout(control, 2) + "px";
        element.style.height = layout(control, 3) + "px";
        element.style.fontSize = layout(control, 4) + "px";
      };
      const client = $("client");
      const panel = $("pnlLeft");
      place(client, 0, null);
      place(panel, 1, null);
      place($("lblWord"), 2, panel);
      place(this.canvas, 3, panel);
      this.canvas.width = layout(3, 2);
      this.canvas.height = layout(3, 3);
      place($("btnExit"), 4, null);
      // The window's font is the dialogs' too.
      document.body.style.fontSize = layout(0, 4) + "px";
      this.tileFontPixels = this.game._kelvaro_tile_font_pixels();
    }

    // A view narrower than the window and its margins takes the narrow
    // layout (kelvaro.css): the scene scaled to the width, the tiles in rows
    // under it, large enough for a finger.
    fitToView() {
      const style = getComputedStyle($("fMain"));
      const needed = this.game._kelvaro_control_layout(0, 2) + parseFloat(style.borderLeftWidth) +
        parseFloat(style.borderRightWidth) + parseFloat(style.marginTop) * 2;
      const fit = () => document.body.classList.toggle("narrow", innerWidth < needed);
      fit();
      addEventListener("resize", fit);
      // Shown on fewer device pixels than it has, the scene is smoothed rather
      // than losing whole rows and columns of its pixels; at its own size or
      // larger each of them stays a sharp square. Its size on the screen
      // changes with the layout and with the screen's pixel ratio.
      let shownWidth = 0;
      const sharpen = () =>
        this.canvas.classList.toggle("shrunk", Math.round(shownWidth * devicePixelRatio) < this.canvas.width);
      new ResizeObserver(([entry]) => {
        shownWidth = entry.contentRect.width;
        sharpen();
      }).observe(this.canvas);
      const watchRatio = () =>
        matchMedia(`(resolution: ${devicePixelRatio}dppx)`).addEventListener("change", () => {
          sharpen();
          watchRatio();
        }, { once: true });
      watchRatio();
    }

    buildTiles() {
      const holder = $("tiles");
      this.tiles = [];
      const layout = (n, what) => this.game._kelvaro_tile_layout(n, what);
      for (let n = this.firstTile; n <= this.lastTile; ++n) {
        const tile = document.createElement("button");
        tile.className = "tile";
        tile.id = "Panel" + n;
        tile.textContent = String.fromCodePoint(layout(n, 4));
        tile.style.left = layout(n, 0) + "px";
        tile.style.top = layout(n, 1) + "px";
        tile.style.width = layout(n, 2) + "px";
        tile.style.height = layout(n, 3) + "px";
        tile.style.fontSize = this.tileFontPixels + "px";
        // A press of the pointer never moves the focus to a tile, so that a
        // later Enter or Space cannot guess that letter again; the keyboard
        // still reaches the tiles with Tab.
        tile.addEventListener("mousedown", (event) => event.preventDefault());
        tile.addEventListener("click", (event) => {
          // The second click of a double click is no click, as on the desktop,
          // where both clicks of a double click land on the same control:
          // quick taps on two tiles are two guesses.
          const pointer = event.detail > 0;
          if (pointer && event.detail % 2 === 0 && this.lastClickedTile === n) return;
          this.lastClickedTile = pointer ? n : null;
          this.command("_kelvaro_tile", n);
        });
        holder.appendChild(tile);
        this.tiles.push(tile);
      }
    }

    buildMenus() {
      const menus = document.querySelectorAll(".menu");
      const closeAll = () =>
        menus.forEach((m) => {
          m.querySelector(".menulist").hidden = true;
          m.querySelector(".menutitle").setAttribute("aria-expanded", "false");
        });
      menus.forEach((menu) => {
        const title = menu.querySelector(".menutitle");
        const list = menu.querySelector(".menulist");
        title.addEventListener("click", (event) => {
          event.stopPropagation();
          // Whether the menu is open is its title's state: a menu just closed
          // from the keyboard stays in the page a moment (kelvaro-a11y.js).
          const open = title.getAttribute("aria-expanded") !== "true";
          closeAll();
          list.hidden = !open;
          title.setAttribute("aria-expanded", open ? "true" : "false");
        });
      });
      // A press outside the menus closes them. It is heard as a pointer
      // press, not a click: a reader calls everything below a document that
      // listens for clicks "clickable", the boxes among them.
      document.addEventListener("pointerdown", (event) => {
        if (!event.target.closest(".menubar")) closeAll();
      });
      const command = (id, entry) =>
        $(id).addEventListener("click", () => {
          closeAll();
          this.command(entry);
        });
      command("New", "_kelvaro_new_game");
      command("Sound", "_kelvaro_sound");
      command("Exit1", "_kelvaro_exit");
      command("HelpTopics", "_kelvaro_help_topics");
      $("About").addEventListener("click", () => {
        closeAll();
        this.aboutAsked = true;
        this.command("_kelvaro_about");
        this.aboutAsked = false;
      });
      command("btnExit", "_kelvaro_exit");
      document.addEventListener("keydown", (event) => {
        if (this.boxOpen() || $("HelpWindow").open) return;
        if (event.key === "F1") this.command("_kelvaro_help_topics");
        else if (event.key === "F2") this.command("_kelvaro_new_game");
        else return;
        event.preventDefault();
      });
      // Any gesture on the page lets the browser start audio.
      const unlock = () => this.audio.unlock();
      document.addEventListener("pointerdown", unlock, { capture: true });
      document.addEventListener("keydown", unlock, { capture: true });
    }

    // The player's commands reach the game only while it runs: after Exit, nothing does.
    command(entry, ...args) {
      if (!this.closed) this.game[entry](...args);
    }

    // The box's close event comes as a task of its own, after the click that
    // closed it; boxesClosed counts the closes the game has been told of.
    wireDialogs() {
      this.boxesClosed = 0;
      this.heldBoxes = 0;
      // Numbers the boxes opened over another, for their ids.
      this.stackedBoxes = 0;
      $("InformationBox").addEventListener("close", () => this.informationClosed($("InformationBox")));
      $("PlayAgain").addEventListener("click", () => location.reload());
    }
  }

  // The page's word list, when it is served beside the page, replaces the
  // built-in one; it goes where the game looks for it before the game starts.
  // It is asked for in the page's head, beside the module, and the time limit
  // below counts from then, but only while the page waits for the server: not
  // while the answer's headers are in and the page waits for the module,
  // which knows the game's limit on the list's size. The page reads the body
  // as it comes, never more of it than that limit and the piece that crosses
  // it; until then the browser holds what has arrived, so a list that comes
  // before the module is not lost. The server's answer stands for the
  // desktop's file: a 200 answer that is not a web page is the file; no such
  // file (404 or 410), a redirect (a folder of that name, or a login page) or
  // a web page (a host's fallback page for every path) is no file, and the
  // built-in list is played; any other answer, a failed request, or a whole
  // answer not in within the time limit is a file that cannot be read, and
  // the game reports it as it reports such a file on the desktop.
  const wordFileTimeLimitMs = 10000;

  // The word list's time limit: it runs while the page waits for the server,
  // and is held while the page waits for something else.
  class WordFileDeadline {
    constructor(request) {
      this.request = request;
      this.left = wordFileTimeLimitMs - (performance.now() - request.askedAt);
      this.timer = null;
      this.run();
    }

    run() {
      this.since = performance.now();
      this.timer = setTimeout(
        () => this.request.abort.abort(new Error(`no whole answer within ${wordFileTimeLimitMs / 1000} s`)),
        Math.max(0, this.left));
    }

    hold() {
      clearTimeout(this.timer);
      this.left -= performance.now() - this.since;
    }

    stop() {
      clearTimeout(this.timer);
    }
  }

  // Reads at most limit bytes of the answer's body, and answers null past that.
  async function readAtMost(response, limit, name) {
    if (!response.body) return new Uint8Array(0);
    const reader = response.body.getReader();
    const pieces = [];
    let total = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      total += value.length;
      if (total > limit) {
        // The rest of the answer is not wanted; a failure to stop it changes nothing here.
        await reader.cancel().catch((error) => console.warn(`Cancelling the answer for ${name} failed: ${error}`));
        return null;
      }
      pieces.push(value);
    }
    const bytes = new Uint8Array(total);
    let at = 0;
    for (const piece of pieces) {
      bytes.set(piece, at);
      at += piece.length;
    }
    return bytes;
  }

  // What the answer is: { bytes }, { tooLarge: true }, { missing: reason } or
  // { unreadable: reason }. limit answers the game's size limit once the
  // module has loaded.
  async function wordFileOutcome(limit) {
    const request = window.kelvaroWordFile;
    const deadline = new WordFileDeadline(request);
    try {
      const response = await request.answer;
      if (response.type === "opaqueredirect") return { missing: "the server answered with a redirect" };
      if (response.status === 404 || response.status === 410) return { missing: "there is none" };
      if (response.status !== 200) return { unreadable: `the server answered ${response.status}` };
      const type = (response.headers.get("Content-Type") || "").split(";")[0].trim().toLowerCase();
      if (type === "text/html") return { missing: "the server answered with a web page" };
      deadline.hold();
      const most = await limit;
      deadline.run();
      const bytes = await readAtMost(response, most, request.name);
      return bytes === null ? { tooLarge: true } : { bytes };
    } catch (error) {
      return { unreadable: error && error.message ? error.message : String(error) };
    } finally {
      deadline.stop();
    }
  }

  // A call the game refused, having reported why itself: in its error box
  // once it has started, on the console before.
  class GameRefusal extends Error {}

  // The game's text at the address, UTF-8 up to its terminating zero.
  function gameText(game, at) {
    const heap = game.HEAPU8;
    const end = heap.indexOf(0, at);
    return new TextDecoder().decode(heap.subarray(at, end < 0 ? heap.length : end));
  }

  // Hands text to the game, for its next call that takes a name.
  function giveText(game, text) {
    const bytes = new TextEncoder().encode(text);
    const at = game._kelvaro_text_room(bytes.length);
    if (!at) throw new GameRefusal(`it could not take the name ${text}`);
    game.HEAPU8.set(bytes, at);
  }

  // Holds a file for the game under the name: its bytes, the size it states
  // (more than the bytes for an answer that went past the game's limit), and
  // whether it can be opened.
  function holdFile(game, name, bytes, statedSize = bytes.length, readable = true) {
    giveText(game, name);
    const at = game._kelvaro_hold_file(bytes.length, statedSize, readable ? 1 : 0);
    if (!at) throw new GameRefusal(`it could not hold ${name}`);
    // The call may have grown the game's memory, which gives it a new view.
    game.HEAPU8.set(bytes, at);
  }

  // Puts the answer where the game looks for it.
  function placeWordFile(game, outcome) {
    const limit = game._kelvaro_word_file_limit();
    const wordFile = game.kelvaroPage.wordFileName;
    if (outcome.bytes) {
      holdFile(game, wordFile, outcome.bytes);
    } else if (outcome.tooLarge) {
      // None of the answer is kept: the file states a size of a byte over
      // the limit, and the game refuses a file by its stated size before it
      // reads any of it, so it reports this one as it reports an oversize
      // file on the desktop.
      holdFile(game, wordFile, new Uint8Array(0), limit + 1);
    } else if (outcome.unreadable) {
      // A file that is there but cannot be opened, so that the game's own
      // start-up meets it as on the desktop and reports it.
      console.warn(`${wordFile} cannot be read: ${outcome.unreadable}`);
      holdFile(game, wordFile, new Uint8Array(0), 0, false);
    } else {
      console.info(`${wordFile} is not a word list (${outcome.missing}): the built-in list is played`);
    }
  }

  // Two parameters serve the page test: "seed" fixes the random seed as
  // kelvaro-sim's --seed does, and "timer=manual" leaves the ticks to
  // kelvaroPage.tick(), so that a scripted sequence gives a known frame.
  const parameters = new URLSearchParams(location.search);
  const seed = parameters.get("seed");
  const manualTimer = parameters.get("timer") === "manual";

  // A start that cannot go on: what went wrong, and what the player can do.
  class StartFailure extends Error {
    constructor(reason, advice) {
      super(reason);
      this.advice = advice;
    }
  }

  // What to do when the site is incomplete: the page's markup says it, for a
  // script that cannot be loaded at all (index.html).
  const reloadAdvice = document.querySelector("#StartFailure .advice").textContent;

  function checkCanStart() {
    if (location.protocol === "file:")
      throw new StartFailure("The page was opened from a file, and browsers do not let such a page load the game.",
        "Serve the game's folder with a web server and open it from there: for instance run " +
        "\"python3 -m http.server 8000\" in the folder and open http://localhost:8000/.");
    if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function")
      throw new StartFailure("This browser does not run WebAssembly, or has it switched off.",
        "Open the page in a current browser (Chromium, Firefox or Safari), or switch WebAssembly on.");
  }

  // The module, compiled. Its name carries its content's hash, and the page
  // names it once, in the link that fetches it while the scripts load; a
  // script in the page's head has started compiling it as it arrives. A
  // server that does not send it as application/wasm gets it compiled once
  // it is all there.
  function compiledModule() {
    const url = document.querySelector('link[rel="preload"][as="fetch"]').href;
    const whole = () =>
      fetch(url, { credentials: "same-origin" })
        .then((response) => {
          if (!response.ok) throw new Error(`the server answered ${response.status} for it`);
          return response.arrayBuffer();
        })
        .then((bytes) => WebAssembly.compile(bytes));
    return window.kelvaroModule ? window.kelvaroModule.catch(whole) : whole();
  }

  async function start() {
    checkCanStart();
    // The word list's answer is judged and read while the module loads; its
    // size limit is the module's, known once the module is there.
    let moduleLoaded;
    const wordFileLimit = new Promise((resolve) => (moduleLoaded = resolve));
    const wordList = wordFileOutcome(wordFileLimit);
    let game;
    try {
      let moduleFailed;
      const failure = new Promise((resolve, reject) => (moduleFailed = reject));
      const instantiateWasm = (imports, receive) => {
        compiledModule()
          .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
          .catch(moduleFailed);
        return {};
      };
      game = await Promise.race([createKelvaro({ instantiateWasm }), failure]);
    } catch (error) {
      // Without a game the word list is not wanted.
      window.kelvaroWordFile.abort.abort(new Error("the game did not start"));
      const why = error && error.message ? error.message : String(error);
      throw new StartFailure(`The game's module (kelvaro.wasm) could not be loaded or was refused: ${why}.`,
        reloadAdvice);
    }
    // The start's steps, marked for the benchmark (bench/web/page_bench.mjs).
    performance.mark("kelvaro-module");
    moduleLoaded(game._kelvaro_word_file_limit());
    // The game's files are the ones the page holds, in the page's folder.
    giveText(game, new URL(".", location.href).href);
    if (!game._kelvaro_use_memory_files()) throw new GameRefusal("it could not keep them in memory");
    const page = new KelvaroPage(game, manualTimer);
    game.kelvaroPage = page;
    game.kelvaroAccessibility = new KelvaroAccessibility();
    window.kelvaroPage = page;
    performance.mark("kelvaro-page");
    placeWordFile(game, await wordList);
    performance.mark("kelvaro-word-list");
    const fixed = seed !== null && /^[0-9]+$/.test(seed) && Number(seed) <= 0xffffffff;
    game._kelvaro_start(fixed ? 1 : 0, fixed ? Number(seed) >>> 0 : 0);
    // The window is in the page's markup hidden, and appears with its first
    // scene: the browser lays it out once, with every control in its place,
    // and never spends a frame, while the scripts wait for it, on a window
    // whose controls stand where the markup alone puts them.
    $("fMain").hidden = false;
    performance.mark("kelvaro-started");
    keepForOffline();
    return page;
  }

  // Once the game runs, the service worker keeps its files for playing offline.
  function keepForOffline() {
    if (!("serviceWorker" in navigator) || !location.protocol.startsWith("http")) return;
    navigator.serviceWorker.register("sw.js").catch((error) => console.warn(`the game cannot be kept for offline play: ${error.message}`));
  }

  // The window is left out and the reason shown in its place.
  function showStartFailure(failure) {
    $("fMain").hidden = true;
    const notice = $("StartFailure");
    notice.querySelector(".reason").textContent = failure instanceof GameRefusal
      ? `The game could not take the page's files: ${failure.message}. The browser's console says why.`
      : failure.message;
    notice.querySelector(".advice").textContent = failure.advice || reloadAdvice;
    notice.hidden = false;
  }

  // Answers the page once its first game has started, or null when it could not start.
  window.kelvaroReady = start().catch((failure) => {
    showStartFailure(failure);
    return null;
  });
})();

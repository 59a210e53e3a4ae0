// The page's side of the game: it owns the canvas, the tile buttons, the word
// label, the menus, the timer, the sound and the dialogs, and calls the game's
// entry points (kelvaro_*) as the player acts. The game reaches it through
// Module.kelvaroPage (platform/web/Web*.cpp).
"use strict";

(function () {
  const helpFile = "Kelvaro.HLP";
  const wordFile = "wlist.txt";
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
      if (!this.context) return false;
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
      this.placeControls();
      this.buildTiles();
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

    // The timer keeps to the grid of 100 ms steps from the moment it was
    // switched on, so a late step does not push the later ones back. A step
    // that comes while a box is open is passed over, as the desktop's window
    // gets no tick while its modal box waits.
    setTimer(on) {
      if (on === this.timerOn) return;
      this.timerOn = on;
      clearTimeout(this.timerHandle);
      this.timerHandle = null;
      if (on && !this.manualTimer) {
        this.timerStart = performance.now();
        this.scheduleTick();
      }
    }

    // With the manual timer: delivers up to count ticks while the timer is on.
    tick(count = 1) {
      for (let i = 0; i < count && this.timerOn && !this.boxOpen(); ++i) this.game._kelvaro_tick();
    }

    scheduleTick() {
      const now = performance.now();
      const step = Math.floor((now - this.timerStart) / this.timerIntervalMs) + 1;
      this.timerHandle = setTimeout(() => this.onTick(), this.timerStart + step * this.timerIntervalMs - now);
    }

    onTick() {
      this.timerHandle = null;
      if (!this.timerOn) return;
      if (!this.boxOpen()) this.game._kelvaro_tick();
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
      for (let i = firstRow * width, end = endRow * width; i < end; ++i) {
        const p = source[i];
        out[i] = (p & 0xff00ff00) | ((p >>> 16) & 0xff) | ((p & 0xff) << 16);
      }
      this.context2d.putImageData(this.image, 0, 0, 0, firstRow, width, endRow - firstRow);
      // How many scenes have been presented, and when the first two were (the
      // start's and the first tick's), for the page test and the benchmark.
      this.presented = (this.presented || 0) + 1;
      if (this.presented <= 2) this.presentTimes.push(performance.now());
    }

    showInformation(text) {
      const box = $("InformationBox");
      box.querySelector(".text").textContent = text.replace(/\r\n/g, "\n");
      box.showModal();
    }

    showBox(text, caption) {
      const box = $("MessageBox");
      box.querySelector(".caption").textContent = caption;
      box.querySelector(".text").textContent = text.replace(/\r\n/g, "\n");
      if (!box.open) box.showModal();
      return true;
    }

    // Help: the page's help file goes into the game's file system once, where
    // the game reads it with the desktop's rules and hands it to showHelp.
    openHelpFile(context) {
      if (!this.helpFile) {
        this.helpFile = fetch(helpFile, { cache: "no-store" })
          .then((r) => (r.ok ? r.arrayBuffer() : null))
          .catch(() => null)
          .then((bytes) => {
            if (bytes) this.game.FS.writeFile(helpFile, new Uint8Array(bytes));
          });
      }
      this.helpFile.then(() => this.game._kelvaro_help_file_ready(context));
    }

    // The help opens at its context's anchor. It is shown in a sandbox that
    // runs no script and, by its content policy, loads nothing it refers to.
    showHelp(text, context) {
      const help = $("HelpWindow");
      const frame = help.querySelector("iframe");
      const anchor = "context-" + context;
      const show = () => {
        const target = frame.contentDocument && frame.contentDocument.getElementById(anchor);
        if (target) target.scrollIntoView();
      };
      if (!help.open) help.showModal();
      if (this.helpText === text) return show();
      this.helpText = text;
      frame.onload = show;
      frame.srcdoc = helpPolicy + text;
    }

    close() {
      this.setTimer(false);
      this.audio.stop();
      $("fMain").hidden = true;
    }

    boxOpen() {
      return $("InformationBox").open || $("MessageBox").open;
    }

    // The window's controls. The layout's places are the client area's; the
    // word and the scene sit inside the panel, whose border the page draws
    // around its content, so their places are taken from inside that border.
    placeControls() {
      const layout = (control, what) => this.game._kelvaro_control_layout(control, what);
      const place = (element, control, parent) => {
        const inset = parent ? parent.clientLeft : 0;
        const insetTop = parent ? parent.clientTop : 0;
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
        tile.addEventListener("click", (event) => {
          // The second click of a double-click is no click, as on the desktop.
          if (event.detail > 0 && event.detail % 2 === 0) return;
          this.game._kelvaro_tile(n);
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
          const open = list.hidden;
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
          this.game[entry]();
        });
      command("New", "_kelvaro_new_game");
      command("Sound", "_kelvaro_sound");
      command("Exit1", "_kelvaro_exit");
      command("HelpTopics", "_kelvaro_help_topics");
      command("About", "_kelvaro_about");
      command("btnExit", "_kelvaro_exit");
      document.addEventListener("keydown", (event) => {
        if (this.boxOpen() || $("HelpWindow").open) return;
        if (event.key === "F1") this.game._kelvaro_help_topics();
        else if (event.key === "F2") this.game._kelvaro_new_game();
        else return;
        event.preventDefault();
      });
      // Any gesture on the page lets the browser start audio.
      const unlock = () => this.audio.unlock();
      document.addEventListener("pointerdown", unlock, { capture: true });
      document.addEventListener("keydown", unlock, { capture: true });
    }

    // The box's close event comes as a task of its own, after the click that
    // closed it; boxesClosed counts the closes the game has been told of.
    wireDialogs() {
      this.boxesClosed = 0;
      $("InformationBox").addEventListener("close", () => {
        this.game._kelvaro_box_closed();
        this.boxesClosed += 1;
      });
    }
  }

  // The page's word list, when it is served beside the page, replaces the
  // built-in one; it goes where the game looks for it before the game starts.
  // It is asked for while the game's module loads.
  const wordFileBytes = fetch(wordFile, { cache: "no-store" })
    .then((r) => (r.ok ? r.arrayBuffer() : null))
    .catch(() => null);
  function loadWordFile(game) {
    return wordFileBytes.then((bytes) => {
      if (bytes) game.FS.writeFile(wordFile, new Uint8Array(bytes));
    });
  }

  // Two parameters serve the page test: "seed" fixes the random seed as
  // kelvaro-sim's --seed does, and "timer=manual" leaves the ticks to
  // kelvaroPage.tick(), so that a scripted sequence gives a known frame.
  const parameters = new URLSearchParams(location.search);
  const seed = parameters.get("seed");
  const manualTimer = parameters.get("timer") === "manual";

  window.kelvaroReady = createKelvaro().then((game) => {
    const page = new KelvaroPage(game, manualTimer);
    game.kelvaroPage = page;
    game.kelvaroAccessibility = new KelvaroAccessibility();
    window.kelvaroPage = page;
    return loadWordFile(game).then(() => {
      const fixed = seed !== null && /^[0-9]+$/.test(seed) && Number(seed) <= 0xffffffff;
      game._kelvaro_start(fixed ? 1 : 0, fixed ? Number(seed) >>> 0 : 0);
      return page;
    });
  });
})();

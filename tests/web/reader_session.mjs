// A screen reader's session for the page, made for one test and ended with
// it: a private D-Bus session bus, the accessibility bus behind it, and Orca
// with its own settings folder, writing a debug log from which its speech is
// read (tests/e2e/private_orca.py starts it). The X display is the caller's
// (DISPLAY), a private one.
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const busLauncher = "/usr/libexec/at-spi-bus-launcher";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export async function waitFor(what, test, timeoutMs, stepMs = 50) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const result = await test();
    if (result) return result;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(stepMs);
  }
}

export class ReaderSession {
  constructor(scratch) {
    this.dir = path.join(scratch, "reader");
    fs.mkdirSync(path.join(this.dir, "home"), { recursive: true });
    fs.mkdirSync(path.join(this.dir, "runtime"), { recursive: true, mode: 0o700 });
    fs.mkdirSync(path.join(this.dir, "orca"), { recursive: true });
    this.processes = [];
    this.log = path.join(this.dir, "orca-debug.log");
    this.env = {
      PATH: process.env.PATH || "/usr/bin:/bin",
      HOME: path.join(this.dir, "home"),
      XDG_RUNTIME_DIR: path.join(this.dir, "runtime"),
      XDG_CONFIG_HOME: path.join(this.dir, "home", ".config"),
      LANG: "C.UTF-8",
      DISPLAY: process.env.DISPLAY,
      // Settings live in memory, so nothing of the machine's is read or written.
      GSETTINGS_BACKEND: "memory",
      NO_AT_BRIDGE: "0",
      // No speech server is started: Orca's speech is read from its log, and
      // an attempt to start one fails at once instead of waiting.
      SPEECHD_CMD: "/bin/false",
    };
    if (!this.env.DISPLAY) throw new Error("the reader session needs a private X display (DISPLAY)");
  }

  spawn(program, args, name) {
    const out = fs.openSync(path.join(this.dir, name + ".log"), "w");
    const child = spawn(program, args, { env: this.env, stdio: ["ignore", out, out], detached: true });
    fs.closeSync(out);
    this.processes.push(child);
    return child;
  }

  async start() {
    // The session bus prints its address once it listens.
    const bus = spawn("dbus-daemon", ["--session", "--nofork", "--nopidfile", "--print-address=1",
      `--address=unix:path=${path.join(this.dir, "runtime", "bus")}`], { env: this.env, stdio: ["ignore", "pipe", "inherit"], detached: true });
    this.processes.push(bus);
    this.env.DBUS_SESSION_BUS_ADDRESS = await new Promise((resolve, reject) => {
      let text = "";
      bus.stdout.on("data", (chunk) => {
        text += chunk;
        if (text.includes("\n")) resolve(text.split("\n")[0].trim());
      });
      bus.on("exit", () => reject(new Error("the session bus did not start")));
    });
    this.spawn(busLauncher, ["--launch-immediately", "--a11y=1", "--screen-reader=1"], "at-spi");
    await waitFor("the accessibility bus", () => {
      try {
        execFileSync("dbus-send", ["--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
          "org.a11y.Bus.GetAddress"], { env: this.env, stdio: ["ignore", "pipe", "ignore"] });
        return true;
      } catch {
        return false;
      }
    }, 20000, 100);
    // Orca's own launcher allows one Orca a user and kills the others; the
    // desktop's tests start it without either rule, and so does this one.
    this.spawn("/usr/bin/python3", [path.join(path.dirname(fileURLToPath(import.meta.url)), "..", "e2e", "private_orca.py"),
      path.join(this.dir, "orca"), this.log], "orca");
    // Orca has started once it says so in its log.
    await waitFor("Orca to start", () => this.logText().includes("ORCA: Initialized"), 30000, 100);
  }

  logText() {
    try {
      return fs.readFileSync(this.log, "utf8");
    } catch {
      return "";
    }
  }

  // Where the log ends now: speech after this mark is what came after it.
  mark() {
    return this.logText().length;
  }

  // Every utterance Orca has sent to speech since the mark, in order, its
  // white space run together. A log entry holds the text in quotes, which
  // may span lines, then the voice it is spoken in.
  spokenSince(mark) {
    const spoken = [];
    for (const match of this.logText().slice(mark).matchAll(/SPEECH OUTPUT: '([\s\S]*?)'(?: voice=\S+)? ?(?:\[?\{'|\n)/g)) {
      spoken.push(match[1].replace(/\s+/g, " ").trim());
    }
    return spoken;
  }

  stop() {
    for (const child of this.processes.reverse()) {
      try {
        process.kill(-child.pid, "SIGTERM");
      } catch {
        // Already gone.
      }
    }
  }
}

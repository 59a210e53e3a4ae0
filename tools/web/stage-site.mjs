// Lays out the page's static site from the linked module and the page's
// sources. Every file that may be cached for long gets the start of its
// content's SHA-256 in its name, so that a browser never pairs an old loader
// with a new module; only index.html, the service worker, the help file and a
// player's wlist.txt keep their names, and those are the ones to serve as
// "no-cache". The module's data segments, which the optimiser splits at every
// run of zeros, are joined back into one: the same bytes in memory, and a
// module that compresses far better. The loader and the page's scripts are
// minified with terser (Debian's node-terser, found through NODE_PATH) and
// put in one file, and the style loses its comments and spare spaces.
//
// usage: node stage-site.mjs SITE_DIR MODULE_DIR PAGE_DIR HELP_FILE ICON_DIR LICENSE
//        EMSCRIPTEN_COPYRIGHT MUSL_COPYRIGHT APACHE_LICENSE
import crypto from "node:crypto";
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";

import { minifiedStyle } from "./minified-style.mjs";

const [siteDir, moduleDir, pageDir, helpFile, iconDir, license, emscriptenCopyright, muslCopyright, apacheLicense] =
  process.argv.slice(2);
if (!apacheLicense) {
  console.error("usage: node stage-site.mjs SITE_DIR MODULE_DIR PAGE_DIR HELP_FILE ICON_DIR LICENSE " +
    "EMSCRIPTEN_COPYRIGHT MUSL_COPYRIGHT APACHE_LICENSE");
  process.exit(2);
}

// Unsigned and signed LEB128, as the wasm binary format writes its numbers.
function readUnsigned(bytes, at) {
  let value = 0;
  let shift = 0;
  for (;;) {
    const byte = bytes[at++];
    value += (byte & 0x7f) * 2 ** shift;
    shift += 7;
    if (byte < 0x80) return [value, at];
  }
}
function readSigned(bytes, at) {
  let value = 0n;
  let shift = 0n;
  let byte;
  do {
    byte = bytes[at++];
    value |= BigInt(byte & 0x7f) << shift;
    shift += 7n;
  } while (byte & 0x80);
  if (byte & 0x40) value -= 1n << shift;
  return [Number(value), at];
}
function unsigned(value) {
  const out = [];
  do {
    let byte = value & 0x7f;
    value = Math.floor(value / 128);
    if (value !== 0) byte |= 0x80;
    out.push(byte);
  } while (value !== 0);
  return Buffer.from(out);
}
function signed(value) {
  const out = [];
  for (;;) {
    const byte = value & 0x7f;
    value >>= 7;
    if ((value === 0 && (byte & 0x40) === 0) || (value === -1 && (byte & 0x40) !== 0)) {
      out.push(byte);
      return Buffer.from(out);
    }
    out.push(byte | 0x80);
  }
}

// The data section with its active segments of memory 0 joined into one that
// covers them all; the gaps between them are the zeros that memory starts
// with. A section holding any other kind of segment is left as it is.
function joinedDataSection(body) {
  let [count, at] = readUnsigned(body, 0);
  const segments = [];
  for (let i = 0; i < count; ++i) {
    const [kind, afterKind] = readUnsigned(body, at);
    if (kind !== 0 || body[afterKind] !== 0x41) return null;
    const [offset, afterOffset] = readSigned(body, afterKind + 1);
    if (body[afterOffset] !== 0x0b) return null;
    const [size, afterSize] = readUnsigned(body, afterOffset + 1);
    segments.push({ offset, bytes: body.subarray(afterSize, afterSize + size) });
    at = afterSize + size;
  }
  if (segments.length < 2) return null;
  const start = Math.min(...segments.map((s) => s.offset));
  const end = Math.max(...segments.map((s) => s.offset + s.bytes.length));
  const image = Buffer.alloc(end - start);
  for (const s of segments) s.bytes.copy(image, s.offset - start);
  return Buffer.concat([unsigned(1), unsigned(0), Buffer.from([0x41]), signed(start), Buffer.from([0x0b]),
    unsigned(image.length), image]);
}

// The module with its data segments joined. With bulk memory the module also
// has a data count section, which must then count the one segment left.
function joinDataSegments(wasm) {
  const sections = [];
  for (let at = 8; at < wasm.length;) {
    const id = wasm[at];
    const [size, bodyAt] = readUnsigned(wasm, at + 1);
    sections.push({ id, whole: wasm.subarray(at, bodyAt + size), body: wasm.subarray(bodyAt, bodyAt + size) });
    at = bodyAt + size;
  }
  const data = sections.find((s) => s.id === 11);
  const joined = data ? joinedDataSection(data.body) : null;
  if (!joined) return wasm;
  const section = (id, body) => Buffer.concat([Buffer.from([id]), unsigned(body.length), body]);
  return Buffer.concat([wasm.subarray(0, 8), ...sections.map((s) =>
    s.id === 11 ? section(11, joined) : s.id === 12 ? section(12, unsigned(1)) : s.whole)]);
}

// Every script of the page runs almost all of its functions while the game
// starts. The first line asks the browser (Chromium reads it; others ignore
// it as a comment) to compile them all while the file arrives, away from the
// page's thread, rather than each at its first call, on the page's thread,
// where the start waits for it.
const compileAllFunctions = "//# allFunctionsCalledOnLoad\n";

async function minifiedCode(code, name) {
  const { minify } = createRequire(import.meta.url)("terser");
  try {
    return (await minify(code, { ecma: 2020, compress: { passes: 2 }, mangle: true })).code;
  } catch (error) {
    throw new Error(`${name} cannot be minified: ${error.message}`);
  }
}

// The licence notices: the game's own, and those of what the toolchain
// compiles into the module and writes as its loader.
function paragraph(copyright, heading) {
  const lines = copyright.split("\n");
  let start = -1;
  for (let i = 0; i < lines.length; ++i) if (lines[i] === heading) start = i;
  if (start < 0) throw new Error(`no "${heading}" paragraph in ${emscriptenCopyright}`);
  const text = [];
  for (let i = start + 1; i < lines.length && lines[i].startsWith(" "); ++i)
    text.push(lines[i] === " ." ? "" : lines[i].slice(1));
  return text.join("\n");
}
function licenceNotices() {
  const copyright = fs.readFileSync(emscriptenCopyright, "utf8");
  const rule = "\n\n" + "=".repeat(72) + "\n\n";
  return [
    "Kelvaro, and the licence notices of what the page is built from.",
    "Kelvaro\n\n" + fs.readFileSync(license, "utf8").trim(),
    "The loader in kelvaro.*.js and the C library parts of kelvaro.*.wasm are built by Emscripten:\n\n" +
      "Copyright 2010-2022 The Emscripten Authors\n\n" + paragraph(copyright, "License: Expat"),
    "The C library in kelvaro.*.wasm is derived from musl:\n\n" + fs.readFileSync(muslCopyright, "utf8").trim(),
    "The memory allocator in kelvaro.*.wasm is dlmalloc, by Doug Lea, released to the public domain\n" +
      "(https://creativecommons.org/publicdomain/zero/1.0/).",
    "The C++ library (libc++, libc++abi), libunwind and compiler-rt in kelvaro.*.wasm are part of the\n" +
      "LLVM Project, under the Apache License v2.0 with LLVM Exceptions:\n\n" +
      paragraph(copyright, "License: Apache-2.0 with LLVM exception") + "\n\n" +
      fs.readFileSync(apacheLicense, "utf8").trim(),
  ].join(rule) + "\n";
}

const hashed = (name, bytes) => {
  const hash = crypto.createHash("sha256").update(bytes).digest("hex").slice(0, 12);
  const dot = name.indexOf(".");
  return `${name.slice(0, dot)}.${hash}${name.slice(dot)}`;
};

// What goes into the site under a hashed name, by the name the page's sources use.
const files = new Map();
const put = (name, bytes) => files.set(name, { bytes, name: hashed(name, bytes) });
put("kelvaro.wasm", joinDataSegments(fs.readFileSync(path.join(moduleDir, "kelvaro.wasm"))));
// The loader and the page's two scripts go into one file, in the order they
// run: one answer and one compile off the page's thread, and one task that
// runs them, where three files arrived, compiled and ran one after the
// other, with the page's other work, and a frame, in between; the game's
// first scene came 1.5 ms sooner. Each is minified on its own and keeps its
// own strict mode, which the page's scripts set inside their functions.
const scripts = [path.join(moduleDir, "kelvaro.js"), path.join(pageDir, "kelvaro-a11y.js"), path.join(pageDir, "kelvaro-page.js")];
const parts = await Promise.all(scripts.map((file) => minifiedCode(fs.readFileSync(file, "utf8"), path.basename(file))));
put("kelvaro.js", Buffer.from(compileAllFunctions + parts.join(";\n") + "\n"));
put("kelvaro.css", Buffer.from(minifiedStyle(fs.readFileSync(path.join(pageDir, "kelvaro.css"), "utf8"))));
put("LICENSES.txt", Buffer.from(licenceNotices()));
for (const size of [32, 192, 512])
  put(`kelvaro-${size}.png`, fs.readFileSync(path.join(iconDir, `${size}x${size}`, "apps", "kelvaro.png")));
put("kelvaro.webmanifest", Buffer.from(JSON.stringify({
  name: "Kelvaro",
  short_name: "Kelvaro",
  description: "A word-guessing game: find the Magic Word before the dragon escapes.",
  start_url: "./index.html",
  scope: "./",
  display: "standalone",
  background_color: "#808080",
  theme_color: "#000080",
  icons: [192, 512].map((size) => ({ src: files.get(`kelvaro-${size}.png`).name, sizes: `${size}x${size}`, type: "image/png" })),
}, null, 2) + "\n"));

// index.html names the files as the sources do; each such name becomes the hashed one.
let index = fs.readFileSync(path.join(pageDir, "index.html"), "utf8");
for (const [source, { name }] of files) {
  const quoted = `"${source}"`;
  // The largest icon is named only by the manifest.
  if (source === "kelvaro-512.png") continue;
  if (!index.includes(quoted)) throw new Error(`index.html does not name ${source}`);
  index = index.split(quoted).join(`"${name}"`);
}

// The service worker keeps every file of this build for offline play; its
// cache is named after the build, so an update replaces the old one whole.
const cached = ["./", "index.html", "Kelvaro.HLP", ...[...files.values()].map((f) => f.name)];
const version = crypto.createHash("sha256").update(cached.join("\n")).digest("hex").slice(0, 12);
const worker = fs.readFileSync(path.join(pageDir, "sw.js"), "utf8")
  .replace("@SITE_VERSION@", version)
  .replace('"@SITE_FILES@"', JSON.stringify(cached));

// The site's folder holds only this build (and a wlist.txt a player put there).
fs.mkdirSync(siteDir, { recursive: true });
for (const old of fs.readdirSync(siteDir)) if (old !== "wlist.txt") fs.rmSync(path.join(siteDir, old), { recursive: true });
for (const { bytes, name } of files.values()) fs.writeFileSync(path.join(siteDir, name), bytes);
fs.copyFileSync(helpFile, path.join(siteDir, "Kelvaro.HLP"));
fs.writeFileSync(path.join(siteDir, "sw.js"), worker);
fs.writeFileSync(path.join(siteDir, "index.html"), index);

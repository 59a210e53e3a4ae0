// The page's style as stage-site.mjs serves it: without its comments and the
// spaces that mean nothing (around braces and semicolons, after commas, and
// runs of them). Quoted strings (the icons' data URLs, the font names) are kept
// as they are. It has a module of its own so that its test loads it without
// laying out a site (tests/web/minified_style_test.mjs).
export function minifiedStyle(css) {
  const squeezed = (text) => text.replace(/\s+/g, " ").replace(/ ?([{};]) ?/g, "$1").replace(/, /g, ",");
  const token = /\/\*[\s\S]*?\*\/|"(?:[^"\\\n]|\\.)*"|'(?:[^'\\\n]|\\.)*'/g;
  let out = "";
  let plain = "";
  let at = 0;
  for (const match of css.matchAll(token)) {
    plain += css.slice(at, match.index);
    at = match.index + match[0].length;
    if (match[0].startsWith("/*")) {
      plain += " ";
    } else {
      out += squeezed(plain) + match[0];
      plain = "";
    }
  }
  return (out + squeezed(plain + css.slice(at))).trim() + "\n";
}

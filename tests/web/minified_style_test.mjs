// The style's minifier (tools/web/minified-style.mjs): what it drops and what
// it must leave as it is. The space after a colon stays: it is not one that it
// takes out. Run by node alone: `node minified_style_test.mjs`.
import assert from "node:assert/strict";
import test from "node:test";

import { minifiedStyle } from "../../tools/web/minified-style.mjs";

test("spaces around braces and semicolons, after commas, and runs of them go", () => {
  assert.equal(minifiedStyle("a ,  b {\n  color : red ;\n  margin: 0 1px;\n}\n"), "a ,b{color : red;margin: 0 1px;}\n");
});

test("a quoted string keeps its comma-space, brace and semicolon", () => {
  const cases = [
    ['a { font-family: "Sans, Serif {x}; y", serif; }', 'a{font-family: "Sans, Serif {x}; y",serif;}'],
    ["a { content: 'it, { } ; /* no comment */'; }", "a{content: 'it, { } ; /* no comment */';}"],
    ['a { content: "a \\" , {"; }', 'a{content: "a \\" , {";}'],
  ];
  for (const [css, expected] of cases) assert.equal(minifiedStyle(css), expected + "\n", css);
});

test("a comment goes, inside a rule too, and still parts the words beside it", () => {
  const cases = [
    ["/* head */ a { color: red; }", "a{color: red;}"],
    ["a { color: red; /* why, {and} */ margin: 0; }", "a{color: red;margin: 0;}"],
    ["a { margin: 0/* gap */1px; }", "a{margin: 0 1px;}"],
    ['a { /* "not a string */ content: "x, y"; }', 'a{content: "x, y";}'],
  ];
  for (const [css, expected] of cases) assert.equal(minifiedStyle(css), expected + "\n", css);
});

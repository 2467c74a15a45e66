// The static studio's text layout against the cairo host's, glyph for glyph:
// for texts in every script the studio offers, the same faces, glyphs,
// advances, offsets, bidi levels and visual order, and the same line starts
// and baselines, as pathtest_glyphs prints from the server's Pango.

import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { readFile } from "node:fs/promises";
import { basename } from "node:path";
import { test } from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";
import assert from "node:assert/strict";
import { parseArgs } from "node:util";

const { values: args } = parseArgs({ options: { site: { type: "string" }, glyphs: { type: "string" } } });
const site = pathToFileURL(args.site + "/");
const { FontShelf } = await import(new URL("text.js", site));
const read = async (url) => (await readFile(fileURLToPath(url))).buffer;
const shelf = new FontShelf(JSON.parse(readFileSync(new URL("fonts.json", site), "utf8")), site, read);

// HarfBuzz scales a face's units to Pango's in one step where Pango's
// HarfBuzz may round twice: an advance or a line's metric may differ by one
// unit of 1/1024, a line's start by one per glyph before it.
const unit = 1;

const cases = [
  ["Latin with kerning", "AVATAR Wolf, Tæ", "Sans Bold 72"],
  ["Latin in every style", "Envelope fi", "Serif Bold Italic 40"],
  ["Latin italic", "Quick jumps", "Sans Italic 30"],
  ["Cyrillic", "Привет, мир", "Serif 40"],
  ["Greek", "Καλημέρα κόσμε", "Sans Bold 40"],
  ["Arabic joined, right to left", "تخفيضات", "Sans Bold 72"],
  ["Arabic with digits", "تخفيضات 20%", "Sans 40"],
  ["Arabic in a serif face falls back to the sans", "مرحبا بالعالم", "Serif Italic 40"],
  ["Hebrew with marks", "שָׁלוֹם עולם", "Sans 40"],
  ["Devanagari conjuncts", "नमस्ते दुनिया क्षत्रिय", "Sans 40"],
  ["Devanagari in its own face", "हिन्दी", "Lohit Devanagari 40"],
  ["Chinese across pieces", "你好，世界！爱", "Sans 40"],
  ["Japanese kana and kanji", "カタカナとひらがな、漢字", "Serif 40"],
  ["Korean", "한국어 텍스트", "Sans Bold 40"],
  ["CJK face with Latin", "中文 and Latin", "WenQuanYi Micro Hei 30"],
  ["Mixed directions on one line", "Sale تخفيضات now 50%", "Serif 30"],
  ["Right-to-left paragraph with Latin inside", "מבצע SALE היום", "Sans 30"],
  ["Lines aligned in the middle", "SUMMER\nSALE\nتخفيضات", "Sans Bold 72", "center"],
  ["Lines aligned right, one right to left", "Far away\nשלום\nand long ago", "Serif Bold 50", "right"],
  ["Lines aligned left with an empty one", "one\n\nنص عربي", "Sans 20", "left"],
  ["Many scripts on one line", "Aα Бб אב عر नम 中 가", "Sans 24"],
];

const native = JSON.parse(execFileSync(args.glyphs, {
  input: JSON.stringify(cases.map(([, text, font, align]) => ({ text, font, align: align ?? "left" }))),
}).toString());

// A UTF-16 index into one line of text as the UTF-8 byte of the whole text.
function byteOffsets(text) {
  const encoder = new TextEncoder();
  let lineStart = 0;
  return text.split("\n").map((line) => {
    const offsets = [];
    let byte = lineStart;
    for (let i = 0; i < line.length; i += 1) {
      offsets[i] = byte;
      const code = line.codePointAt(i);
      if (code > 0xffff) {
        offsets[i + 1] = byte;
        i += 1;
      }
      byte += encoder.encode(String.fromCodePoint(code)).length;
    }
    lineStart = byte + 1;
    return offsets;
  });
}

const near = (a, b, within) => Math.abs(a - b) <= within;

cases.forEach(([name, text, font, align = "left"], k) => {
  test(`${name}: ${JSON.stringify(text)} in ${font}, ${align}, is laid out as the server lays it out`, async () => {
    const { lines } = await shelf.layout(text, font, align);
    const theirs = native[k];
    const bytes = byteOffsets(text);
    assert.equal(lines.length, theirs.length, "lines");
    lines.forEach((line, i) => {
      const where = `line ${i + 1}`;
      const them = theirs[i];
      const summary = (runs, file, cluster) => runs.map((r) =>
        `${file(r)}@${r.level}: ` + r.glyphs.map((g) => `${g.id ?? g[0]}/${cluster(g)}`).join(" ")).join(" | ");
      const ours = summary(line.runs, (r) => r.file, (g) => bytes[i][g.cluster]);
      const server = summary(them.runs, (r) => basename(r.file).replace(/\.tt[fc]$/, ""), (g) => g[4]);
      assert.equal(ours, server, `${where}: faces, levels, glyphs and clusters in visual order`);
      const glyphs = line.runs.flatMap((r) => r.glyphs);
      const serverGlyphs = them.runs.flatMap((r) => r.glyphs);
      glyphs.forEach((g, n) => {
        const [, advance, xOffset, yOffset] = serverGlyphs[n];
        assert.ok(near(g.advance, advance, unit) && near(g.xOffset, xOffset, unit) && near(-g.yOffset, yOffset, unit),
          `${where}, glyph ${n}: advance ${g.advance}, offset ${g.xOffset}, ${-g.yOffset}; ` +
          `the server's ${advance}, ${xOffset}, ${yOffset}`);
      });
      assert.ok(near(line.baseline, them.baseline, unit * (i + 1) * 2),
        `${where}: baseline ${line.baseline}, the server's ${them.baseline}`);
      assert.ok(near(line.x, them.x, unit * (glyphs.length + 1)), `${where}: starts at ${line.x}, the server's line at ${them.x}`);
    });
  });
});

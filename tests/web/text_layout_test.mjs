// The static studio's text layout against the cairo host's, glyph for glyph:
// for texts in every script the studio offers, the same faces, glyphs,
// advances, offsets, bidi levels and visual order, and the same line starts
// and baselines, to the last of Pango's units, as pathtest_glyphs prints
// them from the server's Pango.

import { execFileSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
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

const cases = [
  ["Latin with kerning", "AVATAR Wolf, Tæ", "Sans Bold 72"],
  ["Latin in every style", "Envelope fi", "Serif Bold Italic 40"],
  ["Latin italic", "Quick jumps", "Sans Italic 30"],
  ["Style words in any order, oblique for italic", "Oblique", "Serif Oblique 30"],
  ["Style words in any order", "Italic Bold", "Sans Italic Bold 30"],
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
  ["Arabic ligatures and vowel marks", "لا إله السَّلَامُ عَلَيْكُم", "Sans Bold 40"],
  ["Brackets mirrored in a right-to-left paragraph", "שלום (עולם) [1-2]", "Serif 40"],
  ["Brackets taking the script of the text before them", "abc (שלום) def [שלום (x] y) z", "Serif 40"],
  ["Blanks before a change of face take the face after them", "שלום  .עולם ,שלום", "Serif 40"],
  ["Spaces around a right-to-left line", "  مرحبا  ", "Sans 30", "right"],
  ["Devanagari reph and vowel signs", "धर्म कार्य प्रेम", "Serif Bold 40"],
  ["A line of blanks between lines", "A\n   \nB", "Sans 30", "center"],
  ["Persian with a zero-width non-joiner", "می\u200cخواهم", "Serif 40"],
  ["Devanagari with a zero-width joiner", "क्\u200dष १२", "Sans 40"],
  ["A variation selector", "a\ufe0fb", "Serif 40"],
  ["Every paragraph break Pango knows", "Windows\r\nold Mac\rparagraph\u2029end", "Sans 30"],
];

const native = JSON.parse(execFileSync(args.glyphs, {
  input: JSON.stringify(cases.map(([, text, font, align]) => ({ text, font, align: align ?? "left" }))),
}).toString());

// A UTF-16 index into one line of text as the UTF-8 byte of the whole text.
function byteOffsets(text) {
  const encoder = new TextEncoder();
  const parts = text.split(/(\r\n|[\n\r\u2029])/);
  let lineStart = 0;
  const lines = [];
  for (let p = 0; p < parts.length; p += 2) {
    const offsets = [];
    let byte = lineStart;
    for (let i = 0; i < parts[p].length; i += 1) {
      offsets[i] = byte;
      const code = parts[p].codePointAt(i);
      if (code > 0xffff) {
        offsets[i + 1] = byte;
        i += 1;
      }
      byte += encoder.encode(String.fromCodePoint(code)).length;
    }
    lineStart = byte + encoder.encode(parts[p + 1] ?? "").length;
    lines.push(offsets);
  }
  return lines;
}

cases.forEach(([name, text, font, align = "left"], k) => {
  test(`${name}: ${JSON.stringify(text)} in ${font}, ${align}, is laid out as the server lays it out`, async () => {
    const { lines } = await shelf.layout(text, font, align);
    const bytes = byteOffsets(text);
    // Each line as the server's program prints it.
    const ours = lines.map((line, i) => ({
      x: line.x, baseline: line.baseline,
      runs: line.runs.map((run) => ({ face: run.file, level: run.level,
        glyphs: run.glyphs.map((g) => [g.id, g.advance, g.xOffset, 0 - g.yOffset || 0, bytes[i][g.cluster]]) })),
    }));
    const server = native[k].map((line) => ({
      x: line.x, baseline: line.baseline,
      runs: line.runs.map((run) => ({ face: basename(run.file).replace(/\.tt[fc]$/, ""), level: run.level,
        glyphs: run.glyphs })),
    }));
    assert.deepEqual(ours, server, "lines: start, baseline, and runs of face, bidi level and glyphs " +
      "[id, advance, x offset, y offset, cluster] in visual order, in 1/1024 of a unit");
  });
});

test("a piece of a face that could not be fetched is asked for again the next time", async () => {
  let offline = true;
  const flaky = new FontShelf(JSON.parse(readFileSync(new URL("fonts.json", site), "utf8")), site,
    async (url) => {
      if (offline) throw new Error(`${url}: offline`);
      return read(url);
    });
  await assert.rejects(flaky.outlines("A", "Sans 20", 0, 0), /offline/);
  offline = false;
  const { elements } = await flaky.outlines("A", "Sans 20", 0, 0);
  assert.ok(elements.length > 0, "no outlines once the piece could be fetched");
});

test("every piece fonts.json names is in the site, and every face's fallbacks are shipped faces", () => {
  const { faces, files } = JSON.parse(readFileSync(new URL("fonts.json", site), "utf8"));
  const absent = Object.values(files).flatMap((f) => f.pieces.map((p) => p.file))
    .filter((file) => !existsSync(fileURLToPath(new URL(file, site))));
  assert.deepEqual(absent, [], "pieces the site lacks");
  const unknown = faces.flatMap((f) => f.fallbacks.filter((file) => !(file in files)));
  assert.deepEqual(unknown, [], "fallbacks that are no shipped face");
});

// Lines of text as SVG path data, y downward, set glyph by glyph in a font
// file with opentype.js, for tests that hand the same outlines to the
// native preview (as an artwork file) and to the module.
//   node outlines.mjs FONT_FILE ARTWORK_FILE LINE...
// prints the path data and writes it as an artwork file.

import { readFileSync, writeFileSync } from "node:fs";
import { argv } from "node:process";
import { fileURLToPath } from "node:url";

import opentype from "opentype.js";

export function outlines(fontFile, lines, size = 72) {
  const font = opentype.parse(readFileSync(fontFile).buffer);
  return lines.map((line, row) => {
    let x = 0;
    return [...line].map((c) => {
      const glyph = font.charToGlyph(c);
      const d = glyph.getPath(x, size * (row + 1), size).toPathData(3);
      x += (glyph.advanceWidth * size) / font.unitsPerEm;
      return d;
    }).join("");
  }).join("");
}

// An artwork file of the path data, for the preview's --svg-in.
export function artwork(d) {
  return `<svg xmlns="http://www.w3.org/2000/svg" width="1400" height="300"><path d="${d}"/></svg>`;
}

if (argv[1] === fileURLToPath(import.meta.url)) {
  const d = outlines(argv[2], argv.slice(4));
  writeFileSync(argv[3], artwork(d));
  process.stdout.write(d);
}

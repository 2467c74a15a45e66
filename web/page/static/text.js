// Text outlines as a host path, in the page: the shipped fonts read with
// opentype.js, glyphs laid out along each line with the font's advances and
// kerning, every quadratic segment turned into the cubic that draws it. As
// the cairo host lays text out, the layout box hangs from (x, y) in a user
// space whose y grows upward, and a font's size is in points at 96 to the
// inch.

import { parse } from "./vendor/opentype.min.mjs";

const styleWords = ["Bold Italic", "Bold", "Italic", "Regular"];
const unitsPerPoint = 96 / 72;

// "Sans Bold 72" as { family, style, size }.
export function readFontDescription(description) {
  let rest = description.trim();
  let size = 12;
  const sized = rest.match(/^(.*?)\s*(\d+(?:\.\d+)?)$/);
  if (sized) {
    rest = sized[1];
    size = Number(sized[2]);
  }
  let style = "Regular";
  for (const word of styleWords) {
    if (rest === word || rest.endsWith(" " + word)) {
      style = word;
      rest = rest.slice(0, rest.length - word.length).trim();
      break;
    }
  }
  return { family: rest, style, size };
}

// The shipped faces, loaded when first asked for. faces: [{ family, style,
// file }], the first the face of last resort.
export class FontShelf {
  constructor(faces, baseUrl) {
    this.faces = faces;
    this.baseUrl = baseUrl;
    this.loaded = new Map();
  }

  families() {
    return [...new Set(this.faces.map((f) => f.family))];
  }

  async font(face) {
    if (!this.loaded.has(face.file)) {
      this.loaded.set(face.file, (async () => {
        const response = await fetch(new URL(face.file, this.baseUrl));
        if (!response.ok) throw new Error(`${face.file}: the font could not be fetched (${response.status})`);
        return parse(await response.arrayBuffer());
      })());
    }
    return this.loaded.get(face.file);
  }

  // The face for a description, and what differs from what was asked.
  choose(description) {
    const asked = readFontDescription(description);
    const family = this.faces.filter((f) => f.family.toLowerCase() === asked.family.toLowerCase());
    const notes = [];
    let face = family.find((f) => f.style === asked.style);
    if (!face && family.length) {
      face = family.find((f) => f.style === "Regular") ?? family[0];
      notes.push(`the studio ships no ${asked.style} face of '${face.family}'; the text is drawn in ${face.style}`);
    }
    if (!face) {
      face = this.faces.find((f) => f.style === asked.style) ?? this.faces[0];
      if (asked.family !== "")
        notes.push(`the font family '${asked.family}' is not shipped; the text is drawn in '${face.family}' instead`);
    }
    return { face, size: asked.size, notes };
  }

  // { elements, fontWarnings, glyphWarnings }: the outlines of the text, each line below the
  // last and aligned ("left", "center" or "right") within the widest, as the
  // server's layout aligns them; characters that no shipped face has are
  // drawn as the face's box.
  async outlines(text, description, x, y, align = "left") {
    const { face, size, notes } = this.choose(description);
    const font = await this.font(face);
    const others = this.faces.filter((f) => f !== face);
    const scale = (size * unitsPerPoint) / font.unitsPerEm;
    const ascent = font.tables.hhea.ascender * scale;
    const lineHeight = (font.tables.hhea.ascender - font.tables.hhea.descender + font.tables.hhea.lineGap) * scale;
    const elements = [];
    const missing = new Set();
    const lines = text.split("\n");
    const spans = [];  // each line's first element and width
    for (let i = 0; i < lines.length; i += 1) {
      let pen = x;
      const first = elements.length;
      const baseline = y - ascent - i * lineHeight;
      let previous = null;
      for (const character of lines[i]) {
        let glyph = font.charToGlyph(character);
        let glyphFont = font;
        if (glyph.index === 0) {
          const fallback = await this.fallback(character, others);
          if (fallback) [glyph, glyphFont] = fallback;
          else missing.add(character);
        }
        const glyphScale = (size * unitsPerPoint) / glyphFont.unitsPerEm;
        if (previous && glyphFont === font) pen += font.getKerningValue(previous, glyph) * scale;
        appendGlyph(elements, glyph.path.commands, pen, baseline, glyphScale);
        pen += glyph.advanceWidth * glyphScale;
        previous = glyphFont === font ? glyph : null;
      }
      spans.push({ first, width: pen - x });
    }
    const widest = Math.max(0, ...spans.map((span) => span.width));
    const share = align === "center" ? 0.5 : align === "right" ? 1 : 0;
    spans.forEach((span, i) => {
      const shift = share * (widest - span.width);
      const end = i + 1 < spans.length ? spans[i + 1].first : elements.length;
      if (shift) for (let k = span.first; k < end; k += 1) elements[k].x += shift;
    });
    const glyphWarnings = [];
    if (missing.size)
      glyphWarnings.push(`no shipped font has a glyph for ${[...missing].map((c) => `'${c}'`).join(", ")}; ` +
        (missing.size === 1 ? "it is drawn as a box" : "they are drawn as boxes"));
    return { elements, fontWarnings: notes, glyphWarnings };
  }

  async fallback(character, faces) {
    for (const face of faces) {
      const font = await this.font(face);
      const glyph = font.charToGlyph(character);
      if (glyph.index !== 0) return [glyph, font];
    }
    return null;
  }
}

// A glyph's contours as elements: moves, lines, cubic curves (a quadratic
// one's control point q from p0 to p becomes p0 + 2/3 (q - p0) and
// p + 2/3 (q - p)) and closes that carry the contour's start.
function appendGlyph(out, commands, originX, originY, scale) {
  const X = (v) => originX + v * scale;
  const Y = (v) => originY + v * scale;
  let x = 0, y = 0, startX = 0, startY = 0;
  for (const c of commands) {
    switch (c.type) {
      case "M":
        out.push({ cmd: "m", x: X(c.x), y: Y(c.y) });
        [x, y, startX, startY] = [c.x, c.y, c.x, c.y];
        break;
      case "L":
        out.push({ cmd: "l", x: X(c.x), y: Y(c.y) });
        [x, y] = [c.x, c.y];
        break;
      case "Q":
        out.push({ cmd: "1", x: X(x + (2 / 3) * (c.x1 - x)), y: Y(y + (2 / 3) * (c.y1 - y)) },
          { cmd: "2", x: X(c.x + (2 / 3) * (c.x1 - c.x)), y: Y(c.y + (2 / 3) * (c.y1 - c.y)) },
          { cmd: "c", x: X(c.x), y: Y(c.y) });
        [x, y] = [c.x, c.y];
        break;
      case "C":
        out.push({ cmd: "1", x: X(c.x1), y: Y(c.y1) }, { cmd: "2", x: X(c.x2), y: Y(c.y2) },
          { cmd: "c", x: X(c.x), y: Y(c.y) });
        [x, y] = [c.x, c.y];
        break;
      case "Z":
        out.push({ cmd: "h", x: X(startX), y: Y(startY) });
        [x, y] = [startX, startY];
        break;
    }
  }
}

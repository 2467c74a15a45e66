// Text outlines as a host path, in the page, laid out as the server's Pango
// lays them out: each line split into runs of one bidi level, one script and
// one face (the first face of the font's fallbacks that has the character,
// in the order fontconfig gives the server), the runs shaped with HarfBuzz
// at the scale Pango shapes at, put in visual order, and the lines stacked
// and aligned as Pango stacks and aligns them. As the cairo host lays text
// out, the layout box hangs from (x, y) in a user space whose y grows
// upward, and a font's size is in points at 96 to the inch.

import * as hb from "./vendor/harfbuzzjs/index.mjs";
import bidiFactory from "./vendor/bidi-js/bidi.min.mjs";

const bidi = bidiFactory();
const unitsPerPoint = 96 / 72;
// Pango's unit: positions and advances are whole 1024ths of a user unit.
const pangoScale = 1024;

// "Sans Bold 72" as { family, style, size }: the words after the family
// name, in any order, as Pango reads them, oblique standing for italic.
export function readFontDescription(description) {
  let rest = description.trim();
  let size = 12;
  const sized = rest.match(/^(.*?)\s*(\d+(?:\.\d+)?)$/);
  if (sized) {
    rest = sized[1];
    size = Number(sized[2]);
  }
  let bold = false, italic = false, word;
  while ((word = rest.match(/(?:^|\s)(Bold|Italic|Oblique|Regular|Normal)$/i))) {
    bold ||= /^bold$/i.test(word[1]);
    italic ||= /^(italic|oblique)$/i.test(word[1]);
    rest = rest.slice(0, rest.length - word[0].length).trim();
  }
  const style = bold && italic ? "Bold Italic" : bold ? "Bold" : italic ? "Italic" : "Regular";
  return { family: rest, style, size };
}

// Whether code lies in one of the sorted [first, last] ranges.
function covers(ranges, code) {
  let low = 0, high = ranges.length - 1;
  while (low <= high) {
    const middle = (low + high) >> 1;
    if (code < ranges[middle][0]) high = middle - 1;
    else if (code > ranges[middle][1]) low = middle + 1;
    else return true;
  }
  return false;
}

// Characters that are not drawn, and the glyph Pango sets them as, which
// has no outline.
const ignorable = /\p{Default_Ignorable_Code_Point}/u;
const emptyGlyph = 0x0fffffff;

// What ends a paragraph, as Pango breaks them.
const paragraphBreak = /\r\n|[\n\r\u2029]/;

// Blanks, which choose no face of their own, as Pango's itemizer treats them
// (spaces, separators, controls, format characters but the visible ones of
// the Arabic block, variation selectors).
const blank = /[\p{Zs}\p{Zl}\p{Zp}\p{Cc}\p{Cf}\uFE00-\uFE0F\u{E0100}-\u{E01EF}]/u;
const visibleFormat = /[\u0600-\u06FF]/u;

// Scripts by their ISO 15924 codes, as HarfBuzz takes them; Common and
// Inherited characters take the script of the run they stand in.
const scriptCodes = ["Latn", "Grek", "Cyrl", "Armn", "Hebr", "Arab", "Syrc", "Thaa", "Deva", "Beng", "Guru", "Gujr",
  "Orya", "Taml", "Telu", "Knda", "Mlym", "Sinh", "Thai", "Laoo", "Tibt", "Mymr", "Geor", "Hang", "Ethi", "Cher",
  "Khmr", "Mong", "Hira", "Kana", "Bopo", "Hani", "Yiii", "Nkoo", "Tfng"];
const scriptPatterns = scriptCodes.map((code) => [code, new RegExp(`\\p{sc=${code}}`, "u")]);
const scriptCache = new Map();
function scriptOf(character) {
  let code = scriptCache.get(character);
  if (code === undefined) {
    code = scriptPatterns.find(([, pattern]) => pattern.test(character))?.[0] ?? "Zyyy";
    scriptCache.set(character, code);
  }
  return code;
}

async function fetchBytes(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: the font could not be fetched (${response.status})`);
  return response.arrayBuffer();
}

// The shipped faces, their pieces fetched when a text first needs them.
// shelf: fonts.json, { faces: [{ family, style, file, fallbacks }], files: {
// file: { coverage, pieces: [{ file, ranges }] } } }, the first face the one
// of last resort; read(url) gives a file's bytes.
export class FontShelf {
  constructor(shelf, baseUrl, read = fetchBytes) {
    this.faces = shelf.faces;
    this.files = shelf.files;
    this.baseUrl = baseUrl;
    this.read = read;
    this.loaded = new Map();
    this.glyphs = new Map();
    // HarfBuzz's objects live in its module's memory until collected, so
    // one buffer serves every run, and fonts are kept at one scale only.
    this.buffer = new hb.Buffer();
    this.scale = 0;
    this.sized = new Map();
  }

  families() {
    return [...new Set(this.faces.map((f) => f.family))];
  }

  // A piece as a HarfBuzz face, fetched once; one that failed to come is
  // asked for again the next time.
  piece(piece) {
    if (!this.loaded.has(piece.file)) {
      const loading = (async () => {
        const face = new hb.Face(new hb.Blob(await this.read(new URL(piece.file, this.baseUrl))));
        return { face, outlines: new hb.Font(face), upem: face.upem };
      })();
      loading.catch(() => this.loaded.delete(piece.file));
      this.loaded.set(piece.file, loading);
    }
    return this.loaded.get(piece.file);
  }

  // A piece's face as a HarfBuzz font at a scale, in Pango units.
  async sizedFont(piece, scale) {
    const { face } = await this.piece(piece);
    if (scale !== this.scale) {
      this.sized.clear();
      this.scale = scale;
    }
    let font = this.sized.get(piece.file);
    if (!font) {
      font = new hb.Font(face);
      font.setScale(scale, scale);
      this.sized.set(piece.file, font);
    }
    return font;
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
      face = this.faces.find((f) => f.family === this.faces[0].family && f.style === asked.style) ?? this.faces[0];
      if (asked.family !== "")
        notes.push(`the font family '${asked.family}' is not shipped; the text is drawn in '${face.family}' instead`);
    }
    return { face, size: asked.size, notes };
  }

  // The text laid out: { lines: [{ x, baseline, runs: [{ file, level,
  // glyphs: [{ id, advance, xOffset, yOffset, cluster, piece }] }] }],
  // missing, notes }, lengths in Pango units (y offsets upward, as HarfBuzz
  // gives them), clusters as indices into the line, lines in the order of
  // the text, runs and glyphs in visual order; missing holds the characters
  // no shipped face has.
  async layout(text, description, align = "left") {
    const { face, size, notes } = this.choose(description);
    const scale = Math.round(size * unitsPerPoint * pangoScale);
    const missing = new Set();
    const lines = [];
    let direction = "ltr";
    for (const paragraph of text.split(paragraphBreak)) {
      const levels = bidi.getEmbeddingLevels(paragraph, strongDirection(paragraph) ?? direction);
      direction = levels.paragraphs[0]?.level % 2 ? "rtl" : "ltr";
      const items = this.itemize(paragraph, levels.levels, face, missing);
      const runs = [];
      for (const item of items) runs.push(await this.shape(paragraph, item, scale));
      // Any piece of a face has its metrics: those already fetched serve.
      const pieces = runs.map((r) => r.glyphs[0]?.piece ?? this.files[r.file].pieces[0]);
      const metrics = await this.lineMetrics(pieces.length ? pieces : [this.files[face.file].pieces[0]], scale);
      lines.push({ runs: reorder(runs), direction, width: runs.reduce((w, r) => w + r.width, 0), ...metrics });
    }
    const widest = Math.max(0, ...lines.map((line) => line.width));
    let top = 0;
    for (const line of lines) {
      // Pango sets a right-to-left paragraph from the other side.
      const side = align === "center" || line.direction === "ltr" ? align : align === "left" ? "right" : "left";
      line.x = side === "right" ? widest - line.width : side === "center" ? Math.floor((widest - line.width) / 2) : 0;
      line.baseline = top + line.ascent;
      top += line.ascent + line.descent;
    }
    return { lines, missing, notes };
  }

  // The paragraph's runs: [{ start, end, level, script, file }], in the
  // order of the text, each run the characters from start to end (UTF-16
  // indices) of one level, script and face.
  itemize(paragraph, levels, face, missing) {
    const characters = [];
    for (let i = 0; i < paragraph.length;) {
      const code = paragraph.codePointAt(i);
      const character = String.fromCodePoint(code);
      characters.push({ start: i, end: i + character.length, code, character, level: levels[i],
        script: scriptOf(character) });
      i += character.length;
    }
    // Common and inherited characters take the script before them (those
    // before the first of a script, that one), a closing bracket the
    // script of the bracket it closes, as Pango's script iterator has it.
    let script = characters.find((c) => c.script !== "Zyyy")?.script ?? "Zyyy";
    const open = [];
    for (const c of characters) {
      if (c.script !== "Zyyy") {
        script = c.script;
        continue;
      }
      const closing = bidi.openingToClosingBracket(c.character);
      const k = closing ? -1 : open.findLastIndex((o) => o.closing === c.character);
      if (closing) open.push({ closing, script });
      else if (k >= 0) {
        script = open[k].script;
        open.length = k;
      }
      c.script = script;
    }
    // Blanks take the face of the character after them in their run, or,
    // at the run's end, the face before them; a run of nothing but blanks
    // the first face that has them.
    const firstWith = (code) => face.fallbacks.find((f) => covers(this.files[f].coverage, code));
    const runs = [];
    let run = null, blanks = [];
    const endRun = () => {
      if (!blanks.length) return;
      run.file ??= firstWith(blanks[0].code) ?? face.file;
      run.end = blanks.at(-1).end;
      blanks = [];
    };
    for (const c of characters) {
      if (!run || run.level !== c.level || run.script !== c.script) {
        if (run) endRun();
        run = { start: c.start, end: c.start, level: c.level, script: c.script, file: null };
        runs.push(run);
      }
      if (blank.test(c.character) && !visibleFormat.test(c.character)) {
        blanks.push(c);
        continue;
      }
      const file = firstWith(c.code);
      if (!file) missing.add(c.character);
      const chosen = file ?? face.file;
      if (run.file !== null && run.file !== chosen) {
        const start = blanks.length ? blanks[0].start : c.start;
        run = { start, end: start, level: c.level, script: c.script, file: chosen };
        runs.push(run);
      }
      run.file = chosen;
      run.end = c.end;
      blanks = [];
    }
    if (run) endRun();
    return runs;
  }

  // One run shaped: { file, level, width, glyphs }. The run is shaped piece
  // by piece, each piece taking as many of its characters as it holds, with
  // the whole paragraph as the context HarfBuzz sees around it.
  async shape(paragraph, run, scale) {
    const pieces = this.files[run.file].pieces;
    const segments = [];
    for (let i = run.start; i < run.end;) {
      const code = paragraph.codePointAt(i);
      const piece = pieces.find((p) => covers(p.ranges, code)) ?? pieces[0];
      let end = i + (code > 0xffff ? 2 : 1);
      while (end < run.end && covers(piece.ranges, paragraph.codePointAt(end)))
        end += paragraph.codePointAt(end) > 0xffff ? 2 : 1;
      segments.push({ piece, start: i, end });
      i = end;
    }
    const rtl = run.level % 2 === 1;
    const glyphs = [];
    for (const segment of rtl ? segments.reverse() : segments) {
      const font = await this.sizedFont(segment.piece, scale);
      const buffer = this.buffer;
      buffer.reset();
      buffer.addText(paragraph, segment.start, segment.end - segment.start);
      buffer.setDirection(rtl ? hb.Direction.RTL : hb.Direction.LTR);
      buffer.setScript(run.script);
      buffer.guessSegmentProperties();
      // Pango reports clusters at this level: marks keep clusters of their own.
      buffer.setClusterLevel(hb.ClusterLevel.MONOTONE_CHARACTERS);
      hb.shape(font, buffer);
      const positions = buffer.getGlyphPositions();
      const space = font.nominalGlyph(0x20);
      buffer.getGlyphInfos().forEach((info, k) => {
        // HarfBuzz sets a character that is not to be seen (a joiner, a
        // variation selector) as a space of no width, Pango as its empty
        // glyph.
        const hidden = info.codepoint === space && positions[k].xAdvance === 0 &&
          ignorable.test(String.fromCodePoint(paragraph.codePointAt(info.cluster)));
        glyphs.push({ id: hidden ? emptyGlyph : info.codepoint, advance: positions[k].xAdvance,
          xOffset: positions[k].xOffset, yOffset: positions[k].yOffset, cluster: info.cluster, piece: segment.piece });
      });
    }
    return { file: run.file, level: run.level, glyphs, width: glyphs.reduce((w, g) => w + g.advance, 0) };
  }

  // A line's ascent and descent: the largest of its faces', as Pango takes
  // them from HarfBuzz's extents.
  async lineMetrics(pieces, scale) {
    let ascent = 0, descent = 0;
    for (const piece of new Set(pieces)) {
      const extents = (await this.sizedFont(piece, scale)).hExtents();
      ascent = Math.max(ascent, extents.ascender);
      descent = Math.max(descent, -extents.descender);
    }
    return { ascent, descent };
  }

  // A glyph's outline in font units, drawn once.
  async outline(piece, id) {
    const key = `${piece.file}#${id}`;
    let found = this.glyphs.get(key);
    if (!found) {
      const { outlines, upem } = await this.piece(piece);
      found = { commands: outlines.glyphToJson(id), upem };
      this.glyphs.set(key, found);
    }
    return found;
  }

  // { elements, fontWarnings, glyphWarnings }: the outlines of the text, as
  // the server lays them out; characters that no shipped face has are drawn
  // as the face's box.
  async outlines(text, description, x, y, align = "left") {
    const { lines, missing, notes } = await this.layout(text, description, align);
    const { size } = readFontDescription(description);
    const pixels = size * unitsPerPoint;
    const elements = [];
    for (const line of lines) {
      let pen = line.x;
      for (const run of line.runs) {
        for (const glyph of run.glyphs) {
          if (glyph.id === emptyGlyph) {
            pen += glyph.advance;
            continue;
          }
          const { commands, upem } = await this.outline(glyph.piece, glyph.id);
          appendGlyph(elements, commands, x + (pen + glyph.xOffset) / pangoScale,
            y + (glyph.yOffset - line.baseline) / pangoScale, pixels / upem);
          pen += glyph.advance;
        }
      }
    }
    const glyphWarnings = [];
    if (missing.size)
      glyphWarnings.push(`no shipped font has a glyph for ${[...missing].map((c) => `'${c}'`).join(", ")}; ` +
        (missing.size === 1 ? "it is drawn as a box" : "they are drawn as boxes"));
    return { elements, fontWarnings: notes, glyphWarnings };
  }
}

// The direction of a paragraph's first strong character, or null where it
// has none: Pango then keeps the direction of the paragraph before.
function strongDirection(paragraph) {
  for (const character of paragraph) {
    const type = bidi.getBidiCharTypeName(character);
    if (type === "L") return "ltr";
    if (type === "R" || type === "AL") return "rtl";
  }
  return null;
}

// Runs in visual order: from the highest level down to the lowest odd one,
// every stretch of runs at that level or above is reversed.
function reorder(runs) {
  const out = [...runs];
  const highest = Math.max(0, ...out.map((r) => r.level));
  const lowestOdd = Math.min(...out.map((r) => r.level).filter((l) => l % 2 === 1), highest + 1);
  for (let level = highest; level >= lowestOdd; level -= 1) {
    for (let i = 0; i < out.length;) {
      if (out[i].level < level) {
        i += 1;
        continue;
      }
      let end = i;
      while (end < out.length && out[end].level >= level) end += 1;
      out.splice(i, end - i, ...out.slice(i, end).reverse());
      i = end;
    }
  }
  return out;
}

// A glyph's contours as elements: moves, lines, cubic curves (a quadratic
// one's control point q from p0 to p becomes p0 + 2/3 (q - p0) and
// p + 2/3 (q - p)) and closes that carry the contour's start.
function appendGlyph(out, commands, originX, originY, scale) {
  const X = (v) => originX + v * scale;
  const Y = (v) => originY + v * scale;
  let x = 0, y = 0, startX = 0, startY = 0;
  for (const { type, values: v } of commands) {
    switch (type) {
      case "M":
        out.push({ cmd: "m", x: X(v[0]), y: Y(v[1]) });
        [x, y, startX, startY] = [v[0], v[1], v[0], v[1]];
        break;
      case "L":
        out.push({ cmd: "l", x: X(v[0]), y: Y(v[1]) });
        [x, y] = [v[0], v[1]];
        break;
      case "Q":
        out.push({ cmd: "1", x: X(x + (2 / 3) * (v[0] - x)), y: Y(y + (2 / 3) * (v[1] - y)) },
          { cmd: "2", x: X(v[2] + (2 / 3) * (v[0] - v[2])), y: Y(v[3] + (2 / 3) * (v[1] - v[3])) },
          { cmd: "c", x: X(v[2]), y: Y(v[3]) });
        [x, y] = [v[2], v[3]];
        break;
      case "C":
        out.push({ cmd: "1", x: X(v[0]), y: Y(v[1]) }, { cmd: "2", x: X(v[2]), y: Y(v[3]) },
          { cmd: "c", x: X(v[4]), y: Y(v[5]) });
        [x, y] = [v[4], v[5]];
        break;
      case "Z":
        out.push({ cmd: "h", x: X(startX), y: Y(startY) });
        [x, y] = [startX, startY];
        break;
    }
  }
}

// Paths and runs shared by the wasm build's tests and its benchmark.

// Cases as pathtest_trace reads them: operands as strings or bytes.
export function encodeCases(cases) {
  const parts = [];
  const u32 = (n) => { const b = Buffer.alloc(4); b.writeUInt32LE(n); parts.push(b); };
  const bytes = (b) => { u32(b.length); parts.push(Buffer.from(b)); };
  for (const c of cases) {
    u32(c.operands.length);
    c.operands.forEach((o) => bytes(typeof o === "string" ? new TextEncoder().encode(o) : o));
    u32(c.path.length);
    const path = Buffer.alloc(20 * c.path.length);
    c.path.forEach((e, i) => {
      path.writeDoubleLE(e.x, 20 * i);
      path.writeDoubleLE(e.y, 20 * i + 8);
      path.writeUInt8(e.cmd.charCodeAt(0), 20 * i + 16);
    });
    parts.push(path);
    const point = Buffer.alloc(16);
    point.writeDoubleLE(c.x ?? 0, 0);
    point.writeDoubleLE(c.y ?? 0, 8);
    parts.push(point);
    bytes(Buffer.from(c.throwOn?.name ?? ""));
    u32(c.throwOn?.nth ?? 0);
    const result = Buffer.alloc(4);
    result.writeInt32LE(c.getOperandResult ?? 0);
    parts.push(result);
  }
  return Buffer.concat(parts);
}

// A row of "o"-like glyphs, the way a font's outlines reach the host: per
// glyph an outer and an inner closed contour of lines and curves, at
// coordinates that need all seventeen digits.
export function glyphRow(count, { x = 20, y = 40, size = 30 } = {}) {
  const out = [];
  const e = (cmd, px, py) => out.push({ cmd, x: px, y: py });
  for (let i = 0; out.length < count; i += 1) {
    const left = x + i * size * 0.71 + Math.sin(i) / 7;
    for (const [inset, w, h] of [[0, size * 0.6, size], [size * 0.17, size * 0.26, size * 0.66]]) {
      const l = left + inset, b = y + inset * 0.6 + Math.cos(i) / 9, r = l + w, t = b + h;
      const k = 0.5523 * (w / 2);
      const cx = (l + r) / 2, cy = (b + t) / 2;
      e("m", cx, t);
      e("1", cx + k, t); e("2", r, cy + k / 2); e("c", r, cy);
      e("l", r, cy - h / 5);
      e("1", r, b + k); e("2", cx + k, b); e("c", cx, b);
      e("1", cx - k, b); e("2", l, b + k); e("c", l, cy - h / 5);
      e("l", l, cy);
      e("1", l, cy + k); e("2", cx - k, t); e("c", cx, t);
      e("h", cx, t);
    }
  }
  return out.slice(0, count);
}

// Three lines of text's worth of glyphs, as a headline on a page.
export function headline() {
  return [0, 1, 2].flatMap((line) => glyphRow(36 * 11, { y: 120 - line * 40, size: 32 }));
}

export const typical = "300 110;0.122 0.141 0.188;1.5;(0.91 0.255 0.173;0.961 0.769 0;0.184 0.357 0.827;)h;ChevronUp;0.6 0.13";

const effects = [
  ["", ""], ["SlantUp", "0.5"], ["SlantDown", "0.4"], ["CascadeUp", "0.3 1"], ["CascadeDown", "1 0.3"],
  ["ChevronUp", "0.6 0.5"], ["ChevronDown", "0.6 0.25"], ["TriangleUp", "0.3 0.5"], ["TriangleDown", "0.3 0.7"],
  ["Stop", "0.4 0.3"], ["FadeUp", "0.4"], ["FadeDown", "0.4"], ["FadeRight", "0.3"], ["FadeLeft", "0.3"],
];

const word = glyphRow(8 * 36);
const utf8 = (text) => new TextEncoder().encode(text);

// Each case: the operands, the path, the current point, and what the host
// does wrong on purpose.
export const traceCases = [
  ...effects.map(([name, values]) => ({
    name: `the effect ${name || "plain"}`,
    operands: [`260 90;;(0.2 0.4 0.6;);${name};${values}`], path: word, x: 20, y: 130,
  })),
  { name: "a gradient left to right", operands: ["240 80;;(1 0 0;0 1 0;0 0 1;)h;SlantUp;0.5"], path: word, x: 10, y: 100 },
  { name: "a gradient top to bottom", operands: ["240 80;;(1 0.5 0;0 0.2 1;)v;FadeRight;0.3"], path: word, x: 10, y: 100 },
  { name: "an outline over a gradient", operands: [typical], path: word, x: 20, y: 130 },
  { name: "an outline alone", operands: ["200 70;0 0 0;2.5;();Stop;0.5"], path: word, x: 0, y: 0 },
  { name: "a string without the size's second number", operands: ["100;;();"], path: word },
  { name: "a colour of two numbers", operands: ["200 80;;(1 0;);SlantUp;0.5"], path: word },
  { name: "no string at all", operands: [""], path: word },
  { name: "an effect name that is none", operands: ["260 90;;(1 0 0;);Ärger;"], path: word, x: 5, y: 95 },
  { name: "bytes that are not UTF-8", operands: [Uint8Array.of(0x32, 0x30, 0x30, 0x20, 0x38, 0x30, 0x3b, 0x3b, 0x28, 0xff, 0xfe, 0x3b, 0x29)], path: word },
  { name: "a box that overflows", operands: ["1e308 1e308;;(1 0 0;0 1 0;)h;SlantUp;0.5"], path: word, x: 1e308, y: 1e308 },
  { name: "a colour step that overflows", operands: ["200 80;;(1e308 0 0;-1e308 0 0;)h;;"], path: word },
  { name: "a path of 60,000 elements", operands: [typical], path: glyphRow(60000), x: 20, y: 400 },
  { name: "an empty path", operands: [typical], path: [], x: 3, y: 4 },
  { name: "a path that is not finite", operands: ["200 80;;(1 0 0;);ChevronDown;0.5 0.5"],
    path: [{ cmd: "m", x: 0, y: 0 }, { cmd: "l", x: NaN, y: 5 }, { cmd: "l", x: Infinity, y: -Infinity }, { cmd: "h", x: 0, y: 0 }] },
  { name: "elements out of order", operands: ["200 80;;(1 0 0;);TriangleUp;0.3 0.5"],
    path: [{ cmd: "c", x: 5, y: 5 }, { cmd: "l", x: 10, y: 0 }, { cmd: "2", x: 3, y: 9 }, { cmd: "c", x: 7, y: 1 },
      { cmd: "x", x: 1, y: 1 }, { cmd: "h", x: 0, y: 0 }, { cmd: "m", x: -1, y: -2 }, { cmd: "1", x: 4, y: 4 }, { cmd: "c", x: 2, y: 8 }] },
  { name: "an empty operand stack", operands: [], path: word },
  { name: "GetOperand failing with the host's code", operands: [typical], path: word, getOperandResult: 7 },
  { name: "Fill throwing", operands: ["260 90;;(0.2 0.4 0.6;);SlantUp;0.5"], path: word, throwOn: { name: "Fill", nth: 1 } },
  { name: "GetPath throwing", operands: [typical], path: word, throwOn: { name: "GetPath", nth: 1 } },
  { name: "the 40th LineTo throwing inside a band", operands: [typical], path: word, throwOn: { name: "LineTo", nth: 40 } },
  { name: "the outline's Stroke throwing", operands: [typical], path: word, throwOn: { name: "Stroke", nth: 1 } },
  { name: "the last GRestore throwing", operands: ["200 80;;(1 0 0;);;"], path: word, throwOn: { name: "GRestore", nth: 2 } },
  { name: "glyphs a millionth of a unit high, kept at their size", operands: ["1 1;;(0.3 1e-9 0.7;);;"],
    path: glyphRow(72, { x: 3e-7, y: -2e-6, size: 1e-6 }), x: 1e-7, y: 5e-5 },
  { name: "glyphs at 1e20, a gradient of tiny steps", operands: ["3e21 2e20;;(0 0 0;1e-12 0 2e-12;)v;FadeDown;0.4"],
    path: glyphRow(72, { x: 1e20, y: 3e19, size: 4e19 }), x: 1.5e20, y: -7e19 },
  { name: "two operands, the top one taken", operands: ["junk", "200 80;;(0 0 1;);FadeUp;0.2"], path: word },
  { name: "a long string of many colours", operands: [`400 100;;(${"0.1 0.2 0.3;0.9 0.8 0.7;".repeat(40)})h;CascadeUp;0.2 1`], path: word },
].map((c) => ({ ...c, operands: c.operands.map((o) => (typeof o === "string" ? utf8(o) : o)) }));

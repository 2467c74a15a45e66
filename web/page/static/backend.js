// The back end of the static studio: the plug-in runs in the page, built
// for WebAssembly, on the outlines of the shipped fonts, and the picture is
// drawn on the canvas from the run's fills, strokes and clips. It answers as
// the server's /api/render does: the same limits, the same diagnosis of a
// rejected string (the same C++ code, compiled into the module), the same
// warnings.

import { drawnLineWidth, drawRun, finite, load, pathBox, perPath, results, runToSvg } from "./pathtest.mjs";
import { sizeCanvas } from "./renderer.js";
import { FontShelf } from "./text.js";

const base = new URL(".", import.meta.url);
const encoder = new TextEncoder();

async function json(name) {
  const response = await fetch(new URL(name, base));
  if (!response.ok) throw new Error(`${name}: the site answered ${response.status}`);
  return response.json();
}

function refusal(status, error) {
  return { ok: false, status, answer: { error } };
}

function numberText(value) {
  return String(Math.round(value * 1e6) / 1e6);
}

// A number as the server's messages print it: six significant digits, a
// tie rounded to even as C's printf rounds it.
const sixDigits = new Intl.NumberFormat("en-US", { maximumSignificantDigits: 6, roundingMode: "halfEven",
  useGrouping: false });
function messageNumber(value) {
  return sixDigits.format(value);
}

const sizeText = (width, height) => `${messageNumber(width)} by ${messageNumber(height)}`;

// The page's background as the server reads it: a CSS colour, or null for
// none; undefined for anything else.
function readBackground(text = "white") {
  if (text === "none") return null;
  if (text === "white" || text === "black") return text;
  if (/^#([0-9a-f]{3}|[0-9a-f]{6})$/i.test(text)) return text;
  const channels = text.split(",").map(Number);
  if (channels.length === 3 && text.split(",").every((c) => c.trim() !== "") &&
      channels.every((c) => c >= 0 && c <= 1))
    return `rgb(${channels.map((c) => Math.round(c * 255)).join(",")})`;
  return undefined;
}

// The box the string asks for, hanging down from the origin, or null when
// its first item is not two numbers.
function parameterBox(params) {
  const words = params.split(";")[0].trim().split(/\s+/);
  const [width, height] = words.map(Number);
  if (words.length < 2 || !Number.isFinite(width) || !Number.isFinite(height)) return null;
  return { left: Math.min(0, width), right: Math.max(0, width), bottom: Math.min(0, -height), top: Math.max(0, -height) };
}

// The page that holds the extent with the margin all around it, and the
// current point that puts the extent margin in from its top-left corner.
function fitPage(extent, margin) {
  const width = Math.max(1, Math.ceil(extent.right - extent.left + 2 * margin));
  const height = Math.max(1, Math.ceil(extent.top - extent.bottom + 2 * margin));
  return { width, height, x: margin - extent.left, y: height - margin - extent.top };
}

function union(a, b) {
  if (!a) return b;
  if (!b) return a;
  return { left: Math.min(a.left, b.left), right: Math.max(a.right, b.right), bottom: Math.min(a.bottom, b.bottom),
    top: Math.max(a.top, b.top) };
}

// What a run painted: each fill and stroke within its clips, a stroke
// standing out by half its width.
function paintedBox(run) {
  const drawable = perPath(finite), boxOf = perPath(pathBox);
  let painted = null;
  for (const op of run.paint) {
    if (!drawable(op.path) || !op.clip.every(drawable)) continue;
    let box = boxOf(op.path);
    if (!box) continue;
    if (op.op === "stroke") {
      const reach = op.lineWidth / 2;
      box = { left: box.left - reach, right: box.right + reach, bottom: box.bottom - reach, top: box.top + reach };
    }
    for (const clip of op.clip) {
      const c = boxOf(clip);
      box = c ? { left: Math.max(box.left, c.left), right: Math.min(box.right, c.right),
        bottom: Math.max(box.bottom, c.bottom), top: Math.min(box.top, c.top) } : null;
      if (!box || box.left >= box.right || box.bottom >= box.top) box = null;
      if (!box) break;
    }
    painted = union(painted, box);
  }
  return painted;
}

// With the current point at (x, y): how far the box the string asks for
// and what the run painted reach past each edge of a page width by height,
// in words, as the server gives them ("12.5 units past the right edge and 3
// past the bottom"); "" when all of it lies on the page. Smaller overhangs
// are the rounding of extents, not a drawing cut.
function overhang(run, params, x, y, width, height) {
  const box = parameterBox(params);
  const extent = union(paintedBox(run), box && { left: x + box.left, right: x + box.right, bottom: y + box.bottom,
    top: y + box.top });
  if (!extent) return { words: "", extent };
  const parts = [[-extent.left, "left"], [extent.right - width, "right"], [extent.top - height, "top"],
    [-extent.bottom, "bottom"]].filter(([units]) => units > 0.01).map(([units, edge], i) =>
    `${Math.ceil(units * 10) / 10}${i === 0 ? ` units past the ${edge} edge` : ` past the ${edge}`}`);
  return { words: parts.map((part, i) => (i === 0 ? "" : i + 1 === parts.length ? " and " : ", ") + part).join(""),
    extent };
}

class WasmBackend {
  constructor(plugin, effects, faces, limits) {
    this.plugin = plugin;
    this.effectList = effects;
    this.shelf = new FontShelf(faces, base);
    this.limits = limits;
    this.outlineCache = new Map();
    this.formats = ["png", "svg"];
    this.description = 'Every picture is drawn in this page by the plug-in\'s command "pathtest", built for WebAssembly.';
  }

  async effects() { return this.effectList; }

  async fonts() { return this.shelf.families(); }

  // The request read as the server reads it, or the refusal it would give.
  check(body) {
    const { maxTextBytes, maxParameterBytes, maxPageSide, maxPageArea } = this.limits;
    if (typeof body.params !== "string") return refusal(400, '"params", the parameter string, is missing');
    if (encoder.encode(body.params).length > maxParameterBytes)
      return refusal(413, `"params" is longer than ${maxParameterBytes} bytes`);
    for (const name of ["text", "font"])
      if (encoder.encode(body[name] ?? "").length > maxTextBytes)
        return refusal(413, `"${name}" is longer than ${maxTextBytes} bytes`);
    if (body.page !== undefined) {
      const [width, height] = body.page;
      if (!(Number.isFinite(width) && Number.isFinite(height))) return refusal(400, "the page's size must be finite");
      if (width < 1 || height < 1) return refusal(400, "the page must be at least 1 by 1");
      if (width > maxPageSide || height > maxPageSide || width * height > maxPageArea)
        return refusal(413, `the page may be at most ${maxPageSide} on a side and ${maxPageArea} in area`);
    }
    if (readBackground(body.background) === undefined)
      return refusal(400, '"background" must be white, black, none, #rrggbb, #rgb or R,G,B');
    if (body.align !== undefined && !["left", "center", "right"].includes(body.align))
      return refusal(400, '"align" must be "left", "center" or "right"');
    if (body.scale !== undefined && !(body.scale > 0 && body.scale <= 8))
      return refusal(400, '"scale" must be above 0 and at most 8');
    if (body.subdivide !== undefined && !(body.subdivide > 0))
      return refusal(400, '"subdivide" must be 0 (off) or a positive length');
    return null;
  }

  async outlines(text, font, x, y, align) {
    const key = JSON.stringify([text, font, x, y, align]);
    let found = this.outlineCache.get(key);
    if (!found) {
      found = this.shelf.outlines(text, font, x, y, align);
      if (this.outlineCache.size > 64) this.outlineCache.clear();
      this.outlineCache.set(key, found);
    }
    return found;
  }

  withinLimits(width, height, scale) {
    const { maxPageSide, maxPageArea } = this.limits;
    const [pixelsWide, pixelsHigh] = [Math.ceil(width * scale), Math.ceil(height * scale)];
    return pixelsWide <= maxPageSide && pixelsHigh <= maxPageSide && pixelsWide * pixelsHigh <= maxPageArea;
  }

  // One run, as the server makes it: the text's outlines, split when asked,
  // then a move to the box's corner, which makes it the current point.
  // Without a page the page is fitted to the drawing: the box and what a
  // first run at the origin paints, with the margin around them; or, when
  // that page is past the limit, to the box alone, the rest of the drawing
  // (a vast outline) reaching past it.
  async run(body, scale = 1) {
    const refused = this.check(body);
    if (refused) return { refused };
    const margin = this.limits.pageMargin;
    let [width, height] = body.page ?? [400, 240];
    let x = margin, y = height - margin;
    if (!body.page) {
      const measured = await this.runAt(body, 0, 0);
      if (measured.refused) return measured;
      const box = parameterBox(body.params);
      const extent = union(paintedBox(measured.run), box);
      if (extent) {
        const whole = fitPage(extent, margin);
        ({ width, height, x, y } = this.withinLimits(whole.width, whole.height, scale) || !box ? whole
          : fitPage(box, margin));
      }
    }
    if (!this.withinLimits(width, height, scale)) {
      const { maxPageSide, maxPageArea } = this.limits;
      const [pixelsWide, pixelsHigh] = [Math.ceil(width * scale), Math.ceil(height * scale)];
      const box = parameterBox(body.params);
      const limit = `past the page limit: at most ${maxPageSide} on a side and ${maxPageArea} in area`;
      const pixels = `${sizeText(pixelsWide, pixelsHigh)} pixels`;
      if (body.page)
        return { refused: refusal(413, `the page ${sizeText(width, height)} at a scale of ${messageNumber(scale)} ` +
          `makes a PNG of ${pixels}, ${limit}; choose a smaller scale`) };
      const what = box ? `the box ${sizeText(box.right - box.left, box.top - box.bottom)}` : "the drawing";
      return { refused: refusal(413, `${what} needs a page of ${sizeText(width, height)} units with its margin` +
        `${scale !== 1 ? `, a PNG of ${pixels}` : ""}, ${limit}; ` +
        (scale !== 1 ? "choose a smaller scale" : "make the box smaller, or give a page to draw a part of it")) };
    }
    const made = await this.runAt(body, x, y);
    if (made.refused) return made;
    // Last among the warnings, as the server gives it.
    const page = { width, height, diagonals: this.limits.strokeDiagonals };
    const narrowed = made.run.paint.some((op) => op.op === "stroke" && finite(op.path) && op.clip.every(finite) &&
      drawnLineWidth(op, page) < op.lineWidth);
    // An outline drawn narrower than asked is said to reach past the page.
    const past = body.page && !narrowed ? overhang(made.run, body.params, x, y, width, height) : { words: "" };
    const cut = past.words && `the drawing reaches past the page, ${past.words}, and is cut there; the page is ` +
      `${sizeText(width, height)} units and the drawing ` +
      `${sizeText(past.extent.right - past.extent.left, past.extent.top - past.extent.bottom)}`;
    const warning = [...made.warnings, made.empty ? "the text has no outlines, so the command had nothing to bend or fill"
      : cut, narrowed ? this.limits.clampedStrokeWarning : ""].filter(Boolean).join("; ");
    return { ...made, warning, width, height };
  }

  async runAt(body, x, y) {
    const { elements, fontWarnings, glyphWarnings } = await this.outlines(body.text ?? "Envelope",
      body.font ?? "Sans Bold 72", x, y, body.align ?? "left");
    let path = elements;
    const notes = [...fontWarnings];
    const effectName = this.plugin.diagnose(body.params).warning;
    if (effectName) notes.push(effectName);
    notes.push(...glyphWarnings);
    if (body.subdivide > 0) {
      const split = this.subdivide(elements, body.subdivide);
      if (split.refused) return split;
      path = split.path;
      if (split.warning) notes.push(split.warning);
    }
    const run = this.plugin.run({ operands: [body.params], path: [...path, { cmd: "m", x, y }], x, y });
    if (run.result === results.badParameters) {
      const d = this.plugin.diagnose(body.params);
      const answer = { result: run.result, message: d.message };
      if (d.item !== undefined) Object.assign(answer, { item: d.item, expected: d.expected, at: d.at });
      return { refused: { ok: false, status: 422, answer } };
    }
    if (run.result !== results.ok)
      return { refused: { ok: false, status: 500, answer: { result: run.result, error: `the command failed (result ${run.result})` } } };
    if (run.paint.some((p) => p.path.some((e) => !Number.isFinite(e.x) || !Number.isFinite(e.y))))
      notes.push("the command gave paths with coordinates that are not finite; they were not painted");
    return { run, warnings: notes, empty: elements.length === 0 };
  }

  // The server's bounds on subdivision: the pieces the text may make in all
  // and in one segment.
  subdivide(elements, length) {
    const { plugin } = this;
    const bytes = 20 * elements.length;
    const at = plugin.exports.malloc(Math.max(1, bytes));
    try {
      const view = plugin.view();
      elements.forEach((e, i) => {
        view.setFloat64(at + 20 * i, e.x, true);
        view.setFloat64(at + 20 * i + 8, e.y, true);
        view.setUint32(at + 20 * i + 16, e.cmd.charCodeAt(0), true);
      });
      if (plugin.exports.PiecesAtMost(at, elements.length, length) > this.limits.maxPieces)
        return { refused: refusal(413, `subdividing this text into pieces ${numberText(length)} long makes more than ` +
          `${this.limits.maxPieces} pieces; choose a longer length`) };
      // A segment is split into so many pieces at most, as on the server.
      const longest = plugin.exports.LongestPiece(at, elements.length, length);
      const warning = longest > length ? `subdividing: a segment needed more than ${this.limits.maxPiecesPerSegment} ` +
        `pieces, the most one is split into, so some pieces are up to ${messageNumber(longest)} long` : "";
      const count = plugin.exports.malloc(4);
      const out = plugin.exports.Subdivide(at, elements.length, length, count);
      const v = plugin.view();
      const n = v.getInt32(count, true);
      const path = new Array(n);
      for (let i = 0; i < n; i += 1)
        path[i] = { cmd: String.fromCharCode(v.getUint8(out + 20 * i + 16)), x: v.getFloat64(out + 20 * i, true),
          y: v.getFloat64(out + 20 * i + 8, true) };
      plugin.exports.free(out);
      plugin.exports.free(count);
      return { path, warning };
    } finally {
      plugin.exports.free(at);
    }
  }

  async render(body) {
    const made = await this.run(body);
    if (made.refused) return made.refused;
    const { run, width, height, warning } = made;
    const background = readBackground(body.background);
    const diagonals = this.limits.strokeDiagonals;
    return {
      ok: true,
      warning,
      async draw(canvas) {
        const scale = sizeCanvas(canvas, width, height);
        const context = canvas.getContext("2d");
        context.scale(scale, scale);
        paint(context, run, width, height, background, diagonals);
      },
    };
  }

  async download(body, format) {
    const scale = format === "png" ? body.scale ?? 1 : 1;
    const made = await this.run(body, scale);
    if (made.refused) return made.refused;
    const { run, width, height } = made;
    const background = readBackground(body.background);
    if (format === "svg") {
      const design = { ...(body.align && { align: body.align }), ...(body.subdivide > 0 && { subdivide: body.subdivide }) };
      const svg = runToSvg(run, { width, height, diagonals: this.limits.strokeDiagonals, background,
        text: body.text ?? "Envelope", font: body.font ?? "Sans Bold 72", params: body.params, design });
      return { ok: true, blob: new Blob([svg], { type: "image/svg+xml" }) };
    }
    const canvas = document.createElement("canvas");
    canvas.width = Math.ceil(width * scale);
    canvas.height = Math.ceil(height * scale);
    const context = canvas.getContext("2d");
    context.scale(scale, scale);
    paint(context, run, width, height, background, this.limits.strokeDiagonals);
    const blob = await new Promise((resolve) => canvas.toBlob(resolve, "image/png"));
    return { ok: true, blob };
  }
}

// On the page's background, white unless asked, as the server's pictures are.
function paint(context, run, width, height, background, diagonals) {
  context.clearRect(0, 0, width, height);
  if (background !== null) {
    context.fillStyle = background;
    context.fillRect(0, 0, width, height);
  }
  drawRun(context, run, { width, height, diagonals });
}

export async function openBackend() {
  if (location.protocol === "file:")
    throw new Error("a page opened from a file cannot load its WebAssembly module and fonts; " +
      "serve the folder instead, for example with: python3 -m http.server");
  const [plugin, effects, faces, limits] = await Promise.all([
    load(new URL("pathtest.wasm", base)), json("effects.json"), json("fonts.json"), json("limits.json"),
  ]);
  return new WasmBackend(plugin, effects, faces, limits);
}

// The back end of the static studio: the plug-in runs in the page, built
// for WebAssembly, on the outlines of the shipped fonts, and the picture is
// drawn on the canvas from the run's fills, strokes and clips. It answers as
// the server's /api/render does: the same limits, the same diagnosis of a
// rejected string (the same C++ code, compiled into the module), the same
// warnings.

import { drawRun, load, results, runToSvg } from "./pathtest.mjs";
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
    const [width, height] = body.page ?? [400, 240];
    if (!(Number.isFinite(width) && Number.isFinite(height))) return refusal(400, "the page's size must be finite");
    if (width < 1 || height < 1) return refusal(400, "the page must be at least 1 by 1");
    if (width > maxPageSide || height > maxPageSide || width * height > maxPageArea)
      return refusal(413, `the page may be at most ${maxPageSide} on a side and ${maxPageArea} in area`);
    if (body.subdivide !== undefined && !(body.subdivide > 0))
      return refusal(400, '"subdivide" must be 0 (off) or a positive length');
    return null;
  }

  async outlines(text, font, x, y) {
    const key = JSON.stringify([text, font, x, y]);
    let found = this.outlineCache.get(key);
    if (!found) {
      found = this.shelf.outlines(text, font, x, y);
      if (this.outlineCache.size > 64) this.outlineCache.clear();
      this.outlineCache.set(key, found);
    }
    return found;
  }

  // One run, as the server makes it: the text's outlines, split when asked,
  // then a move to the box's corner, which makes it the current point.
  async run(body) {
    const refused = this.check(body);
    if (refused) return { refused };
    const [width, height] = body.page ?? [400, 240];
    const x = this.limits.pageMargin, y = height - this.limits.pageMargin;
    const { elements, warnings } = await this.outlines(body.text ?? "Envelope", body.font ?? "Sans 72", x, y);
    let path = elements;
    if (body.subdivide > 0) {
      const split = this.subdivide(elements, body.subdivide);
      if (split.refused) return split;
      path = split.path;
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
    const notes = [];
    const effectName = this.plugin.diagnose(body.params).warning;
    if (effectName) notes.push(effectName);
    else if (run.paint.some((p) => p.path.some((e) => !Number.isFinite(e.x) || !Number.isFinite(e.y))))
      notes.push("the command gave paths with coordinates that are not finite; they were not painted");
    notes.push(...warnings);
    return { run, width, height, warning: notes.join("; ") };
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
      if (plugin.exports.LongestPiece(at, elements.length, length) > length)
        return { refused: refusal(413, `subdividing this text into pieces ${numberText(length)} long needs more than ` +
          `${this.limits.maxPiecesPerSegment} pieces for one segment; choose a longer length`) };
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
      return { path };
    } finally {
      plugin.exports.free(at);
    }
  }

  async render(body) {
    const made = await this.run(body);
    if (made.refused) return made.refused;
    const { run, width, height, warning } = made;
    return {
      ok: true,
      warning,
      async draw(canvas) {
        canvas.width = width;
        canvas.height = height;
        paint(canvas.getContext("2d"), run, width, height);
      },
    };
  }

  async download(body, format) {
    const made = await this.run(body);
    if (made.refused) return made.refused;
    const { run, width, height } = made;
    if (format === "svg") {
      const svg = runToSvg(run, { width, height }).replace(">", `><rect width="${width}" height="${height}" fill="#fff"/>`);
      return { ok: true, blob: new Blob([svg], { type: "image/svg+xml" }) };
    }
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    paint(canvas.getContext("2d"), run, width, height);
    const blob = await new Promise((resolve) => canvas.toBlob(resolve, "image/png"));
    return { ok: true, blob };
  }
}

// On white, as the server's pictures are.
function paint(context, run, width, height) {
  context.fillStyle = "#fff";
  context.fillRect(0, 0, width, height);
  drawRun(context, run, { height });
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

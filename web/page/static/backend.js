// The back end of the static studio: the plug-in runs in the page, built
// for WebAssembly, and the module makes every picture as the server makes
// it, with the same C++ code: the request read with the server's reader,
// its limits and refusals, the page fitted to the drawing, the warnings in
// the same order and words, the answer's status and body. What only a page
// can do stays here: the text's outlines from the fonts it ships, and the
// drawing of what the command painted on a canvas.

import { drawRun, load, runToSvg } from "./pathtest.mjs";
import { runToPdf } from "./pdf.js";
import { sizeCanvas } from "./renderer.js";
import { FontShelf } from "./text.js";

const base = new URL(".", import.meta.url);
const encoder = new TextEncoder();
const decoder = new TextDecoder();
const elementBytes = 20;
const aligns = ["left", "center", "right"];

async function json(name) {
  const response = await fetch(new URL(name, base));
  if (!response.ok) throw new Error(`${name}: the site answered ${response.status}`);
  return response.json();
}

// The page's background as the server reads it (the module has refused any
// other): red, green and blue from 0 to 1, or null for none.
function readBackground(text = "white") {
  if (text === "none") return null;
  if (text === "white") return [1, 1, 1];
  if (text === "black") return [0, 0, 0];
  if (text.startsWith("#")) {
    const digits = text.length === 4 ? [...text.slice(1)].map((d) => d + d) : text.slice(1).match(/../g);
    return digits.map((d) => parseInt(d, 16) / 255);
  }
  return text.split(",").map(Number);
}

function cssColour(channels) {
  return channels && `rgb(${channels.map((c) => Math.round(c * 255)).join(",")})`;
}

// The module's records, read at the offsets web/picture_exports.cpp pins.
export class PictureModule {
  constructor(plugin) {
    this.plugin = plugin;
  }

  text(record, offset) {
    const v = this.plugin.view();
    const start = v.getUint32(record + offset, true);
    return decoder.decode(this.plugin.bytes().subarray(start, start + v.getInt32(record + offset + 4, true)));
  }

  // Bytes lent to the module for one call.
  lend(bytes, work) {
    const { malloc, free } = this.plugin.exports;
    const at = malloc(Math.max(1, bytes.length));
    try {
      this.plugin.bytes().set(bytes, at);
      return work(at, bytes.length);
    } finally {
      free(at);
    }
  }

  // The request read: { status, answer } refusing it, or what text to lay
  // out for it.
  readJob(body) {
    return this.lend(encoder.encode(JSON.stringify(body)), (at, n) => {
      const record = this.plugin.exports.ReadStaticJob(at, n);
      const v = this.plugin.view();
      const status = v.getInt32(record, true);
      if (status !== 0) return { status, answer: this.text(record, 4) };
      return { artwork: v.getInt32(record + 12, true) !== 0, text: this.text(record, 16), font: this.text(record, 24),
        align: aligns[v.getInt32(record + 32, true)] };
    });
  }

  // The picture of the request, from its text's outlines at the origin
  // and the page's words for its fonts: { status, answer } refusing it, or
  // { warning, width, height, run } with what the command painted.
  makePicture(body, elements, fontWarnings, glyphWarnings) {
    const outline = new Uint8Array(elementBytes * elements.length);
    const view = new DataView(outline.buffer);
    elements.forEach((e, i) => {
      view.setFloat64(elementBytes * i, e.x, true);
      view.setFloat64(elementBytes * i + 8, e.y, true);
      view.setUint32(elementBytes * i + 16, e.cmd.charCodeAt(0), true);
    });
    const request = encoder.encode(JSON.stringify(body));
    const fonts = encoder.encode(fontWarnings.join("\n")), glyphs = encoder.encode(glyphWarnings.join("\n"));
    return this.lend(request, (requestAt, requestBytes) => this.lend(outline, (path) => this.lend(fonts,
      (fontAt, fontBytes) => this.lend(glyphs, (glyphAt, glyphBytes) => this.readPicture(
        this.plugin.exports.MakeStaticPicture(requestAt, requestBytes, path, elements.length, fontAt, fontBytes,
          glyphAt, glyphBytes))))));
  }

  // The picture of a request that carries an SVG file, from the artwork's
  // module: as makePicture's, or with svg, the picture the module wrote.
  makeArtwork(body) {
    return this.lend(encoder.encode(JSON.stringify(body)),
      (at, n) => this.readPicture(this.plugin.exports.MakeStaticArtwork(at, n)));
  }

  readPicture(record) {
    const v = this.plugin.view();
    const status = v.getInt32(record, true);
    if (status !== 200) return { status, answer: this.text(record, 4) };
    const written = this.text(record, 4);
    const int = (offset) => v.getInt32(record + offset, true);
    const elementsAt = v.getUint32(record + 36, true);
    const paths = [];
    for (let i = 0, at = v.getUint32(record + 32, true); i < int(28); i += 1, at += 8) {
      const first = v.getInt32(at, true), count = v.getInt32(at + 4, true);
      const path = new Array(count);
      for (let j = 0; j < count; j += 1) {
        const e = elementsAt + elementBytes * (first + j);
        path[j] = { cmd: String.fromCharCode(v.getUint8(e + 16)), x: v.getFloat64(e, true), y: v.getFloat64(e + 8, true) };
      }
      paths.push(path);
    }
    // One array for each clip, which the paints under it share.
    const clips = [];
    const clipPaths = v.getUint32(record + 48, true);
    for (let i = 0, at = v.getUint32(record + 44, true); i < int(40); i += 1, at += 8) {
      const first = v.getInt32(at, true), count = v.getInt32(at + 4, true);
      clips.push(Array.from({ length: count }, (_, j) => paths[v.getInt32(clipPaths + 4 * (first + j), true)]));
    }
    const paint = [];
    for (let i = 0, at = v.getUint32(record + 24, true); i < int(20); i += 1, at += 48) {
      paint.push({ op: v.getInt32(at, true) ? "stroke" : "fill", path: paths[v.getInt32(at + 4, true)],
        clip: clips[v.getInt32(at + 8, true)],
        color: [v.getFloat64(at + 16, true), v.getFloat64(at + 24, true), v.getFloat64(at + 32, true)],
        lineWidth: v.getFloat64(at + 40, true) });
    }
    return { status, warning: this.text(record, 12), width: v.getFloat64(record + 56, true),
      height: v.getFloat64(record + 64, true), run: { paint, layers: this.plugin.layers(paint) }, svg: written || null };
  }
}

class WasmBackend {
  constructor(plugin, effects, faces, limits) {
    this.module = new PictureModule(plugin);
    this.effectList = effects;
    this.shelf = new FontShelf(faces, base);
    this.diagonals = limits.strokeDiagonals;
    // The server reads an SVG file's shapes, sent as "svg", in place of the
    // text; here the artwork's module does, fetched when first asked.
    this.acceptsArtwork = true;
    this.maxArtworkBytes = limits.maxArtworkBytes;
    this.artworkModule = null;
    this.outlineCache = new Map();
    this.formats = ["png", "svg", "pdf"];
    this.description = 'Every picture is drawn in this page by the plug-in\'s command "pathtest", built for WebAssembly.';
    // What pathtest-studio does that this page cannot, said where it would be asked for.
    this.elsewhere = "This page draws text in the fonts it ships, not in those installed on your computer, and " +
      "makes no PDF of an SVG file bent in its own paint: pathtest-studio, the studio that runs on your " +
      "computer, does both.";
  }

  async effects() { return this.effectList; }

  async fonts() { return this.shelf.families(); }

  async outlines(text, font, align) {
    const key = JSON.stringify([text, font, align]);
    let found = this.outlineCache.get(key);
    if (!found) {
      found = this.shelf.outlines(text, font, 0, 0, align);
      if (this.outlineCache.size > 64) this.outlineCache.clear();
      this.outlineCache.set(key, found);
    }
    return found;
  }

  // The picture the server would make of the request: { refused } with
  // the server's answer, or what the command painted on a page width by
  // height, with the warnings.
  async run(body) {
    if (body.svg !== undefined && body.svg !== "") {
      this.artworkModule ??= load(new URL("pathtest-artwork.wasm", base)).then((plugin) => new PictureModule(plugin));
      const made = (await this.artworkModule).makeArtwork(body);
      return made.status === 200 ? made : { refused: this.refusal(made) };
    }
    const job = this.module.readJob(body);
    if (job.status) return { refused: this.refusal(job) };
    const { elements, fontWarnings, glyphWarnings } = await this.outlines(job.text, job.font, job.align);
    const made = this.module.makePicture(body, elements, fontWarnings, glyphWarnings);
    return made.status === 200 ? made : { refused: this.refusal(made) };
  }

  refusal({ status, answer }) {
    return { ok: false, status, answer: JSON.parse(answer) };
  }

  async render(body) {
    const made = await this.run(body);
    if (made.refused) return made.refused;
    const { width, height, warning } = made;
    const draw = await this.painter(made, body);
    return {
      ok: true,
      warning,
      async draw(canvas) {
        // Sized by the screen's pixels a unit, and drawn in units.
        const scale = sizeCanvas(canvas, width, height);
        const context = canvas.getContext("2d");
        context.scale(scale, scale);
        draw(context);
      },
    };
  }

  // How the picture is drawn on a context in its units: what the command
  // painted on the page's background, or the picture the module wrote.
  async painter({ run, width, height, svg }, body) {
    if (svg) {
      const image = new Image();
      const address = URL.createObjectURL(new Blob([svg], { type: "image/svg+xml" }));
      try {
        image.src = address;
        await image.decode();
      } finally {
        URL.revokeObjectURL(address);
      }
      return (context) => {
        context.clearRect(0, 0, width, height);
        context.drawImage(image, 0, 0, width, height);
      };
    }
    const background = cssColour(readBackground(body.background));
    return (context) => paint(context, run, width, height, background, this.diagonals);
  }

  async download(body, format) {
    const made = await this.run(body);
    if (made.refused) return made.refused;
    const { run, width, height, svg } = made;
    const channels = readBackground(body.background), background = cssColour(channels);
    if (svg && format === "svg") return { ok: true, blob: new Blob([svg], { type: "image/svg+xml" }) };
    if (svg && format === "pdf")
      return { ok: false, status: 501, answer: { error: "this page makes no PDF of an SVG file bent in its own " +
        "paint; pathtest-studio, the studio that runs on your computer, does" } };
    if (format === "pdf") {
      const pdf = runToPdf(run, { width, height, diagonals: this.diagonals, background: channels });
      return { ok: true, blob: new Blob([pdf], { type: "application/pdf" }) };
    }
    if (format === "svg") {
      const design = { ...(body.align && { align: body.align }), ...(body.subdivide > 0 && { subdivide: body.subdivide }) };
      const svg = runToSvg(run, { width, height, diagonals: this.diagonals, background,
        text: body.text ?? "Envelope", font: body.font ?? "Sans Bold 72", params: body.params, design });
      return { ok: true, blob: new Blob([svg], { type: "image/svg+xml" }) };
    }
    const scale = body.scale ?? 1;
    const canvas = document.createElement("canvas");
    canvas.width = Math.ceil(width * scale);
    canvas.height = Math.ceil(height * scale);
    const context = canvas.getContext("2d");
    context.scale(scale, scale);
    (await this.painter(made, body))(context);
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
    load(new URL("pathtest-studio.wasm", base)), json("effects.json"), json("fonts.json"), json("limits.json"),
  ]);
  return new WasmBackend(plugin, effects, faces, limits);
}

// The module's SVG beside the native preview's for the same pictures: text
// set in DejaVu Sans Bold with opentype.js, handed to the preview as an
// artwork file and to the module as the same path; the module's file is at
// most 1.2 times the preview's, and holds what the preview's does: one path,
// and one linearGradient for a gradient.

import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";
import assert from "node:assert/strict";
import { parseArgs } from "node:util";

import { load, parseSvgPath, runToSvg } from "../../web/package/pathtest.mjs";
import { artwork, outlines } from "./outlines.mjs";

const { values: args } = parseArgs({ options: { module: { type: "string" }, preview: { type: "string" },
  fonts: { type: "string" } } });
const plugin = await load(readFileSync(args.module));
const bold = join(args.fonts, "DejaVuSans-Bold.ttf");

const pictures = [
  ["a three-colour headline", ["Summer", "Sale", "Everything must go"],
    "300 110;0.122 0.141 0.188;1.5;(0.91 0.255 0.173;0.961 0.769 0;0.184 0.357 0.827;)h;ChevronUp;0.6 0.5", 1],
  ["a word in a vertical gradient", ["Envelope"], "260 90;;(0.2 0.4 0.9;0.95 0.3 0.5;)v;SlantUp;0.5", 1],
  ["a solid word with an outline", ["Fade"], "200 80;0 0 0;2;(1 0.8 0;);FadeRight;0.4", 0],
];

test("the module's SVG of a picture is at most 1.2 times the native preview's, in one path as the preview writes it", () => {
  const folder = mkdtempSync(join(tmpdir(), "pathtest-svg-"));
  try {
    for (const [what, lines, params, gradients] of pictures) {
      const d = outlines(bold, lines);
      const file = join(folder, "artwork.svg"), written = join(folder, "native.svg");
      writeFileSync(file, artwork(d));
      // The page the box and its margin, with the current point 20 in from
      // its top-left corner, as the module is given it.
      const [boxWidth, boxHeight] = params.split(";")[0].split(" ").map(Number);
      const page = `${boxWidth + 40}x${boxHeight + 40}`;
      const preview = spawnSync(args.preview, ["--svg-in", file, "--page", page, "-o", written, params],
        { encoding: "utf8" });
      assert.equal(preview.status, 0, `${what}: the preview failed: ${preview.stderr}`);
      const native = readFileSync(written, "utf8");
      const [width, height] = native.match(/viewBox="0 0 ([\d.]+) ([\d.]+)"/).slice(1).map(Number);
      const run = plugin.bend(parseSvgPath(d).map((e) => ({ ...e, y: -e.y })), params, { x: 20, y: height - 20 });
      assert.equal(run.result, 0, what);
      const svg = runToSvg(run, { width, height, text: lines.join("\n"), font: "Sans Bold 72", background: "white" });
      const count = (text, tag) => (text.match(new RegExp(`<${tag}\\b`, "g")) ?? []).length;
      for (const tag of ["path", "linearGradient"])
        assert.equal(count(svg, tag), count(native, tag), `${what}: ${count(svg, tag)} ${tag}, the preview ${count(native, tag)}`);
      assert.equal(count(svg, "linearGradient"), gradients, what);
      const ratio = svg.length / native.length;
      assert.ok(ratio <= 1.2, `${what}: ${svg.length} bytes, ${ratio.toFixed(2)} times the preview's ${native.length}`);
    }
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

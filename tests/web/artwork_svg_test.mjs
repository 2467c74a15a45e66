// The static studio bends every SVG file of the project's artwork as the
// preview does: the same SVG document, byte for byte, for a file and a
// string in the shapes' own paint, and the same reason for a file refused
// or a string the command rejects on it.

import { mkdtempSync, readdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { basename, join } from "node:path";
import { spawnSync } from "node:child_process";
import { tmpdir } from "node:os";
import { test } from "node:test";
import assert from "node:assert/strict";
import { parseArgs } from "node:util";

const { values: args } = parseArgs({ options: { site: { type: "string" }, preview: { type: "string" },
  fixtures: { type: "string", multiple: true } } });
const { load } = await import(join(args.site, "pathtest.mjs"));
const { PictureModule } = await import(join(args.site, "backend.js"));
const module = new PictureModule(await load(readFileSync(join(args.site, "pathtest-artwork.wasm"))));
const limits = JSON.parse(readFileSync(join(args.site, "limits.json"), "utf8"));

// Every SVG file below the folders, as large as the studio takes.
const files = args.fixtures.flatMap(function svgs(folder) {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return svgs(path);
    return entry.name.endsWith(".svg") && statSync(path).size <= limits.maxArtworkBytes ? [path] : [];
  });
});

// Strings in the shapes' own paint, with an outline and without, and with
// the box kept to the artwork's proportions.
const designs = [
  { params: "300 110;;();ChevronUp;0.6 0.5" },
  { params: "200 100;0.1 0.2 0.3;2;();SlantUp;0.5", keepAspect: true },
];

const out = mkdtempSync(join(tmpdir(), "pathtest-artwork-"));

function preview(file, { params, keepAspect }) {
  const svg = join(out, "bent.svg");
  const ran = spawnSync(args.preview, ["--svg-in", file, ...(keepAspect ? ["--keep-aspect"] : []), "-o", svg, params],
    { encoding: "utf8" });
  if (ran.status === 0) return { svg: readFileSync(svg, "utf8") };
  // Coordinates so large that the bent shape overflows.
  const rejected = ran.stderr.match(/the command rejected the parameter string \(result -120\)\npathtest-preview: (.*)$/m);
  if (rejected) return { rejected: rejected[1] };
  const refused = ran.stderr.match(/^pathtest-preview: .*?: (.*); no picture written$/m);
  assert.ok(refused, `the preview failed on ${file} otherwise than by refusing it: ${ran.stderr}`);
  return { refused: refused[1] };
}

test("the fixtures hold files that are bent and files that are refused", () => {
  const outcomes = files.map((file) => preview(file, designs[0]));
  assert.ok(outcomes.some((o) => o.svg) && outcomes.some((o) => o.refused), files.join(", "));
});

// The module has no fonts and leaves text out, naming it, where the preview
// lays it out: a file with text that the preview bends is held to the
// preview's picture of it without its text.
function withoutText(file, svg) {
  const textless = svg.replace(/<text[\s>][\s\S]*?<\/text>/g, "");
  if (textless === svg) return file;
  const folder = mkdtempSync(join(out, "textless-"));
  const copy = join(folder, basename(file));
  writeFileSync(copy, textless);
  return copy;
}

test("the static studio bends each file as the preview does, or refuses it for the same reason", () => {
  for (const file of files) {
    const svg = readFileSync(file, "utf8");
    const compared = withoutText(file, svg);
    for (const design of designs) {
      let expected = preview(file, design);
      if (expected.svg && compared !== file) expected = preview(compared, design);
      const made = module.makeArtwork({ ...design, svg, svgName: file, format: "svg" });
      const what = `${file} with ${JSON.stringify(design)}`;
      if (expected.svg) {
        assert.equal(made.status, 200, `${what}: refused: ${made.answer}`);
        assert.equal(made.svg, expected.svg, `${what}: the SVG differs from the preview's`);
      } else if (expected.rejected) {
        assert.equal(made.status, 422, `${what}: not rejected as the preview rejects it`);
        assert.equal(JSON.parse(made.answer).message, expected.rejected, `${what}: rejected in other words`);
      } else {
        assert.equal(made.status, 422, `${what}: not refused as the preview refuses it`);
        assert.equal(JSON.parse(made.answer).svg, expected.refused, `${what}: refused for another reason`);
      }
    }
  }
});

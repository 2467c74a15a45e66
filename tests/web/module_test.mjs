// The module's boundary and the JavaScript API over it: exactly the imports
// and exports the host expects, the command found as a C host finds it, and
// the web developer's calls.

import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import assert from "node:assert/strict";
import { parseArgs } from "node:util";

import { drawnLineWidth, formatCall, formatNumber, load, maxOperandBytes, parseSvgPath, runToSvg } from "../../web/package/pathtest.mjs";
import { glyphRow, typical } from "./cases.mjs";

const { values: args } = parseArgs({ options: { module: { type: "string" }, preview: { type: "string" } } });
const bytes = readFileSync(args.module);
const module = new WebAssembly.Module(bytes);

// The host's operations as the record's one list names them.
const header = readFileSync(new URL("../../include/pathtest/host.h", import.meta.url), "utf8");
const operations = [...header.matchAll(/^\s*OPERATION\((\w+), \d+,/gm)].map((m) => m[1]);

test("the module imports the record's operations from host and a few system calls, nothing else", () => {
  assert.equal(operations.length, 20);
  const imports = WebAssembly.Module.imports(module).map((i) => `${i.module}.${i.name} ${i.kind}`).sort();
  const expected = [
    ...operations.map((name) => `host.${name} function`),
    "env.emscripten_notify_memory_growth function",
    ...["environ_get", "environ_sizes_get", "fd_close", "fd_seek", "fd_write", "proc_exit"]
      .map((name) => `wasi_snapshot_preview1.${name} function`),
  ].sort();
  assert.deepEqual(imports, expected);
});

test("the module exports the lookups, the record, the diagnosis and the C runtime's entries, nothing else", () => {
  const exports = WebAssembly.Module.exports(module).map((e) => `${e.name} ${e.kind}`).sort();
  assert.deepEqual(exports, [
    "Count function", "Diagnose function", "HostFault function", "HostRecord function",
    "Names function", "Version function", "__errno_location function", "__indirect_function_table table", "_initialize function",
    "free function", "malloc function", "memory memory", "setThrew function", "stackAlloc function",
    "stackRestore function", "stackSave function",
  ]);
});

const plugin = await load(bytes);

test("the lookups answer as the native library's do", () => {
  const { Version, Count, Names, malloc } = plugin.exports;
  assert.equal(Version(), 630);
  assert.equal(Count(), 1);
  const out = malloc(8);
  const view = () => new DataView(plugin.exports.memory.buffer);
  for (const index of [1, 5, -1]) {
    view().setUint32(out, 1234, true);
    view().setUint32(out + 4, 5678, true);
    assert.equal(Names(index, out, out + 4), 0, `Names(${index})`);
    assert.deepEqual([view().getUint32(out, true), view().getUint32(out + 4, true)], [0, 0], `Names(${index})`);
  }
  assert.equal(Names(0, out, out + 4), 1);
  const record = view().getUint32(out, true);
  const name = new Uint8Array(plugin.exports.memory.buffer, record, 64);
  assert.deepEqual([...name], [..."pathtest"].map((c) => c.charCodeAt(0)).concat(new Array(56).fill(0)));
});

test("a reserved slot of the record traps", () => {
  const record = plugin.exports.HostRecord();
  const view = new DataView(plugin.exports.memory.buffer);
  for (const slot of [0, 9, 27, 45, 64]) {
    const fn = plugin.exports.__indirect_function_table.get(view.getUint32(record + 4 * slot, true));
    assert.throws(() => fn(), WebAssembly.RuntimeError, `slot ${slot}`);
  }
  const moveTo = plugin.exports.__indirect_function_table.get(view.getUint32(record + 4 * 7, true));
  assert.notEqual(moveTo, null);
});

test("bending SVG path data gives the bent path and its fill under the path's bounds", () => {
  const run = plugin.bend("M0 0 H100 V40 H0 Z", "200 80;;(1 0 0;);SlantUp;0.5", { x: 10, y: 90 });
  assert.equal(run.result, 0);
  assert.deepEqual(run.path.map((e) => e.cmd).join(""), "mlllh");
  assert.equal(run.paint.length, 1);
  assert.equal(run.paint[0].op, "fill");
  assert.deepEqual(run.paint[0].color, [1, 0, 0]);
  for (const e of run.path) {
    assert.ok(e.x >= 10 - 1e-9 && e.x <= 210 + 1e-9 && e.y >= 10 - 1e-9 && e.y <= 90 + 1e-9, `${e.x}, ${e.y}`);
  }
});

test("SVG path data of every kind reads as the elements it draws", () => {
  const table = [
    ["M1 2L3 4", [["m", 1, 2], ["l", 3, 4]]],
    ["m1 2 3 4h5v-6z", [["m", 1, 2], ["l", 4, 6], ["l", 9, 6], ["l", 9, 0], ["h", 1, 2]]],
    ["M0 0C1 2 3 4 5 6S9 10 11 12", [["m", 0, 0], ["1", 1, 2], ["2", 3, 4], ["c", 5, 6],
      ["1", 7, 8], ["2", 9, 10], ["c", 11, 12]]],
    ["M0 0Q3 3 6 0", [["m", 0, 0], ["1", 2, 2], ["2", 4, 2], ["c", 6, 0]]],
    ["M0 0Q3 3 6 0T12 0", [["m", 0, 0], ["1", 2, 2], ["2", 4, 2], ["c", 6, 0], ["1", 8, -2], ["2", 10, -2], ["c", 12, 0]]],
    ["M.5-1e1l-.5.5", [["m", 0.5, -10], ["l", 0, -9.5]]],
  ];
  for (const [data, expected] of table)
    assert.deepEqual(parseSvgPath(data).map((e) => [e.cmd, e.x, e.y]), expected, data);
  for (const bad of ["L1 2", "M1", "M0 0A1 1 0 0 1 2 2", "M0 0X"])
    assert.throws(() => parseSvgPath(bad), SyntaxError, bad);
});

test("an error thrown in a host operation ends the run with -122, saves balanced, and the next run works", () => {
  const healthy = plugin.run({ operands: [typical], path: glyphRow(72), x: 20, y: 130, trace: true });
  const count = (trace, call) => trace.filter((t) => t === call).length;
  for (const [name, nth] of [["GetPath", 1], ["MoveTo", 1], ["Fill", 1], ["Clip", 1], ["Stroke", 1], ["SetRGBColor", 1],
    ["GSave", 1], ["GSave", 2], ["GRestore", 1], ["GRestore", 2], ["GRestore", 3]]) {
    const run = plugin.run({ operands: [typical], path: glyphRow(72), x: 20, y: 130, trace: true, throwOn: { name, nth } });
    const which = `the ${nth}. ${name}`;
    assert.equal(run.result, -122, which);
    assert.equal(run.saved, 0, `${which}: graphics states left saved`);
    assert.match(run.error.message, new RegExp(`injected fault in ${name}`));
    assert.equal(count(run.trace, "GSave()") - (name === "GSave" ? 1 : 0), count(run.trace, "GRestore()"),
      `${which}: not every save that took effect was restored`);
  }
  assert.deepEqual(plugin.run({ operands: [typical], path: glyphRow(72), x: 20, y: 130, trace: true }).trace, healthy.trace);
});

test("a host of one's own whose operation throws, GRestore's too, ends the run with -122, and the next run works", async () => {
  const healthy = plugin.run({ operands: [typical], path: glyphRow(72), x: 20, y: 130, trace: true });
  for (const name of ["GRestore", "GSave", "Fill", "GetPath", "StringLength", "PopOperands"]) {
    let failing = true;
    // The module's own host, but for an operation that throws on every call while failing.
    const own = await load(module, { host: (p) => ({ ...p.host.operations(), [name]: (...args) => {
      if (failing) throw new Error(`${name} failed`);
      return p.host.operations()[name](...args);
    } }) });
    const run = own.run({ operands: [typical], path: glyphRow(72), x: 20, y: 130, trace: true });
    assert.equal(run.result, -122, name);
    assert.equal(run.error.message, `${name} failed`);
    failing = false;
    assert.deepEqual(own.run({ operands: [typical], path: glyphRow(72), x: 20, y: 130, trace: true }).trace,
      healthy.trace, `${name}: the next run draws otherwise`);
  }
});

test("an operand longer than the module's limit is refused before it is copied into the module's memory", async () => {
  const memory = (p) => p.exports.memory.buffer.byteLength;
  const colours = (n) => "0 1 0;".repeat(n);
  const atLimit = (head, tail) => head + " ".repeat(maxOperandBytes - head.length - tail.length) + tail;
  const table = [
    ["a list of colours up to the limit", atLimit(`300 110;;(${colours(170000)})h;SlantUp;`, "0.5"), 0],
    ["a byte past the limit", atLimit(`300 110;;(${colours(170000)})h;SlantUp;`, "0.5") + " ", -122],
    ["64 MB of colours", `300 110;;(${colours(64 * 2 ** 20 / 6)})h;SlantUp;0.5`, -122],
  ];
  for (const [what, params, result] of table) {
    const before = memory(plugin);
    const run = plugin.run({ operands: ["junk", params], path: glyphRow(72), x: 20, y: 130 });
    assert.equal(run.result, result, what);
    if (result === 0) {
      assert.equal(run.paint.length, 169999, `${what}: not painted in one strip for each of its bands`);
      continue;
    }
    assert.equal(memory(plugin), before, `${what}: the module's memory grew`);
    assert.ok(run.error instanceof RangeError, what);
    assert.match(run.error.message, new RegExp(`the operand is ${new TextEncoder().encode(params).length} bytes long, ` +
      `past the module's limit of ${maxOperandBytes}`), what);
    assert.equal(run.calls, 3, `${what}: more was asked of the host than the operand's length`);
    assert.match(plugin.diagnose(params).message, /past the module's limit/, what);
    assert.equal(memory(plugin), before, `${what}: the diagnosis grew the module's memory`);
  }
  // A host of one's own that claims an operand of 10⁹ bytes.
  const claiming = await load(module, { host: (p) => ({ ...p.host.operations(),
    StringLength: (h, at) => { p.view().setInt32(at, 1e9, true); return 0; } }) });
  const before = memory(claiming);
  const run = claiming.run({ operands: [typical], path: glyphRow(72) });
  assert.equal(run.result, -122);
  assert.match(run.error.message, /the operand is 1000000000 bytes long/);
  assert.equal(memory(claiming), before, "the claim grew the module's memory");
});

test("the diagnosis says where the string goes wrong, in bytes, and warns of a name that is no effect", () => {
  const table = [
    ["100;;();", 1, "size"],
    ["200 80;;(1 0;);SlantUp;0.5", 5, "fill"],
    ["200 80;0 0 0;x;();;", 3, "line width"],
  ];
  for (const [params, item, word] of table) {
    const d = plugin.diagnose(params);
    assert.equal(d.item, item, params);
    assert.match(d.message, new RegExp(word), params);
    assert.ok(d.at >= 0 && d.at <= new TextEncoder().encode(params).length, `${params}: at ${d.at}`);
  }
  assert.equal(plugin.diagnose("ÄÖ 80;;();").at, 0);
  assert.equal(plugin.diagnose("200 80;;(1 0 0;);SlantUp;0.5").item, undefined);
  assert.match(plugin.diagnose("260 90;;(1 0 0;);Ärger;").warning, /'Ärger' is not an effect name/);
});

// What the native preview says of a string, on the shapes of an SVG file:
// whether the command rejected it, the diagnosis, the caret's column under
// the string, and the warning.
function nativeDiagnosis(params, svg) {
  const done = spawnSync(args.preview, ["--no-output", "--svg-in", "-", params], { input: svg, encoding: "utf8" });
  if (done.error) throw new Error(`${args.preview}: ${done.error.message} (make test builds it in the native tree)`);
  const lines = done.stderr.split("\n");
  const said = (prefix) => lines.find((l) => l.startsWith(prefix))?.slice(prefix.length) ?? "";
  const at = lines.findIndex((l) => l.startsWith("pathtest-preview: the command rejected"));
  const message = at < 0 ? "" : lines[at + 1].replace(/^pathtest-preview: /, "");
  const caret = at >= 0 && lines[at + 3]?.startsWith("  ") ? lines[at + 3].indexOf("^") - 2 : null;
  return { rejected: at >= 0, message, caret, warning: said("pathtest-preview: warning: ") };
}

test("the diagnosis of a string is the native preview's, word for word", () => {
  const shape = "M0 0H100V40H0Z";
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="100" height="40"><path d="${shape}"/></svg>`;
  const strings = [
    "300 110;;(1 0 0;);SlantUp;0.5", "200 80;0 0 0;2;(1 0 0;1 1 0;0 0 1;)v;SlantUp;0.5",
    "300 110;0 0 0;1.5;(0.91 0.26 0.17;0.18 0.36 0.83;)h;ChevronUp;0.6 0.5", "120 60;;();", "120 60;;(0 0 1;)h;;",
    "120 60;;(1 0 0;);CascadeDown;0.2 0.9", "120 60;;(1 0 0;);TriangleUp;0.3 0.4", "120 60;;(1 0 0;);Stop;0.4",
    "120 60;;(1 0 0;);FadeLeft;0.25 trailing words", "-120 60;;(1 0 0;);SlantDown;0.5",
    "120 60;;(1 0 0;);slantup;0.5", "120 60;;(1 0 0;);SlantUp ;0.5", "120 60;;(1 0 0;);Ärger;",
    "120 60;;(1 0 0;);h;0.5",
    "100;;();", "100 x;;();", "1e309 5;;();", "inf 5;;();", "nan 5;;();", "ÄÖ 80;;();",
    "100 50;1 0;2;();", "100 50;(1 0 0;);Stop;0.5", "100 50;1 0 0;(1 0 0;);Stop;0.5", "100 50;1 0 0;;();",
    "100 50;1 0 0;nan;();", "100 50;;x();", "100 50;;", "100 50;;(1 0;);", "100 50;;(1 0 0;  0 zero 0;);",
    "100 50;;(1 0 0);h;SlantUp;0.5", "100 50;;(1 0 0;", "100 50;;(1 0 0;)", "100 50;;(1 0 0;)H;SlantUp;0.5",
    "100 50;;(1 0 0;)x;SlantUp;0.5", "100 50;;();Stop;0.5 nan", "100 50;;();SlantUp;x", "100 50;;();ChevronUp;0.5",
    "300 110;;(1 0 0;);SlantUp;1e308", "300 110;;(1 0 0;);CascadeUp;1e308 -1e308", "300 110;;(1e308 0 0;-1e308 0 0;)h;;",
  ];
  for (const params of strings) {
    const native = nativeDiagnosis(params, svg);
    const run = plugin.bend(shape, params);
    const d = plugin.diagnose(params, run);
    assert.equal(run.result === -120, native.rejected, `${params}: the module's run gave ${run.result}`);
    assert.equal(d.message, native.message, params);
    assert.equal(d.warning, native.warning, `${params}: the warning`);
    // The caret stands a column for each character before the byte where the reader stopped.
    const before = d.at === undefined ? null : new TextEncoder().encode(params).subarray(0, d.at);
    const column = before === null ? null : [...new TextDecoder().decode(before)].length;
    assert.equal(column, native.caret, `${params}: the caret's column`);
  }
});

test("a run written as SVG has a clip per band and a path per fill and stroke", () => {
  const run = plugin.run({ operands: [typical], path: glyphRow(72), x: 20, y: 130 });
  const svg = runToSvg(run, { width: 340, height: 150 });
  assert.match(svg, /^<svg xmlns="http:\/\/www.w3.org\/2000\/svg" width="340" height="150"/);
  const fills = run.paint.filter((p) => p.op === "fill").length;
  assert.equal(svg.match(/<path d="[^"]*" fill="rgb/g).length, fills);
  assert.equal(svg.match(/stroke="rgb\(31, 36, 48\)"/g).length, 1);
  assert.ok(svg.includes("<clipPath"), "no clip for the gradient's bands");
  assert.equal(svg.match(/<g /g).length, svg.match(/<\/g>/g).length);
});

test("a stroke is drawn at most four diagonals of what its clip lets through of the page wide, and the run keeps its width", () => {
  const run = plugin.run({ operands: ["300 110;0 0 0;1e300;(1 0 0;);SlantUp;0.5"], path: glyphRow(72), x: 20, y: 130 });
  assert.deepEqual(run.paint.filter((p) => p.op === "stroke").map((p) => p.lineWidth), [1e300]);
  assert.deepEqual(runToSvg(run, { width: 340, height: 150 }).match(/stroke-width="[^"]*"/g),
    [`stroke-width="${formatNumber(4 * Math.hypot(340, 150))}"`]);
  const square = (left, bottom, side) => [{ cmd: "m", x: left, y: bottom }, { cmd: "l", x: left + side, y: bottom },
    { cmd: "l", x: left + side, y: bottom + side }, { cmd: "h", x: left, y: bottom }];
  for (const [lineWidth, clip, drawn] of [
    [10, [], 10],
    [2000, [], 4 * 500],
    [2001, [], 4 * 500],
    [1e300, [square(-50, -50, 80)], 4 * Math.hypot(30, 30)],
    [1e300, [square(0, 0, 300), square(200, 200, 300)], 4 * Math.hypot(100, 100)],
    [1e300, [square(1000, 1000, 10)], 4],
  ])
    assert.equal(drawnLineWidth({ lineWidth, clip }, { width: 300, height: 400 }), drawn,
      `a stroke ${lineWidth} wide under ${clip.length} clips`);
});

test("the host's saves bring back path, colour, line width and clip, so every band is clipped to the bent path", () => {
  const path = glyphRow(72);
  const run = plugin.run({ operands: [typical], path, x: 20, y: 130 });
  assert.equal(run.result, 0);
  const state = plugin.host.state;
  assert.equal(state.path, path, "the run did not give the host back its path");
  assert.deepEqual([state.red, state.green, state.blue, state.lineWidth, state.clip.length], [0, 0, 0, 1, 0]);
  const fills = run.paint.filter((p) => p.op === "fill");
  const strokes = run.paint.filter((p) => p.op === "stroke");
  assert.ok(fills.length > 100, `${fills.length} fills for three colours across`);
  for (const fill of fills) {
    assert.deepEqual(fill.clip, [run.path], "a band's strip is not clipped to the bent path alone");
    assert.match(fill.path.map((e) => e.cmd).join(""), /^ml{3,4}h?$/, "a strip is not a rectangle");
  }
  assert.equal(strokes.length, 1);
  assert.deepEqual(strokes[0].path, run.path, "the outline is not the bent path");
  assert.deepEqual([strokes[0].clip, strokes[0].lineWidth, strokes[0].color.map((c) => c.toFixed(3))],
    [[], 1.5, ["0.122", "0.141", "0.188"]]);
  assert.equal(run.path.length, path.length);
});

test("a call is traced in the recording host's text", () => {
  assert.equal(formatCall("MoveTo", [100, 195]), "MoveTo(100, 195)");
  assert.equal(formatCall("CurveTo", [0.1, 1 / 3, 1e21, -0, NaN, -Infinity]),
    "CurveTo(0.1, 0.3333333333333333, 1e+21, -0, nan, -inf)");
});

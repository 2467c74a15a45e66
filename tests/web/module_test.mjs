// The module's boundary and the JavaScript API over it: exactly the imports
// and exports the host expects, the command found as a C host finds it, and
// the web developer's calls.

import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import assert from "node:assert/strict";
import { parseArgs } from "node:util";

import { drawnLineWidth, formatCall, formatNumber, load, maxOperandBytes, parseSvgPath, pathBox, runToSvg } from "../../web/package/pathtest.mjs";
import { glyphRow, traceCases, typical } from "./cases.mjs";

const { values: args } = parseArgs({ options: { module: { type: "string" }, preview: { type: "string" } } });
const bytes = readFileSync(args.module);
const module = new WebAssembly.Module(bytes);

// The host's operations as the record's one list names them.
const header = readFileSync(new URL("../../include/pathtest/host.h", import.meta.url), "utf8");
const operations = [...header.matchAll(/^\s*OPERATION\((\w+), \d+,/gm)].map((m) => m[1]);

test("the module imports the record's operations and AppendPath from host and a few system calls, nothing else", () => {
  assert.equal(operations.length, 20);
  const imports = WebAssembly.Module.imports(module).map((i) => `${i.module}.${i.name} ${i.kind}`).sort();
  const expected = [
    ...operations.map((name) => `host.${name} function`),
    "host.AppendPath function",
    "env.emscripten_notify_memory_growth function",
    ...["environ_get", "environ_sizes_get", "fd_write", "proc_exit"]
      .map((name) => `wasi_snapshot_preview1.${name} function`),
  ].sort();
  assert.deepEqual(imports, expected);
});

test("the module exports the lookups, the records, the studio's diagnosis and subdivision, the joining of bands and the C runtime's entries, nothing else", () => {
  const exports = WebAssembly.Module.exports(module).map((e) => `${e.name} ${e.kind}`).sort();
  assert.deepEqual(exports, [
    "BufferedHostRecord function", "Count function", "Diagnose function", "FlushPath function", "FollowBend function", "HostFault function", "HostRecord function", "JoinBands function",
    "Names function", "Subdivide function", "Version function", "__errno_location function", "__indirect_function_table table", "_initialize function",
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

test("a run on the record that builds the path in the module paints what the one that calls the host for every element does", () => {
  for (const c of traceCases.filter((c) => !c.throwOn)) {
    const direct = plugin.run({ ...c, trace: true });
    const buffered = plugin.run({ ...c });
    assert.ok(direct.calls > buffered.calls || direct.result !== 0 || c.path.length === 0,
      `${c.name}: ${buffered.calls} calls, the direct record's ${direct.calls}`);
    for (const field of ["result", "path", "paint", "saved", "problems"])
      assert.deepEqual(buffered[field], direct[field], `${c.name}: the ${field} differs`);
  }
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

test("bending follows the bend by default, as every tool does, and flatness 0 hands the path as it is", () => {
  const params = "200 80;;(1 0 0;);ChevronUp;0.5 0.3";
  const letters = (run) => run.path.map((e) => e.cmd).join("");
  const plain = plugin.bend("M0 0 H100 V40 H0 Z", params, { flatness: 0 });
  assert.equal(letters(plain), "mlllh");
  const followed = plugin.bend("M0 0 H100 V40 H0 Z", params);
  assert.equal(followed.result, 0);
  assert.match(letters(followed), /^ml{4,}h$/);
  // The top edge comes through the turn, 0.3 of the way along, at the box's top.
  assert.ok(followed.path.some((e) => Math.abs(e.x - 60) < 1 && Math.abs(e.y) < 0.25), JSON.stringify(followed.path));
  const split = plugin.followBend(parseSvgPath("M0 0 H100 V40 H0 Z"), params, 0.25);
  assert.equal(split.strayed, 0);
  assert.deepEqual(split.path.length, followed.path.length);
  assert.equal(plugin.followBend(parseSvgPath("M0 0 H100 V40 H0 Z"), params, 1e-6, 5), null);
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
  for (const bad of ["L1 2", "M1", "M0 0X", "M0 0A1 1 0 2 1 3 3", "M0 0A1 1 0 0", "M0 0Z 1 2"])
    assert.throws(() => parseSvgPath(bad), SyntaxError, bad);
});

// The point of a cubic's elements (from, "1", "2", "c") at t.
function cubicAt(p0, [c1, c2, p3], t) {
  const u = 1 - t;
  const at = (k) => u * u * u * p0[k] + 3 * u * u * t * c1[k] + 3 * u * t * t * c2[k] + t * t * t * p3[k];
  return { x: at("x"), y: at("y") };
}

test("an arc becomes cubics of at most 90 degrees on the ellipse SVG draws, its radii scaled up where they fall short", () => {
  // [data, centre, radii, turn of the x axis in degrees, pieces]
  const table = [
    ["M0 0A1 1 0 0 1 2 2", [1, 1], [Math.SQRT2, Math.SQRT2], 0, 2],   // radii too small: a half circle
    ["M10 0A10 10 0 0 1 0 10", [0, 0], [10, 10], 0, 1],               // a quarter, the short way round
    ["M10 0A10 10 0 1 0 0 10", [0, 0], [10, 10], 0, 3],               // three quarters, the long way
    ["M10 0A10 10 0 100 10", [0, 0], [10, 10], 0, 3],                 // the same, flags run into the number after them
    ["M10 0a10 10 0 1 0 0 .001", [0, 0.0005], [10, 10], 0, 4],        // nearly a whole circle
    ["M17.3205081 10A20 10 30 0 1 -5 8.66025404", [0, 0], [20, 10], 30, 1],  // turned: a quarter from its major axis
    ["M17.3205081 10A20 10 390 1 0 -5 8.66025404", [0, 0], [20, 10], 30, 3],
  ];
  for (const [data, c, [rx, ry], degrees, pieces] of table) {
    const elements = parseSvgPath(data);
    const curves = [];
    for (let i = 1; i < elements.length; i += 3) curves.push(elements.slice(i, i + 3));
    assert.ok(curves.every((curve) => curve.map((e) => e.cmd).join("") === "12c"), `${data}: not all cubics`);
    assert.equal(curves.length, pieces, `${data}: pieces`);
    const phi = (degrees * Math.PI) / 180;
    const onEllipse = (p) => {
      const dx = p.x - c[0], dy = p.y - c[1];
      const u = Math.cos(phi) * dx + Math.sin(phi) * dy, v = -Math.sin(phi) * dx + Math.cos(phi) * dy;
      return Math.hypot(u / rx, v / ry);
    };
    let from = elements[0];
    for (const curve of curves) {
      for (const t of [0, 0.25, 0.5, 0.75, 1])
        assert.ok(Math.abs(onEllipse(cubicAt(from, curve, t)) - 1) < 2e-3, `${data}: off the ellipse at t ${t}`);
      from = curve[2];
    }
  }
  assert.deepEqual(parseSvgPath("M1 2A0 3 0 0 1 4 5").map((e) => [e.cmd, e.x, e.y]), [["m", 1, 2], ["l", 4, 5]],
    "an arc with a radius of zero is a line");
  assert.deepEqual(parseSvgPath("M1 2A3 3 0 0 1 1 2").map((e) => e.cmd), ["m"], "an arc that ends where it begins draws nothing");
});

test("bending with subdivide splits the path with the module's subdivider first, so the edges of a box bend too", () => {
  const box = "M0 0H100V40H0Z";
  const params = "200 80;;(1 0 0;);ChevronUp;0.6 0.5";
  const plain = plugin.bend(box, params, { x: 10, y: 90, flatness: 0 });
  const split = plugin.bend(box, params, { x: 10, y: 90, subdivide: 5 });
  assert.equal(plain.path.filter((e) => e.cmd === "l").length, 3, "a box bent unsplit has other lines than its own");
  assert.deepEqual(split.path.map((e) => e.cmd), plugin.subdivide(parseSvgPath(box), 5).map((e) => e.cmd),
    "the run did not bend the subdivider's pieces");
  // The chevron's top edge rises to the middle and falls again.
  const top = split.path.filter((e) => e.cmd === "l" && e.y > 50);
  const peak = top.reduce((a, b) => (b.y > a.y ? b : a));
  assert.ok(Math.abs(peak.x - 110) < 6, `the top peaks at x ${peak.x}, not in the middle`);
  assert.ok(peak.y > top[0].y + 10, "the top edge is not bent");
  for (const bad of [-1, NaN, Infinity, "5"])
    assert.throws(() => plugin.bend(box, params, { subdivide: bad }), RangeError, String(bad));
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

test("a host's AppendPath that throws ends the run with -122, and the next run paints the whole path", async () => {
  let failing = true;
  const own = await load(module, { host: (p) => ({ ...p.host.operations(), AppendPath: (...args) => {
    if (failing) throw new Error("AppendPath failed");
    return p.host.operations().AppendPath(...args);
  } }) });
  const failed = own.run({ operands: [typical], path: glyphRow(72), x: 20, y: 130 });
  assert.equal(failed.result, -122);
  assert.equal(failed.error.message, "AppendPath failed");
  assert.equal(failed.saved, 0);
  failing = false;
  const next = own.run({ operands: [typical], path: glyphRow(72), x: 20, y: 130 });
  assert.deepEqual(next.paint, plugin.run({ operands: [typical], path: glyphRow(72), x: 20, y: 130 }).paint,
    "the next run paints otherwise");
});

test("a broken precondition in the module stops it with the C library's message, the expression, file, function and line", async () => {
  const own = await load(module);
  const source = readFileSync(new URL("../../hosts/subdivide.cpp", import.meta.url), "utf8").split("\n");
  const line = source.findIndex((l) => l.includes("assert(how.dValue > 0);")) + 1;
  const pieces = own.exports.malloc(4);
  assert.throws(() => own.exports.Subdivide(0, 0, 0, pieces), { message: "the plug-in stopped the process (exit 1): " +
    `Assertion failed: how.dValue > 0 (hosts/subdivide.cpp: SplitPath: ${line})\n` });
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

test("a run written as SVG is one path, filled with its joined bands' linearGradient and stroked, in a document that says what it is", () => {
  const run = plugin.bend(glyphRow(72), typical, { x: 20, y: 130 });
  const svg = runToSvg(run, { width: 340, height: 150, text: "Bent <& \"quoted\">", font: "Sans Bold 72",
    design: { subdivide: 4 } });
  assert.match(svg, /^<svg xmlns="http:\/\/www.w3.org\/2000\/svg" width="340pt" height="150pt" viewBox="0 0 340 150" role="img" aria-label="Bent &lt;&amp; &quot;quoted&quot;&gt;">/);
  assert.ok(svg.includes("<title>Bent &lt;&amp; &quot;quoted&quot;&gt;</title>"), "no title with the text");
  assert.ok(svg.includes(`<desc>${typical}</desc>`), "no description with the parameter string");
  assert.ok(svg.includes(`<metadata><pathtest:design xmlns:pathtest="urn:pathtest:design" text="Bent &lt;&amp; &quot;quoted&quot;&gt;" ` +
    `font="Sans Bold 72" params="${typical}" subdivide="4"/></metadata>`), "no record of the design");
  assert.deepEqual(svg.match(/<(path|linearGradient|clipPath|g)\b/g), ["<linearGradient", "<g", "<path"],
    "not one group of one path and one gradient");
  const path = svg.match(/<path d="([^"]*)" ([^/]*)\/>/);
  assert.equal(path[2], `fill="url(#g0)" stroke="#1f2430" stroke-width="1.5"`);
  // Every number at most three decimals, in its shortest form.
  const numbers = path[1].match(/-?[\d.]+/g);
  assert.ok(numbers.length > 100, `${numbers.length} numbers`);
  for (const n of numbers) assert.match(n, /^-?(?:[1-9]\d*|0)?(?:\.\d{0,2}[1-9])?$/, `the number ${n}`);
  const stops = [...svg.matchAll(/<stop offset="([^"]*)" stop-color="([^"]*)"\/>/g)].map((m) => [Number(m[1]), m[2]]);
  assert.deepEqual(stops.map(([, colour]) => colour), ["#e8412c", "#e8412c", "#f5c400", "#305cd1", "#305cd1"]);
  assert.ok(stops.every(([offset], i) => i === 0 || offset >= stops[i - 1][0]), "the stops go back");
});

test("a gradient's bands join into one sweep along the strips, and a solid fill makes none", () => {
  const run = plugin.bend(glyphRow(72), "300 110;;(1 0 0;0 1 0;0 0 1;0 0 0;)v;SlantUp;0.5", { x: 20, y: 130 });
  assert.deepEqual(run.layers.map((l) => (l.sweep ? `sweep ${l.sweep.along} ${l.ops.length}` : l.op.op)),
    [`sweep y ${run.paint.length}`]);
  const [{ sweep }] = run.layers;
  const ats = sweep.stops.map((s) => s.at);
  assert.ok(ats.every((at, i) => i === 0 || at <= ats[i - 1]), "a vertical gradient's stops do not run top to bottom");
  assert.ok(sweep.stops[0].color[0] > 0.9 && sweep.stops[0].color[2] < 0.1, `the sweep starts in ${sweep.stops[0].color}`);
  const { top, bottom } = pathBox(run.path);
  assert.ok(Math.abs(ats[0] - top) < 1e-9 && Math.abs(ats[ats.length - 1] - bottom) < 1e-9,
    `the sweep runs ${ats[0]}…${ats[ats.length - 1]}, the path ${top}…${bottom}`);
  // At each strip's centre the gradient shows the strip's colour, where
  // the path lets it show.
  const colourAt = (at) => {
    const i = ats.findIndex((a) => a <= at);
    if (i <= 0) return sweep.stops[Math.max(0, i)].color;
    const [a, b] = [sweep.stops[i - 1], sweep.stops[i]];
    const f = a.at === b.at ? 1 : (at - a.at) / (b.at - a.at);
    return a.color.map((c, k) => c + f * (b.color[k] - c));
  };
  for (const op of run.paint) {
    const ys = op.path.map((e) => e.y);
    const centre = (Math.min(...ys) + Math.max(...ys)) / 2;
    if (centre > top || centre < bottom) continue;
    const shown = colourAt(centre);
    assert.ok(shown.every((c, k) => Math.abs(c - op.color[k]) <= 1 / 255), `at ${centre}: ${shown} for ${op.color}`);
  }
  // A solid fill and an outline make no sweep.
  const solid = plugin.bend(glyphRow(72), "300 110;0 0 0;2;(1 0 0;);SlantUp;0.5", { x: 20, y: 130 });
  assert.deepEqual(solid.layers.map((l) => l.op?.op), ["fill", "stroke"]);
});

test("a sweep whose path reaches past the strips' box is painted only within the box", () => {
  // The plain effect leaves the path its size; the box, and the strips, are smaller.
  const run = plugin.bend("M0 0H100V40H0Z", "50 20;;(1 0 0;0 0 1;)h;;", { x: 10, y: 90 });
  const [layer] = run.layers;
  assert.deepEqual([layer.sweep.box.left, layer.sweep.box.right, layer.sweep.box.bottom, layer.sweep.box.top], [10, 60, 70, 90]);
  const svg = runToSvg(run, { width: 120, height: 100 });
  const clip = svg.match(/<clipPath id="(c\d+)"><path d="([^"]*)"\/><\/clipPath>/);
  assert.equal(clip[2], "M10 70 60 70 60 90 10 90Z", "the clip is not the strips' box");
  assert.match(svg, new RegExp(`<g clip-path="url\\(#${clip[1]}\\)"><path d="M10 50 110 50 110 90 10 90Z" fill="url\\(#g0\\)"/></g>`));
  // Without the plain effect's overhang the path needs no clip of its own.
  assert.ok(!runToSvg(plugin.bend("M0 0H100V40H0Z", "50 20;;(1 0 0;0 0 1;)h;SlantUp;1", { x: 10, y: 90 }),
    { width: 120, height: 100 }).includes("<clipPath"));
});

test("a stroke is drawn at most four diagonals of what its clip lets through of the page wide, and the run keeps its width", () => {
  const run = plugin.run({ operands: ["300 110;0 0 0;1e300;(1 0 0;);SlantUp;0.5"], path: glyphRow(72), x: 20, y: 130 });
  assert.deepEqual(run.paint.filter((p) => p.op === "stroke").map((p) => p.lineWidth), [1e300]);
  assert.deepEqual(runToSvg(run, { width: 340, height: 150 }).match(/stroke-width="[^"]*"/g),
    [`stroke-width="${String(Math.round(4000 * Math.hypot(340, 150)) / 1000)}"`]);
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

// The plug-in built for WebAssembly, run by the JavaScript host, makes the
// same host calls with the same doubles as the native builds run by the
// recording host: for every case the two traces are equal byte for byte.

import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import assert from "node:assert/strict";
import { parseArgs } from "node:util";

import { load } from "../../web/pathtest.mjs";
import { traceCases } from "./cases.mjs";

const { values: args } = parseArgs({
  options: { module: { type: "string" }, native: { type: "string", multiple: true, default: [] } },
});

// The cases as the trace program reads them.
function encode(cases) {
  const parts = [];
  const u32 = (n) => { const b = Buffer.alloc(4); b.writeUInt32LE(n); parts.push(b); };
  const bytes = (b) => { u32(b.length); parts.push(Buffer.from(b)); };
  for (const c of cases) {
    u32(c.operands.length);
    c.operands.forEach(bytes);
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

function nativeTraces(program) {
  const run = spawnSync(program, { input: encode(traceCases), maxBuffer: 1 << 30 });
  if (run.error) throw new Error(`${program}: ${run.error.message} (make test builds it in the native trees)`);
  assert.equal(run.status, 0, `${program} failed: ${run.stderr}`);
  const traces = run.stdout.toString("latin1").split(/(?<=\nend\n)/);
  assert.equal(traces.length, traceCases.length, `${program} answered ${traces.length} cases`);
  return traces;
}

function wasmTrace(plugin, c) {
  let text = "";
  const run = plugin.run({ ...c, trace: true });
  for (const line of run.trace) text += line + "\n";
  text += `result ${run.result}\nsaved ${run.saved}\n`;
  for (const problem of run.problems) text += `problem: ${problem}\n`;
  return text + "end\n";
}

function firstDifference(expected, actual) {
  const a = expected.split("\n"), b = actual.split("\n");
  for (let i = 0; i < Math.max(a.length, b.length); i += 1)
    if (a[i] !== b[i]) return `line ${i + 1}: native ${JSON.stringify(a[i])}, wasm ${JSON.stringify(b[i])}`;
  return "none";
}

const plugin = await load(readFileSync(args.module));
const wasm = traceCases.map((c) => wasmTrace(plugin, c));

test("the cases reach every result the command gives", () => {
  const results = new Set(wasm.map((t) => t.match(/\nresult (-?\d+)\n/)[1]));
  assert.deepEqual([...results].sort(), ["-1", "-120", "-122", "0", "7"]);
});

// The sign of a NaN that arithmetic makes is the processor's: x86 sets it,
// WebAssembly leaves it open. Only there may the traces differ.
const unsigned = (trace) => trace.replace(/-nan\b/g, "nan");

assert.ok(args.native.length > 0, "no native trace program to compare with (--native)");
for (const program of args.native) {
  test(`the wasm traces equal those of ${program}`, () => {
    const native = nativeTraces(program);
    traceCases.forEach((c, i) => {
      const [n, w] = c.path.some((e) => Number.isNaN(e.x) || Number.isNaN(e.y))
        ? [unsigned(native[i]), unsigned(wasm[i])] : [native[i], wasm[i]];
      assert.ok(n === w, `${c.name}: the traces differ at ${firstDifference(n, w)}`);
    });
  });
}

test("a run after one that threw draws as a first run does", async () => {
  const fresh = await load(readFileSync(args.module));
  const thrown = traceCases.find((c) => c.throwOn?.name === "Fill");
  const after = traceCases.find((c) => c.name === "an outline over a gradient");
  fresh.run({ ...thrown, trace: true });
  assert.equal(wasmTrace(fresh, after), wasm[traceCases.indexOf(after)]);
});

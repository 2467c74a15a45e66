// The plug-in built for WebAssembly, run by the JavaScript host, makes the
// same host calls with the same doubles as the native builds run by the
// recording host: for every case the two traces are equal byte for byte.

import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import assert from "node:assert/strict";
import { parseArgs } from "node:util";

import { load } from "../../web/package/pathtest.mjs";
import { encodeCases, traceCases } from "./cases.mjs";

const { values: args } = parseArgs({
  options: { module: { type: "string" }, native: { type: "string", multiple: true, default: [] } },
});

function nativeTraces(program) {
  const run = spawnSync(program, { input: encodeCases(traceCases), maxBuffer: 1 << 30 });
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

// Only in two things may the traces differ. The sign of a NaN that
// arithmetic makes is the processor's: x86 sets it, WebAssembly leaves it
// open. And the JavaScript host restores on a GRestore that throws, so that
// no outcome leaves a state saved (docs/web.md), where the recording host
// keeps that save, as a host whose GRestore failed would.
const unsigned = (trace) => trace.replace(/-nan\b/g, "nan");
const restoredOnFault = (trace) => trace.replace(/\nsaved (\d+)\n/, (_, n) => `\nsaved ${Number(n) - 1}\n`);

function comparable(c, native, wasm) {
  if (c.path.some((e) => Number.isNaN(e.x) || Number.isNaN(e.y))) [native, wasm] = [unsigned(native), unsigned(wasm)];
  return [c.throwOn?.name === "GRestore" ? restoredOnFault(native) : native, wasm];
}

assert.ok(args.native.length > 0, "no native trace program to compare with (--native)");
for (const program of args.native) {
  test(`the wasm traces equal those of ${program}`, () => {
    const native = nativeTraces(program);
    traceCases.forEach((c, i) => {
      const [n, w] = comparable(c, native[i], wasm[i]);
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

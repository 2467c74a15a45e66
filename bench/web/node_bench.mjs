// Times the runs in node and, through pathtest_trace --time, in the native
// library on its null host; prints { node, native } in microseconds a run.
//   node node_bench.mjs NATIVE_TRACE_PROGRAM   (from the assembled bench folder)

import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";

import { encodeCases } from "./cases.mjs";
import { runs, timeRuns } from "./runs.mjs";

const node = await timeRuns(readFileSync(new URL("pathtest.wasm", import.meta.url)));
const timed = spawnSync(process.argv[2], ["--time"], {
  input: encodeCases(runs.map((r) => ({ ...r, operands: [r.operand] }))),
});
if (timed.status !== 0) throw new Error(`${process.argv[2]} --time failed: ${timed.stderr}`);
const native = timed.stdout.toString().trim().split("\n").map(Number);
console.log(JSON.stringify({ names: runs.map((r) => r.name), node, native }));

// The recording host's traces of the plug-in on an emulated processor
// without AVX, where the loader picks the distortion's default version, equal
// those of the AVX version: byte for byte on the same emulator's processor
// with AVX, and on this processor but for the sign of a NaN that arithmetic
// makes, which is the emulator's own choice.
//
// node emulated_trace_test.mjs --program <pathtest_trace> --emulator <qemu> --cpu <model without AVX>

import { spawnSync } from "node:child_process";
import { test } from "node:test";
import assert from "node:assert/strict";
import { parseArgs } from "node:util";

import { encodeCases, traceCases } from "./cases.mjs";

const { values: args } = parseArgs({
  options: { program: { type: "string" }, emulator: { type: "string" }, cpu: { type: "string" } },
});

function traces(command, argv) {
  const run = spawnSync(command, argv, { input: encodeCases(traceCases), maxBuffer: 1 << 30 });
  if (run.error) throw new Error(`${command}: ${run.error.message}`);
  assert.equal(run.status, 0, `${command} ${argv.join(" ")} failed: ${run.stderr}`);
  const split = run.stdout.toString("latin1").split(/(?<=\nend\n)/);
  assert.equal(split.length, traceCases.length, `${command} answered ${split.length} cases`);
  return split;
}

const emulated = (cpu) => traces(args.emulator, ["-cpu", cpu, "-L", "/", args.program]);

function assertSame(expected, actual, where) {
  traceCases.forEach((c, i) => {
    const a = expected[i].split("\n"), b = actual[i].split("\n");
    const line = a.findIndex((text, k) => text !== b[k]);
    assert.ok(line < 0 && a.length === b.length,
      `${c.name}: line ${line + 1} is ${JSON.stringify(a[line])} ${where[0]}, ${JSON.stringify(b[line])} ${where[1]}`);
  });
}

const withoutAvx = emulated(args.cpu);

test(`the traces on an emulated ${args.cpu} equal those on the emulator's processor with AVX`, () => {
  assertSame(emulated("max"), withoutAvx, ["with AVX", `on the ${args.cpu}`]);
});

test(`the traces on an emulated ${args.cpu} equal this processor's`, () => {
  const unsigned = (trace) => trace.replace(/-nan\b/g, "nan");
  assertSame(traces(args.program, []).map(unsigned), withoutAvx.map(unsigned), ["here", `on the ${args.cpu}`]);
});

// The runs the wasm build is timed on, in node and in a browser, beside the
// native library on its null host: a word, a three-line headline and paths
// of 60,000 and 100,000 elements, each under the studio's opening string.

import { load } from "./pathtest.mjs";
import { glyphRow, headline, typical } from "./cases.mjs";
import { NullHost } from "./null_host.mjs";

export const runs = [
  { name: "a word (288 elements)", path: glyphRow(8 * 36), x: 20, y: 130 },
  { name: "a three-line headline (1,188 elements)", path: headline(), x: 20, y: 130 },
  { name: "a path of 60,000 elements", path: glyphRow(60000), x: 20, y: 400 },
  { name: "a path of 100,000 elements", path: glyphRow(100000), x: 20, y: 400 },
].map((r) => ({ ...r, operand: typical }));

// The fastest of seven batches of runs that each take about 20 ms, in
// microseconds a run, as the native timing measures.
export async function timeRuns(source, now = () => performance.now()) {
  const times = [];
  for (const run of runs) {
    const host = new NullHost(run.operand, run.path, run.x, run.y);
    const plugin = await load(source, { host: (p) => host.operations(p) });
    let best = Infinity;
    for (let batch = 0; batch < 7; batch += 1) {
      let n = 0;
      const start = now();
      let elapsed = 0;
      do {
        if (plugin.entry(plugin.record) !== 0) throw new Error(`${run.name}: the run failed`);
        n += 1;
        elapsed = now() - start;
      } while (elapsed < 20);
      best = Math.min(best, (elapsed * 1000) / n);
    }
    times.push(best);
  }
  return times;
}

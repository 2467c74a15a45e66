// A node script's use of the package: bend a shape and write it as SVG to
// the file named by the first argument.
import { writeFileSync } from "node:fs";
import { load, runToSvg } from "pathtest";

const pathtest = await load();
const params = "200 80;;(1 0 0;);SlantUp;0.5";
const run = pathtest.bend("M0 0H100V40H0Z", params, { x: 20, y: 100 });
if (run.result !== 0) throw new Error(`the run gave ${run.result}: ${pathtest.diagnose(params, run).message}`);
writeFileSync(process.argv[2], runToSvg(run, { width: 240, height: 120 }));

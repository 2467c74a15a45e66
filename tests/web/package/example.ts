// The whole API as a TypeScript program uses it; the lines marked as errors
// must stay errors, or the types have gone loose.
import { drawnLineWidth, drawRun, finite, formatCall, formatNumber, interfaceVersion, load, maxOperandBytes,
  parseSvgPath, pathBox, perPath, Plugin, results, runToSvg, strokeDiagonals } from "pathtest";
import type { Diagnosis, PaintOperation, PathElement, Run } from "pathtest";

async function main(canvas: HTMLCanvasElement): Promise<string> {
  const pathtest: Plugin = await load();
  const again: Plugin = await Plugin.load(new URL("./pathtest.wasm", import.meta.url), { host: null });
  const elements: PathElement[] = parseSvgPath("M0 0H100V40H0Z");
  const run: Run = pathtest.bend(elements, "200 80;;(1 0 0;);SlantUp;0.5", { x: 20, y: 100 });
  const traced: Run = again.run({ operands: ["200 80;;();", new Uint8Array([49])], trace: true,
    throwOn: { name: "Fill" } });
  const { result, error }: { result: number; error: unknown } = again.enter();
  if (run.result !== results.ok) {
    const why: Diagnosis = pathtest.diagnose("200 80;;(1 0 0;);SlantUp;0.5", run);
    return `${why.item ?? ""} ${why.at ?? ""} ${why.expected ?? ""} ${why.message} ${why.warning}`;
  }
  const context = canvas.getContext("2d");
  if (context) drawRun(context, run, { height: canvas.height });
  const widths = run.paint.map((op: PaintOperation) => drawnLineWidth(op, { width: 240, height: 120 }));
  const box = pathBox(run.path ?? []);
  const bounded = perPath(finite);
  const bytes: number = pathtest.view().byteLength + pathtest.bytes().length + pathtest.entry(pathtest.record);
  // @ts-expect-error: a path element's command is one of six letters
  const wrong: PathElement = { cmd: "q", x: 0, y: 0 };
  // @ts-expect-error: the parameters are one string
  pathtest.bend(elements, 42);
  // @ts-expect-error: an SVG of a run needs the picture's size
  runToSvg(run);
  return [runToSvg(run, { width: 240, height: 120, diagonals: strokeDiagonals }), widths.join(), box?.left,
    bounded(elements), formatNumber(0.5), formatCall("MoveTo", [1, 2]), interfaceVersion, maxOperandBytes,
    traced.trace?.length, result, error, bytes, wrong].join(" ");
}

export { main };

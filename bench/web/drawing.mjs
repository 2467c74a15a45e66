// The module's drawing in a browser, each figure taken after the raster (a
// one-pixel readback makes the canvas finish its drawing): drawRun of a run
// of 10^5 elements, a three-colour gradient, with and without an outline,
// and the gradient animated at 10,000 elements on 1200 x 500, frame by
// frame, each a run and its drawing. The path is a block of text: rows of
// glyphs, each row as long as the block is rows high.

import { drawRun, load } from "./pathtest.mjs";
import { glyphRow } from "./cases.mjs";

const [width, height] = [1200, 500];
const colours = "(0.91 0.255 0.173;0.961 0.769 0;0.184 0.357 0.827;)h";
const params = (turn, outline = "") => `1160 460;${outline};${colours};ChevronUp;0.6 ${turn.toFixed(3)}`;
const outlined = "0.122 0.141 0.188;1.5";

function textBlock(count) {
  const rows = Math.round(Math.sqrt(count / 40));
  const block = [];
  for (let r = 0; r < rows; r += 1) block.push(...glyphRow(Math.ceil(count / rows), { y: 40 * (rows - r) }));
  return block.slice(0, count);
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function draw(context, run) {
  context.fillStyle = "white";
  context.fillRect(0, 0, width, height);
  drawRun(context, run, { width, height });
  context.getImageData(0, 0, 1, 1);
}

// { drawRun, outlined, run } in ms for the runs of 10^5 elements (the
// median of fifteen), { fps, frame: ms } for the animation over two seconds.
export async function timeDrawing(source) {
  const plugin = await load(source);
  const canvas = document.createElement("canvas");
  [canvas.width, canvas.height] = [width, height];
  document.body.append(canvas);
  const context = canvas.getContext("2d");

  const large = textBlock(100000);
  const timed = (outline) => {
    const runs = [], draws = [];
    for (let i = 0; i < 15; i += 1) {
      const start = performance.now();
      const run = plugin.bend(large, params(0.5, outline), { x: 20, y: 480 });
      const ran = performance.now();
      draw(context, run);
      runs.push(ran - start);
      draws.push(performance.now() - ran);
    }
    return { run: median(runs), draw: median(draws) };
  };
  const plain = timed(""), withOutline = timed(outlined);

  const small = textBlock(10000);
  const frames = [];
  await new Promise((resolve) => {
    const start = performance.now();
    const frame = (now) => {
      const begun = performance.now();
      draw(context, plugin.bend(small, params(0.5 + 0.4 * Math.sin((now - start) / 300)), { x: 20, y: 480 }));
      frames.push(performance.now() - begun);
      if (performance.now() - start < 2000) requestAnimationFrame(frame);
      else resolve((frames.fps = (1000 * frames.length) / (performance.now() - start)));
    };
    requestAnimationFrame(frame);
  });
  return { drawRun: plain.draw, outlined: withOutline.draw, run: plain.run, fps: frames.fps, frame: median(frames) };
}

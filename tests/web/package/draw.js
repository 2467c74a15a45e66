// A page's use of the package: bend a shape and draw it, then say what the
// canvas shows where the shape stands and where it does not.
import { drawRun, load } from "pathtest";

export async function draw(source) {
  const canvas = document.querySelector("canvas");
  const context = canvas.getContext("2d");
  try {
    const pathtest = await load(source);
    const run = pathtest.bend("M0 0H100V40H0Z", "200 80;;(1 0 0;);SlantUp;0.5", { x: 20, y: 100 });
    context.fillStyle = "white";
    context.fillRect(0, 0, canvas.width, canvas.height);
    drawRun(context, run, { height: canvas.height });
    const pixel = (x, y) => [...context.getImageData(x, y, 1, 1).data];
    window.drawn = { result: run.result, inside: pixel(120, 60), outside: pixel(4, 4) };
  } catch (error) {
    window.drawn = { error: String(error?.stack ?? error) };
  }
}

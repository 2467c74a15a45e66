// The entry of a bundle whose bundler ships the module the package points
// to: load() finds it with nothing said.
import { draw } from "./draw.js";

draw();

// The entry of a bundle whose bundler copies files it is told to import but
// does not follow a URL: the module is imported by the package's own name
// for it.
import module from "pathtest/pathtest.wasm";
import { draw } from "./draw.js";

draw(new URL(module, import.meta.url));

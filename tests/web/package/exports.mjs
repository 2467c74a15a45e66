// The names the package's module exports at run time and the values its
// types declare, one list each, as JSON; the TypeScript compiler is the
// module the first argument names.
import { createRequire } from "node:module";
import * as pathtest from "pathtest";

const require = createRequire(import.meta.url);
const ts = require(process.argv[2]);
const types = require.resolve("pathtest/package.json").replace(/package\.json$/, "pathtest.d.ts");
const program = ts.createProgram([types], { noEmit: true });
const checker = program.getTypeChecker();
const declared = checker.getExportsOfModule(checker.getSymbolAtLocation(program.getSourceFile(types)))
  .filter((symbol) => symbol.flags & ts.SymbolFlags.Value).map((symbol) => symbol.name);
console.log(JSON.stringify({ module: Object.keys(pathtest).sort(), types: declared.sort() }));

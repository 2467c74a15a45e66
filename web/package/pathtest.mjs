// pathtest in JavaScript: loads the plug-in built for WebAssembly and runs
// its command "pathtest" the way a C host does, with a host of its own that
// keeps an operand stack, a current point and path and a graphics-state
// stack. One file, the same in node and in a browser.
//
//   const pathtest = await load();
//   const run = pathtest.bend("M0 0H100V40H0Z", "200 80;;(1 0 0;);SlantUp;0.5");
//   drawRun(canvas.getContext("2d"), run, { height: canvas.height });
//
// Coordinates are the plug-in's: y grows upward. docs/web.md says more.

export const interfaceVersion = 630;
export const results = Object.freeze({ ok: 0, noOperand: -1, badParameters: -120, exception: -122 });

const elementBytes = 20;  // a HOSTPATH: x and y as doubles, the letter, three bytes of padding
const recordBytes = 68;   // a FuncInfo: the 64-byte name, then the entry
const firstHandle = 100;  // the recording host's first operand handle, so that traces compare
const rangeError = 2;     // GetOperand of an index outside the stack, or a pop of more than it holds
const handleError = 3;    // a handle the stack never handed out

// The longest operand the module takes, in bytes: the command copies its
// operand into the module's memory, which never shrinks again, so a longer
// one (or a host's claim of one) is refused before it is copied. Some
// 174,000 colours fit.
export const maxOperandBytes = 1 << 20;

function pastOperandLimit(what, bytes) {
  return `${what} is ${bytes} bytes long, past the module's limit of ${maxOperandBytes}`;
}

// --- numbers as the traces print them -----------------------------------------

// The shortest of printf's "%.6g" … "%.17g" that reads back to the same
// double: at least six significant digits, more only where the double needs
// them, in the form %g gives.
export function formatNumber(value) {
  if (Number.isNaN(value)) return signBit(value) ? "-nan" : "nan";
  if (value === Infinity) return "inf";
  if (value === -Infinity) return "-inf";
  if (value === 0) return Object.is(value, -0) ? "-0" : "0";
  const shortest = value.toExponential().split("e")[0].replace(/[-.]/g, "").length;
  const digits = Math.max(6, shortest);
  const [mantissa, exponentText] = value.toExponential(digits - 1).split("e");
  const exponent = Number(exponentText);
  if (exponent < -4 || exponent >= digits) {
    const stripped = mantissa.includes(".") ? mantissa.replace(/\.?0+$/, "") : mantissa;
    const magnitude = String(Math.abs(exponent)).padStart(2, "0");
    return `${stripped}e${exponent < 0 ? "-" : "+"}${magnitude}`;
  }
  const fixed = value.toFixed(Math.max(0, digits - 1 - exponent));
  return fixed.includes(".") ? fixed.replace(/\.?0+$/, "") : fixed;
}

const nanView = new DataView(new ArrayBuffer(8));
function signBit(value) {
  nanView.setFloat64(0, value);
  return (nanView.getUint8(0) & 0x80) !== 0;
}

export function formatCall(name, args) {
  return `${name}(${args.map(formatNumber).join(", ")})`;
}

// --- the host ---------------------------------------------------------------------

// A path element: { cmd, x, y }, cmd one of "m", "l", "1", "2", "c", "h".
function element(cmd, x, y) {
  return { cmd, x, y };
}

// The current path, the current point and where the open subpath began,
// the clip, the colour and the line width. A path array is only ever
// appended to; one that a saved state, a clip, a paint operation or the
// caller also holds is marked shared and copied before its next append, so
// that a save costs nothing for a path the command replaces anyway.
function emptyState() {
  return { path: [], shared: false, x: 0, y: 0, hasStart: false, startX: 0, startY: 0, clip: [],
    red: 0, green: 0, blue: 0, lineWidth: 1 };
}

function share(s) {
  s.shared = true;
  return s.path;
}

class HostFault extends Error {}

// What one run of the command does to the host: the calls, in the traced
// form when asked for, and what it painted.
class Host {
  constructor(module) {
    this.module = module;
    this.reset({});
  }

  reset({ operands = [], path = [], x = 0, y = 0, trace = false, throwOn = null, getOperandResult = 0 }) {
    this.operands = operands.map((o) => (typeof o === "string" ? encoder.encode(o) : o));
    this.handles = new Map();
    this.nextHandle = firstHandle;
    this.state = emptyState();
    this.state.path = path;
    this.state.shared = true;
    for (let i = path.length - 1; i >= 0; i -= 1) {
      if (path[i].cmd === "m") {
        Object.assign(this.state, { hasStart: true, startX: path[i].x, startY: path[i].y });
        break;
      }
    }
    this.state.x = x;
    this.state.y = y;
    this.saved = [];
    this.trace = trace ? [] : null;
    this.calls = 0;
    this.throwOn = throwOn;  // { name, nth }: the nth call of name throws after it is traced
    this.counts = new Map();
    this.getOperandResult = getOperandResult;
    this.paint = [];
    this.pathRead = false;
    this.bent = null;
    this.problems = [];
  }

  log(name, args) {
    this.calls += 1;
    if (this.trace) this.trace.push(formatCall(name, args));
    if (this.throwOn && this.throwOn.name === name) {
      const n = (this.counts.get(name) ?? 0) + 1;
      this.counts.set(name, n);
      if (n === (this.throwOn.nth ?? 1)) throw new HostFault(`injected fault in ${name}`);
    }
  }

  // The bent path is the one the command leaves as current when it turns
  // from reading and rebuilding the path to painting.
  markBent() {
    if (this.pathRead && this.bent === null) this.bent = share(this.state);
  }

  append(cmd, x, y) {
    this.own().push(element(cmd, x, y));
    this.state.x = x;
    this.state.y = y;
  }

  // The operations, by name; each logs its call first, so that a fault
  // injected into a call still shows.
  operations() {
    const view = () => this.module.view();
    const s = () => this.state;
    return {
      GetString: (h, buffer, length, written) => {
        this.log("GetString", [h, length]);
        const text = this.handles.get(h);
        if (!text) return handleError;
        const n = Math.max(0, Math.min(length, text.length));
        this.module.bytes().set(text.subarray(0, n), buffer);
        if (written) view().setInt32(written, n, true);
        return 0;
      },
      StringLength: (h, length) => {
        this.log("StringLength", [h]);
        const text = this.handles.get(h);
        if (!text) return handleError;
        view().setInt32(length, text.length, true);
        return 0;
      },
      CurrentPoint: (px, py) => {
        this.log("CurrentPoint", []);
        const v = view();
        v.setFloat64(px, s().x, true);
        v.setFloat64(py, s().y, true);
        return 0;
      },
      MoveTo: (x, y) => {
        this.log("MoveTo", [x, y]);
        this.append("m", x, y);
        Object.assign(s(), { hasStart: true, startX: x, startY: y });
        return 0;
      },
      LineTo: (x, y) => {
        this.log("LineTo", [x, y]);
        this.append("l", x, y);
        return 0;
      },
      CurveTo: (x1, y1, x2, y2, x3, y3) => {
        this.log("CurveTo", [x1, y1, x2, y2, x3, y3]);
        this.own().push(element("1", x1, y1), element("2", x2, y2));
        this.append("c", x3, y3);
        return 0;
      },
      NewPath: () => {
        this.log("NewPath", []);
        this.clearPath();
        return 0;
      },
      SetLineWidth: (width) => {
        this.log("SetLineWidth", [width]);
        s().lineWidth = width;
        return 0;
      },
      ClosePath: () => {
        this.log("ClosePath", []);
        const state = s();
        if (state.hasStart) this.append("h", state.startX, state.startY);
        else this.append("h", state.x, state.y);
        return 0;
      },
      // Painting consumes the path, as in a page-description host.
      Stroke: () => {
        this.log("Stroke", []);
        const state = s();
        this.paint.push({ op: "stroke", path: state.path, color: [state.red, state.green, state.blue],
          lineWidth: state.lineWidth, clip: state.clip });
        this.clearPath();
        return 0;
      },
      Fill: () => {
        this.log("Fill", []);
        const state = s();
        this.paint.push({ op: "fill", path: state.path, color: [state.red, state.green, state.blue],
          clip: state.clip });
        this.clearPath();
        return 0;
      },
      Clip: () => {
        this.log("Clip", []);
        const state = s();
        state.clip = [...state.clip, share(state)];
        return 0;
      },
      GSave: () => {
        this.log("GSave", []);
        this.markBent();
        share(this.state);
        this.saved.push({ ...this.state });
        return 0;
      },
      // A GRestore takes effect even when its call throws, as a GSave that
      // throws takes none: the command repeats neither, so a fault never
      // leaves a state saved.
      GRestore: () => {
        try {
          this.log("GRestore", []);
        } catch (error) {
          this.restore();
          throw error;
        }
        return this.restore();
      },
      SetRGBColor: (red, green, blue) => {
        this.log("SetRGBColor", [red, green, blue]);
        Object.assign(s(), { red, green, blue });
        return 0;
      },
      OperandCount: (count) => {
        this.log("OperandCount", []);
        view().setInt32(count, this.operands.length, true);
        return 0;
      },
      GetOperand: (index, out) => {
        this.log("GetOperand", [index]);
        if (this.getOperandResult !== 0) return this.getOperandResult;
        if (index < 0 || index >= this.operands.length) return rangeError;
        const h = this.nextHandle++;
        this.handles.set(h, this.operands[index]);
        view().setInt32(out, h, true);
        return 0;
      },
      PopOperands: (n) => {
        this.log("PopOperands", [n]);
        if (n < 0 || n > this.operands.length) return rangeError;
        this.operands.length -= n;
        return 0;
      },
      PathLength: (count) => {
        this.log("PathLength", []);
        view().setInt32(count, s().path.length, true);
        return 0;
      },
      GetPath: (elements) => {
        this.log("GetPath", []);
        const path = s().path;
        const v = view();
        for (let i = 0, at = elements; i < path.length; i += 1, at += elementBytes) {
          const e = path[i];
          v.setFloat64(at, e.x, true);
          v.setFloat64(at + 8, e.y, true);
          v.setUint32(at + 16, e.cmd.charCodeAt(0), true);
        }
        this.pathRead = true;
        return 0;
      },
    };
  }

  // Back to the state the last GSave kept: 0, or 1 when none is left.
  restore() {
    this.markBent();
    if (this.saved.length === 0) {
      this.problems.push("GRestore without GSave");
      return 1;
    }
    this.state = this.saved.pop();
    return 0;
  }

  // The current path, to append to.
  own() {
    if (this.state.shared) {
      this.state.path = this.state.path.slice();
      this.state.shared = false;
    }
    return this.state.path;
  }

  clearPath() {
    this.state.path = [];
    this.state.shared = false;
    this.state.hasStart = false;
  }
}

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// What a module may ask for beside the host's operations: the system
// interface's few calls that its C library makes, answered as a process
// with no environment and no files would.
function systemImports(module) {
  const errors = [];
  return {
    errors,
    env: {
      emscripten_notify_memory_growth: () => module.grown(),
    },
    wasi_snapshot_preview1: {
      proc_exit: (code) => { throw new Error(`the plug-in stopped the process (exit ${code}): ${errors.join("")}`); },
      environ_sizes_get: (count, size) => {
        const v = module.view();
        v.setInt32(count, 0, true);
        v.setInt32(size, 0, true);
        return 0;
      },
      environ_get: () => 0,
      // The artwork's reader reads the clock for its deadline.
      clock_time_get: (id, precision, time) => {
        module.view().setBigUint64(time, BigInt(Math.round(performance.now() * 1e6)), true);
        return 0;
      },
      fd_close: () => 0,
      fd_seek: () => 70,  // ESPIPE: standard error is a pipe
      // Standard error carries an assertion's message before the abort.
      fd_write: (fd, iovs, count, written) => {
        const v = module.view();
        let total = 0;
        for (let i = 0; i < count; i += 1) {
          const base = v.getUint32(iovs + 8 * i, true);
          const length = v.getUint32(iovs + 8 * i + 4, true);
          errors.push(decoder.decode(module.bytes().subarray(base, base + length)));
          total += length;
        }
        v.setUint32(written, total, true);
        return 0;
      },
    },
  };
}

// A file: URL is read from disk, since node's fetch cannot read one. The
// file system is asked of the runtime rather than imported, so that a
// bundler building for a browser meets no import of it.
function fileSystem(source) {
  const url = source instanceof URL ? source : typeof source === "string" && /^file:/i.test(source) ? new URL(source)
    : null;
  if (url?.protocol !== "file:") return null;
  const fs = globalThis.process?.getBuiltinModule?.("node:fs/promises");
  return fs ? { fs, url } : null;
}

async function compile(source) {
  if (source instanceof WebAssembly.Module) return source;
  if (source instanceof ArrayBuffer || ArrayBuffer.isView(source)) return WebAssembly.compile(source);
  const file = fileSystem(source);
  if (file) return WebAssembly.compile(await file.fs.readFile(file.url));
  const response = source instanceof Response ? source : await fetch(source);
  if (!response.ok) throw new Error(`${response.url}: the module could not be fetched (${response.status})`);
  if (WebAssembly.compileStreaming && response.headers.get("Content-Type") === "application/wasm")
    return WebAssembly.compileStreaming(response);
  return WebAssembly.compile(await response.arrayBuffer());
}

// The plug-in, loaded: run() is one run of the command on a fresh host.
// Another host may stand in for this one's (a benchmark's, say): a function
// of the plugin that returns the operations the module imports from "host";
// enter() then runs the command on it.
export class Plugin {
  static async load(source, { host = null } = {}) {
    const plugin = new Plugin();
    await plugin.instantiate(await compile(source), host);
    return plugin;
  }

  async instantiate(module, hostOperations) {
    this.host = new Host(this);
    this.fault = null;
    const system = systemImports(this);
    const provided = { host: this.guard(hostOperations ? hostOperations(this) : this.host.operations()),
      env: system.env, wasi_snapshot_preview1: system.wasi_snapshot_preview1 };
    const missing = WebAssembly.Module.imports(module)
      .filter((i) => !(provided[i.module] && i.name in provided[i.module]))
      .map((i) => `${i.module}.${i.name}`);
    if (missing.length) throw new Error(`the module asks for what this host does not provide: ${missing.join(", ")}`);
    this.instance = await WebAssembly.instantiate(module, provided);
    this.exports = this.instance.exports;
    this.grown();
    if (this.exports._initialize) this.exports._initialize();
    this.entry = this.findCommand();
    this.record = this.exports.HostRecord();
  }

  // The operations as the module imports them, whichever host gives them.
  // An error an operation throws is kept (the first of a run) and handed to
  // the module as the exception of HostFault, which ends the run with -122
  // as a C++ exception does: a JavaScript exception must never unwind
  // through the module, whose C++ handlers do not catch one, and in which
  // one thrown while another unwinds (by a GRestore on the way out) recurses
  // until the stack runs out. An operand longer than maxOperandBytes is
  // such an error, raised before the command allocates its copy.
  guard(operations) {
    const guarded = {};
    const limited = operations.StringLength && { StringLength: this.limited(operations.StringLength) };
    for (const [name, operation] of Object.entries({ ...operations, ...limited })) {
      guarded[name] = (...args) => {
        try {
          return operation(...args);
        } catch (error) {
          if (this.fault === null) this.fault = error;
          return this.exports.HostFault();
        }
      };
    }
    return guarded;
  }

  limited(stringLength) {
    return (handle, length) => {
      const code = stringLength(handle, length);
      const bytes = this.view().getInt32(length, true);
      if (bytes > maxOperandBytes)
        throw new RangeError(pastOperandLimit("the operand", bytes));
      return code;
    };
  }

  grown() {
    if (!this.exports) return;
    this.dataView = new DataView(this.exports.memory.buffer);
    this.byteView = new Uint8Array(this.exports.memory.buffer);
  }

  view() {
    if (this.dataView.buffer !== this.exports.memory.buffer) this.grown();
    return this.dataView;
  }

  bytes() {
    if (this.byteView.buffer !== this.exports.memory.buffer) this.grown();
    return this.byteView;
  }

  // As a C host does: the version, the count, and the record of the one
  // command, whose name must be "pathtest" with the rest of its field zero.
  findCommand() {
    const { Version, Count, Names, malloc, free } = this.exports;
    if (Version() !== interfaceVersion) throw new Error(`the module is version ${Version()}, not ${interfaceVersion}`);
    if (Count() !== 1) throw new Error(`the module offers ${Count()} commands, not 1`);
    const out = malloc(8);
    try {
      if (Names(0, out, out + 4) !== 1) throw new Error("Names gives no record for the command");
      const record = this.view().getUint32(out, true);
      const entry = this.view().getUint32(out + 4, true);
      const name = this.bytes().subarray(record, record + 64);
      const expected = encoder.encode("pathtest");
      if (!name.every((b, i) => b === (expected[i] ?? 0)))
        throw new Error(`the command's record names ${JSON.stringify(decoder.decode(name))}, not "pathtest"`);
      if (this.view().getUint32(record + 64, true) !== entry)
        throw new Error("the command's record and Names give different entries");
      const fn = this.exports.__indirect_function_table.get(entry);
      if (typeof fn !== "function") throw new Error("the command's entry is not in the module's function table");
      return fn;
    } finally {
      free(out);
    }
  }

  // One run of the command on a fresh host: the operands (strings, or
  // Uint8Array for any bytes; the last is the top), the current path as
  // elements and the current point. Options: trace, to keep the calls in
  // the recording host's text; throwOn { name, nth }, to make a host
  // operation throw. Returns { result, path, paint, trace, calls, saved,
  // problems, error }: path is the bent path (null when the command did not
  // get to paint), paint the fills and strokes in order, each with the
  // paths of its clip; saved the graphics states left on the host's stack;
  // error what a host operation threw, which made the result -122.
  run({ operands = [], path = [], x = 0, y = 0, trace = false, throwOn = null, getOperandResult = 0 } = {}) {
    if (this.running) throw new Error("the command is not reentrant: a host operation ran it again");
    const host = this.host;
    host.reset({ operands, path, x, y, trace, throwOn, getOperandResult });
    const { result, error } = this.enter();
    host.markBent();
    return { result, path: host.bent, paint: host.paint, trace: host.trace, calls: host.calls,
      saved: host.saved.length, problems: host.problems, error };
  }

  // One run of the command on the host the plugin was loaded with, as it
  // stands: { result, error }, error the first error a host operation threw,
  // which made the result -122.
  enter() {
    if (this.running) throw new Error("the command is not reentrant: a host operation ran it again");
    this.fault = null;
    this.running = true;
    try {
      return { result: this.entry(this.record), error: this.fault };
    } finally {
      this.running = false;
    }
  }

  // Bends a path with a parameter string: the path as elements or as SVG
  // path data, the box's top-left corner at (x, y).
  bend(path, params, { x = 0, y = 0 } = {}) {
    const elements = typeof path === "string" ? parseSvgPath(path) : path;
    return this.run({ operands: [params], path: elements, x, y });
  }

  // Why the command rejects a string, in the studio's words: { item, at,
  // expected, message } where the reader stops, else { message }. A string
  // the reader takes is rejected only where the shape it asks for overflows
  // on the path it bends, which the string alone cannot tell: the message
  // says so of a run (bend's or run's) that was rejected, and is empty
  // otherwise, as the native tools say nothing of a string they accept. A
  // string longer than the module takes is refused whatever the run. With
  // each, the warning for an effect name that is none.
  diagnose(params, run = null) {
    const bytes = typeof params === "string" ? encoder.encode(params) : params;
    if (bytes.length > maxOperandBytes) return { message: pastOperandLimit("the string", bytes.length), warning: "" };
    const at = this.exports.malloc(Math.max(1, bytes.length));
    try {
      this.bytes().set(bytes, at);
      const record = this.exports.Diagnose(at, bytes.length);
      const v = this.view();
      const text = (offset) => {
        const start = v.getUint32(record + offset, true);
        const length = v.getInt32(record + offset + 4, true);
        return decoder.decode(this.bytes().subarray(start, start + length));
      };
      const warning = text(28);
      if (v.getInt32(record, true))
        return { item: v.getInt32(record + 4, true), at: v.getInt32(record + 8, true), expected: text(12),
          message: text(20), warning };
      return { message: run?.result === results.badParameters ? text(20) : "", warning };
    } finally {
      this.exports.free(at);
    }
  }
}

// The plug-in from source, by default the package's own pathtest.wasm beside
// this file: the URL is written out in the one form bundlers follow, so that
// they ship the module with the bundle and hand over its address.
export function load(source = new URL("./pathtest.wasm", import.meta.url), options = {}) {
  return Plugin.load(source, options);
}

// --- SVG path data ------------------------------------------------------------

const commands = new Set("MLHVCSQTAZ");
const isCommand = (token) => token.length === 1 && /[a-zA-Z]/.test(token);

// Path data of SVG (moves, lines, cubic and quadratic curves, closes) as
// path elements, coordinates as written. A quadratic curve becomes the one
// cubic that draws it; arcs are refused.
export function parseSvgPath(data) {
  const tokens = data.match(/[a-zA-Z]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?/g) ?? [];
  const out = [];
  let k = 0;
  let command = null;
  let x = 0, y = 0, startX = 0, startY = 0;
  let lastCubic = null, lastQuad = null;  // the reflected control points of S and T
  const number = () => {
    const t = tokens[k++];
    if (t === undefined || isCommand(t)) throw new SyntaxError(`SVG path data: a number is missing near token ${k}`);
    return Number(t);
  };
  const cubic = (x1, y1, x2, y2, x3, y3) => {
    out.push(element("1", x1, y1), element("2", x2, y2), element("c", x3, y3));
    lastCubic = [x2, y2];
    [x, y] = [x3, y3];
  };
  while (k < tokens.length) {
    if (isCommand(tokens[k])) command = tokens[k++];
    if (command === null || (out.length === 0 && command.toUpperCase() !== "M"))
      throw new SyntaxError("SVG path data must begin with a move");
    const upper = command.toUpperCase();
    if (!commands.has(upper)) throw new SyntaxError(`SVG path data: unknown command "${command}"`);
    if (upper === "A") throw new SyntaxError("SVG path data: arcs are not supported; give them as curves");
    const rel = command !== upper;
    const px = (v) => (rel ? x + v : v);
    const py = (v) => (rel ? y + v : v);
    const wasCubic = lastCubic, wasQuad = lastQuad;
    lastCubic = lastQuad = null;
    switch (upper) {
      case "M": {
        x = px(number()); y = py(number());
        [startX, startY] = [x, y];
        out.push(element("m", x, y));
        command = rel ? "l" : "L";  // further pairs are lines
        break;
      }
      case "L": x = px(number()); y = py(number()); out.push(element("l", x, y)); break;
      case "H": x = px(number()); out.push(element("l", x, y)); break;
      case "V": y = py(number()); out.push(element("l", x, y)); break;
      case "C": {
        const x1 = px(number()), y1 = py(number()), x2 = px(number()), y2 = py(number());
        cubic(x1, y1, x2, y2, px(number()), py(number()));
        break;
      }
      case "S": {
        const [x1, y1] = wasCubic ? [2 * x - wasCubic[0], 2 * y - wasCubic[1]] : [x, y];
        const x2 = px(number()), y2 = py(number());
        cubic(x1, y1, x2, y2, px(number()), py(number()));
        break;
      }
      case "Q": case "T": {
        const [qx, qy] = upper === "Q" ? [px(number()), py(number())]
          : wasQuad ? [2 * x - wasQuad[0], 2 * y - wasQuad[1]] : [x, y];
        const ex = px(number()), ey = py(number());
        const [x0, y0] = [x, y];
        cubic(x0 + (2 / 3) * (qx - x0), y0 + (2 / 3) * (qy - y0), ex + (2 / 3) * (qx - ex), ey + (2 / 3) * (qy - ey), ex, ey);
        lastCubic = null;
        lastQuad = [qx, qy];
        break;
      }
      case "Z": out.push(element("h", startX, startY)); [x, y] = [startX, startY]; break;
    }
  }
  return out;
}

// --- drawing a run ----------------------------------------------------------

function path2d(elements, cache) {
  let p = cache.get(elements);
  if (p) return p;
  p = new Path2D();
  let c1 = null, c2 = null;
  for (const e of elements) {
    switch (e.cmd) {
      case "m": p.moveTo(e.x, e.y); break;
      case "l": p.lineTo(e.x, e.y); break;
      case "1": c1 = e; break;
      case "2": c2 = e; break;
      case "c": p.bezierCurveTo(c1 ? c1.x : e.x, c1 ? c1.y : e.y, c2 ? c2.x : e.x, c2 ? c2.y : e.y, e.x, e.y); break;
      case "h": p.closePath(); break;
    }
  }
  cache.set(elements, p);
  return p;
}

function cssColor([r, g, b]) {
  const c = (v) => Math.round(Math.min(1, Math.max(0, v)) * 255);
  return `rgb(${c(r)}, ${c(g)}, ${c(b)})`;
}

// Whether every coordinate of the path is a finite number.
export function finite(elements) {
  return elements.every((e) => Number.isFinite(e.x) && Number.isFinite(e.y));
}

// The box of a path's points, leaving out a move that starts nothing (the
// image of the current point ends every bent path so): { left, right,
// bottom, top }, or null when empty.
export function pathBox(elements) {
  let box = null;
  elements.forEach((e, i) => {
    if (e.cmd === "m" && (i + 1 === elements.length || elements[i + 1].cmd === "m")) return;
    box = box ? { left: Math.min(box.left, e.x), right: Math.max(box.right, e.x), bottom: Math.min(box.bottom, e.y),
      top: Math.max(box.top, e.y) } : { left: e.x, right: e.x, bottom: e.y, top: e.y };
  });
  return box;
}

// work(path), worked out once for each path it is asked of: for the paths
// of one run, which never change once painted, and of which every strip of
// a gradient holds the same clip, a path of thousands of elements.
export function perPath(work) {
  const kept = new WeakMap();
  return (elements) => {
    if (!kept.has(elements)) kept.set(elements, work(elements));
    return kept.get(elements);
  };
}

// A stroke is drawn at most this many diagonals of what its clip lets
// through of the page wide, as the cairo host draws one: wider covers no
// more of the page, and Canvas 2D slows down past 1e30 and draws nothing at
// 1e300. The host's record of the run keeps the width the command set.
export const strokeDiagonals = 4;

// The width a stroke of the run is drawn at on a page width by height.
export function drawnLineWidth(op, { width, height, diagonals = strokeDiagonals }) {
  let box = { left: 0, right: width, bottom: 0, top: height };
  for (const clip of op.clip) {
    const c = pathBox(clip) ?? { left: 0, right: 0, bottom: 0, top: 0 };
    box = { left: Math.max(box.left, c.left), right: Math.min(box.right, c.right),
      bottom: Math.max(box.bottom, c.bottom), top: Math.min(box.top, c.top) };
  }
  const diagonal = Math.hypot(Math.max(0, box.right - box.left), Math.max(0, box.top - box.bottom));
  const widest = diagonals * Math.max(1, diagonal);
  return op.lineWidth > widest ? widest : op.lineWidth;
}

// A gradient's strip: an axis-aligned rectangle filled under a clip, as
// { left, right, bottom, top }; null for any other fill. Strips are drawn
// without antialiasing, as the cairo host draws them on an image, so that
// every pixel belongs to exactly one strip and no light seam shows where two
// meet; the clip's edge is still antialiased.
function stripOf(op) {
  if (op.op !== "fill" || op.clip.length === 0) return null;
  const e = op.path;
  let n = e.length;
  if (n > 0 && e[n - 1].cmd === "h") n -= 1;
  if (n !== 5 || e[0].cmd !== "m" || e[4].x !== e[0].x || e[4].y !== e[0].y) return null;
  for (let i = 1; i < n; ++i) {
    if (e[i].cmd !== "l" || (e[i].x !== e[i - 1].x && e[i].y !== e[i - 1].y)) return null;
  }
  const xs = e.slice(0, 4).map((p) => p.x), ys = e.slice(0, 4).map((p) => p.y);
  return { left: Math.min(...xs), right: Math.max(...xs), bottom: Math.min(...ys), top: Math.max(...ys) };
}

// Paints a run on a Canvas 2D context whose y grows downward from the top
// of a picture width by height units: one Path2D per fill, stroke and clip.
// Consecutive operations under the same clip share one save and one clip.
// An operation whose path or clip has coordinates that are not finite is
// left out; a stroke is drawn at most diagonals of the page wide
// (drawnLineWidth), and a gradient's strip on whole pixels (stripOf).
export function drawRun(context, run, { width = context.canvas.width, height = context.canvas.height,
  diagonals = strokeDiagonals } = {}) {
  const cache = new WeakMap();
  const drawable = perPath(finite);
  context.save();
  context.transform(1, 0, 0, -1, 0, height);
  let clip = null;
  for (const op of run.paint) {
    if (!drawable(op.path) || !op.clip.every(drawable)) continue;
    if (op.clip !== clip) {
      if (clip !== null) context.restore();
      context.save();
      clip = op.clip;
      for (const c of clip) context.clip(path2d(c, cache), "nonzero");
    }
    const strip = stripOf(op);
    const m = context.getTransform();
    if (strip && m.b === 0 && m.c === 0) {
      // Both edges rounded to the device's pixels, so that neighbours meet
      // on the same pixel boundary.
      const x0 = Math.round(m.a * strip.left + m.e), x1 = Math.round(m.a * strip.right + m.e);
      const y0 = Math.round(m.d * strip.top + m.f), y1 = Math.round(m.d * strip.bottom + m.f);
      context.save();
      context.setTransform(1, 0, 0, 1, 0, 0);
      context.fillStyle = cssColor(op.color);
      context.fillRect(Math.min(x0, x1), Math.min(y0, y1), Math.abs(x1 - x0), Math.abs(y1 - y0));
      context.restore();
      continue;
    }
    const shape = path2d(op.path, cache);
    if (op.op === "fill") {
      context.fillStyle = cssColor(op.color);
      context.fill(shape, "nonzero");
    } else {
      context.strokeStyle = cssColor(op.color);
      context.lineWidth = drawnLineWidth(op, { width, height, diagonals });
      context.stroke(shape);
    }
  }
  if (clip !== null) context.restore();
  context.restore();
}

function svgData(elements, height) {
  let d = "", c1 = null, c2 = null;
  const n = (v) => formatNumber(v);
  for (const e of elements) {
    const y = height - e.y;
    switch (e.cmd) {
      case "m": d += `M${n(e.x)} ${n(y)}`; break;
      case "l": d += `L${n(e.x)} ${n(y)}`; break;
      case "1": c1 = e; break;
      case "2": c2 = e; break;
      case "c": {
        const a = c1 ?? e, b = c2 ?? e;
        d += `C${n(a.x)} ${n(height - a.y)} ${n(b.x)} ${n(height - b.y)} ${n(e.x)} ${n(y)}`;
        break;
      }
      case "h": d += "Z"; break;
    }
  }
  return d;
}

// A run as an SVG document width by height, y turned downward: each clip a
// clipPath, each fill and stroke a path, a stroke as wide as drawRun draws it.
export function runToSvg(run, { width, height, diagonals = strokeDiagonals }) {
  const ids = new Map();
  const defs = [];
  const body = [];
  const clipId = (elements) => {
    if (!ids.has(elements)) {
      const id = `c${ids.size}`;
      ids.set(elements, id);
      defs.push(`<clipPath id="${id}"><path d="${svgData(elements, height)}"/></clipPath>`);
    }
    return ids.get(elements);
  };
  const drawable = perPath(finite);
  let clip = null;
  let open = 0;
  for (const op of run.paint) {
    if (!drawable(op.path) || !op.clip.every(drawable)) continue;
    if (op.clip !== clip) {
      body.push("</g>".repeat(open));
      open = 0;
      clip = op.clip;
      for (const c of clip) {
        body.push(`<g clip-path="url(#${clipId(c)})">`);
        open += 1;
      }
    }
    const colour = cssColor(op.color);
    const d = svgData(op.path, height);
    const crisp = stripOf(op) ? ` shape-rendering="crispEdges"` : "";
    body.push(op.op === "fill" ? `<path d="${d}" fill="${colour}"${crisp}/>`
      : `<path d="${d}" fill="none" stroke="${colour}" ` +
        `stroke-width="${formatNumber(drawnLineWidth(op, { width, height, diagonals }))}"/>`);
  }
  body.push("</g>".repeat(open));
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}">` +
    `<defs>${defs.join("")}</defs>${body.join("")}</svg>\n`;
}

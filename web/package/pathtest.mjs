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
// A gradient of more bands is drawn strip by strip: joining bands costs
// time in their number times their strips'.
const maxJoinedBands = 256;

// The longest operand the module takes, in bytes: the command copies its
// operand into the module's memory, which never shrinks again, so a longer
// one (or a host's claim of one) is refused before it is copied. Some
// 174,000 colours fit.
export const maxOperandBytes = 1 << 20;

// How closely bend() follows a bend unless told otherwise, in the plug-in's
// units: the flatness of every other tool.
export const defaultFlatness = 0.25;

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

// Elements as the module reads them (HOSTPATH), from at on.
function writeElements(v, at, path) {
  for (let i = 0; i < path.length; i += 1, at += elementBytes) {
    const e = path[i];
    v.setFloat64(at, e.x, true);
    v.setFloat64(at + 8, e.y, true);
    v.setUint32(at + 16, e.cmd.charCodeAt(0), true);
  }
}

function readElements(v, at, count) {
  const path = new Array(count);
  for (let i = 0; i < count; i += 1, at += elementBytes)
    path[i] = { cmd: String.fromCharCode(v.getUint8(at + 16)), x: v.getFloat64(at, true), y: v.getFloat64(at + 8, true) };
  return path;
}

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

  moveTo(x, y) {
    this.append("m", x, y);
    Object.assign(this.state, { hasStart: true, startX: x, startY: y });
  }

  closePath() {
    const state = this.state;
    if (state.hasStart) this.append("h", state.startX, state.startY);
    else this.append("h", state.x, state.y);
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
        this.moveTo(x, y);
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
      // The elements the buffered record built, as the path operations
      // would have added them one by one.
      AppendPath: (points, commands, count) => {
        const xy = new Float64Array(this.module.exports.memory.buffer, points, 2 * count);
        const letters = this.module.bytes().subarray(commands, commands + count);
        for (let i = 0; i < count; i += 1) {
          const cmd = String.fromCharCode(letters[i]);
          if (cmd === "m") this.moveTo(xy[2 * i], xy[2 * i + 1]);
          else if (cmd === "h") this.closePath();
          else if (cmd === "1" || cmd === "2") this.own().push(element(cmd, xy[2 * i], xy[2 * i + 1]));
          else this.append(cmd, xy[2 * i], xy[2 * i + 1]);
        }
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
        this.closePath();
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
        writeElements(view(), elements, s().path);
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

// AppendPath for a host that gives only the path operations: the elements
// handed to them one by one, a curve's three as one CurveTo.
function replayed(plugin, { MoveTo, LineTo, CurveTo, ClosePath }) {
  return (points, commands, count) => {
    const xy = new Float64Array(plugin.exports.memory.buffer, points, 2 * count).slice();
    const letters = plugin.bytes().slice(commands, commands + count);
    for (let i = 0; i < count; i += 1) {
      const [x, y] = [xy[2 * i], xy[2 * i + 1]];
      switch (String.fromCharCode(letters[i])) {
        case "m": MoveTo(x, y); break;
        case "l": LineTo(x, y); break;
        case "c": CurveTo(xy[2 * i - 4], xy[2 * i - 3], xy[2 * i - 2], xy[2 * i - 1], x, y); break;
        case "h": ClosePath(); break;
      }
    }
    return 0;
  };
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
    const own = hostOperations ? hostOperations(this) : this.host.operations();
    const provided = { host: this.guard({ AppendPath: replayed(this, own), ...own }),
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
    // The record whose path operations call the host one by one, and the
    // one that hands it the path in one go (host_imports.cpp): a host of
    // one's own runs on the second when it gives AppendPath itself.
    this.direct = this.exports.HostRecord();
    this.buffered = this.exports.BufferedHostRecord();
    this.record = hostOperations && !own.AppendPath ? this.direct : this.buffered;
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
    const { result, error } = this.enter(trace || throwOn ? this.direct : this.buffered);
    host.markBent();
    return { result, path: host.bent, paint: host.paint, layers: this.layers(host.paint),
      trace: host.trace, calls: host.calls, saved: host.saved.length, problems: host.problems, error };
  }

  // The paint as it is drawn: a gradient's bands joined into sweeps where
  // they can be, each other operation a layer of its own. For paint the
  // module's own host did not record, as the static studio's pictures.
  layers(paint) {
    return layersOf(paint, (bands, shown) => this.joinBands(bands, shown));
  }

  // How many of the bands, from the first, join into one sweep, as the
  // cairo host joins them: { bands, along, box, stops }, along null when
  // the first band is no sweep. Each band is an array of strip fills;
  // shown, the box of what the clips let through of the path's area,
  // bounds the sweep.
  joinBands(bands, shown) {
    const count = bands.length;
    const strips = bands.reduce((n, band) => n + band.length, 0);
    const at = this.exports.malloc(56 * strips + 32 + 4 * count);
    try {
      const memory = this.exports.memory.buffer;
      const doubles = new Float64Array(memory, at, 7 * strips + 4);
      const ends = new Int32Array(memory, at + 56 * strips + 32, count);
      let n = 0;
      for (let b = 0; b < count; b += 1) {
        for (const op of bands[b]) {
          const s = stripOf(op);
          doubles.set([s.left, s.bottom, s.right, s.top, ...op.color], 7 * n);
          n += 1;
        }
        ends[b] = n;
      }
      doubles.set([shown.left, shown.bottom, shown.right, shown.top], 7 * strips);
      const record = this.exports.JoinBands(at, at + 56 * strips + 32, count, at + 56 * strips);
      const v = this.view();
      const joined = v.getInt32(record, true);
      const sweep = v.getInt32(record + 4, true);
      if (sweep === 0) return { bands: joined, along: null };
      const box = { left: v.getFloat64(record + 8, true), bottom: v.getFloat64(record + 16, true),
        right: v.getFloat64(record + 24, true), top: v.getFloat64(record + 32, true) };
      const stopCount = v.getInt32(record + 40, true), stops = v.getUint32(record + 44, true);
      const list = [];
      for (let i = 0; i < stopCount; i += 1) {
        const s = stops + 32 * i;
        list.push({ at: v.getFloat64(s, true),
          color: [v.getFloat64(s + 8, true), v.getFloat64(s + 16, true), v.getFloat64(s + 24, true)] });
      }
      return { bands: joined, along: sweep === 2 ? "y" : "x", box, stops: list };
    } finally {
      this.exports.free(at);
    }
  }

  // The elements split into pieces at most maxLength long by the studio's
  // own subdivider.
  subdivide(elements, maxLength) {
    if (!(maxLength > 0) || !Number.isFinite(maxLength))
      throw new RangeError(`subdivide: the longest piece must be a positive length, not ${maxLength}`);
    const at = this.exports.malloc(Math.max(1, elementBytes * elements.length) + 4);
    try {
      writeElements(this.view(), at + 4, elements);
      const out = this.exports.Subdivide(at + 4, elements.length, maxLength, at);
      try {
        return readElements(this.view(), out, this.view().getInt32(at, true));
      } finally {
        this.exports.free(out);
      }
    } finally {
      this.exports.free(at);
    }
  }

  // One run of the command on the host the plugin was loaded with, as it
  // stands: { result, error }, error the first error a host operation threw,
  // which made the result -122.
  enter(record = this.record) {
    if (this.running) throw new Error("the command is not reentrant: a host operation ran it again");
    this.fault = null;
    this.running = true;
    let result;
    try {
      result = this.entry(record);
    } finally {
      // After a trap too, so that no element of this run reaches the next.
      this.exports.FlushPath();
      this.running = false;
    }
    return { result, error: this.fault };
  }

  // Bends a path with a parameter string: the path as elements or as SVG
  // path data, the box's top-left corner at (x, y). First the path is split
  // so that straight edges bend too: where the bend takes a piece further
  // than flatness from it (followBend()), or with subdivide, a length, into
  // pieces at most that long (subdivide()); flatness 0 hands the command the
  // path as it is. The run keeps params.
  bend(path, params, { x = 0, y = 0, subdivide = 0, flatness = defaultFlatness } = {}) {
    let elements = typeof path === "string" ? parseSvgPath(path) : path;
    if (subdivide !== 0) elements = this.subdivide(elements, subdivide);
    else if (flatness > 0) elements = this.followBend(elements, params, flatness).path;
    return { ...this.run({ operands: [params], path: elements, x, y }), params };
  }

  // The elements split where the bend the parameter string asks for takes
  // a piece further than flatness (above 0) from it: { path, strayed },
  // strayed how far the pieces stray where a segment needed more than it
  // may have (0: nowhere); null past maxPieces elements (0: no bound).
  followBend(elements, params, flatness, maxPieces = 0) {
    const text = typeof params === "string" ? encoder.encode(params) : params;
    const bytes = elementBytes * elements.length;
    // The count and the distance the module writes, the elements, the string.
    const at = this.exports.malloc(16 + bytes + Math.max(1, text.length));
    try {
      writeElements(this.view(), at + 16, elements);
      this.bytes().set(text, at + 16 + bytes);
      const out = this.exports.FollowBend(at + 16, elements.length, at + 16 + bytes, text.length, flatness, maxPieces,
        at, at + 8);
      if (!out) return null;
      try {
        return { path: readElements(this.view(), out, this.view().getInt32(at, true)),
          strayed: this.view().getFloat64(at + 8, true) };
      } finally {
        this.exports.free(out);
      }
    } finally {
      this.exports.free(at);
    }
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

// The cubics that draw an elliptical arc from (x0, y0) to (x, y) as SVG
// draws one: the end points turned into the ellipse's centre and angles,
// radii too small to reach scaled up until they do, and the sweep cut into
// pieces of at most 90 degrees, each drawn by the cubic that meets the arc
// at both ends and its middle. Nothing for an arc that ends where it
// begins; a line for one with a radius of zero.
function arcCurves(x0, y0, rx, ry, angle, large, sweep, x, y) {
  if (x0 === x && y0 === y) return [];
  rx = Math.abs(rx);
  ry = Math.abs(ry);
  if (rx === 0 || ry === 0) return [[x, y]];
  const phi = ((angle % 360) * Math.PI) / 180;
  const cos = Math.cos(phi), sin = Math.sin(phi);
  const dx = (x0 - x) / 2, dy = (y0 - y) / 2;
  const x1 = cos * dx + sin * dy, y1 = -sin * dx + cos * dy;
  const reach = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
  if (reach > 1) {
    rx *= Math.sqrt(reach);
    ry *= Math.sqrt(reach);
  }
  const rx2 = rx * rx, ry2 = ry * ry;
  const num = rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1;
  const root = Math.sqrt(Math.max(0, num / (rx2 * y1 * y1 + ry2 * x1 * x1))) * (large === sweep ? -1 : 1);
  const cx1 = (root * rx * y1) / ry, cy1 = (-root * ry * x1) / rx;
  const cx = cos * cx1 - sin * cy1 + (x0 + x) / 2, cy = sin * cx1 + cos * cy1 + (y0 + y) / 2;
  const angleOf = (ux, uy, vx, vy) => Math.atan2(ux * vy - uy * vx, ux * vx + uy * vy);
  const theta = angleOf(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
  let delta = angleOf((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
  if (!sweep && delta > 0) delta -= 2 * Math.PI;
  else if (sweep && delta < 0) delta += 2 * Math.PI;
  // A quarter turn that rounding has made a hair longer stays one piece.
  const pieces = Math.max(1, Math.ceil(Math.abs(delta) / (Math.PI / 2) - 1e-6));
  const step = delta / pieces;
  const k = (4 / 3) * Math.tan(step / 4);
  const point = (t) => [cx + rx * Math.cos(t) * cos - ry * Math.sin(t) * sin, cy + rx * Math.cos(t) * sin + ry * Math.sin(t) * cos];
  const slope = (t) => [-rx * Math.sin(t) * cos - ry * Math.cos(t) * sin, -rx * Math.sin(t) * sin + ry * Math.cos(t) * cos];
  const curves = [];
  for (let i = 0; i < pieces; i += 1) {
    const a = theta + i * step, b = a + step;
    const [ax, ay] = point(a), [bx, by] = i + 1 === pieces ? [x, y] : point(b);
    const [adx, ady] = slope(a), [bdx, bdy] = slope(b);
    curves.push([ax + k * adx, ay + k * ady, bx - k * bdx, by - k * bdy, bx, by]);
  }
  return curves;
}

// Path data of SVG (moves, lines, cubic and quadratic curves, elliptical
// arcs, closes) as path elements, coordinates as written. A quadratic curve
// becomes the one cubic that draws it, an arc the cubics of arcCurves.
export function parseSvgPath(data) {
  const out = [];
  let at = 0;
  const blank = /[\s,]*/y;
  const numberPattern = /[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?/y;
  const skip = () => { blank.lastIndex = at; blank.exec(data); at = blank.lastIndex; };
  const fail = (what) => { throw new SyntaxError(`SVG path data: ${what} at character ${at}`); };
  const number = () => {
    skip();
    numberPattern.lastIndex = at;
    const m = numberPattern.exec(data);
    if (!m) fail("a number is missing");
    at = numberPattern.lastIndex;
    return Number(m[0]);
  };
  // A flag is one digit, and may run into what follows it.
  const flag = () => {
    skip();
    const c = data[at];
    if (c !== "0" && c !== "1") fail("an arc's flag (0 or 1) is missing");
    at += 1;
    return c === "1";
  };
  let command = null;
  let x = 0, y = 0, startX = 0, startY = 0;
  let lastCubic = null, lastQuad = null;  // the reflected control points of S and T
  const cubic = (x1, y1, x2, y2, x3, y3) => {
    out.push(element("1", x1, y1), element("2", x2, y2), element("c", x3, y3));
    lastCubic = [x2, y2];
    [x, y] = [x3, y3];
  };
  for (skip(); at < data.length; skip()) {
    if (/[a-zA-Z]/.test(data[at])) command = data[at++];
    else if (command === null || command.toUpperCase() === "Z") fail("a command is missing");
    if (out.length === 0 && command.toUpperCase() !== "M") throw new SyntaxError("SVG path data must begin with a move");
    const upper = command.toUpperCase();
    if (!commands.has(upper)) fail(`unknown command "${command}"`);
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
      case "A": {
        const rx = number(), ry = number(), angle = number(), large = flag(), sweep = flag();
        const ex = px(number()), ey = py(number());
        for (const piece of arcCurves(x, y, rx, ry, angle, large, sweep, ex, ey)) {
          if (piece.length === 2) out.push(element("l", ...piece));
          else cubic(...piece);
        }
        [x, y] = [ex, ey];
        lastCubic = null;
        break;
      }
      case "Z": out.push(element("h", startX, startY)); [x, y] = [startX, startY]; break;
    }
  }
  return out;
}

// --- drawing a run ----------------------------------------------------------

// A Path2D of the elements, in time linear in their number: a canvas's
// closePath costs time in the length of the path it closes, so contours are
// gathered in small paths that are then added to the whole.
const contoursPerPiece = 64;

function path2d(elements, cache) {
  let whole = cache.get(elements);
  if (whole) return whole;
  whole = new Path2D();
  let p = new Path2D();
  let closed = 0;
  for (let i = 0; i < elements.length; i += 1) {
    const e = elements[i];
    switch (e.cmd) {
      case "m": p.moveTo(e.x, e.y); break;
      case "l": p.lineTo(e.x, e.y); break;
      case "c": {
        const c1 = elements[i - 2]?.cmd === "1" ? elements[i - 2] : e;
        const c2 = elements[i - 1]?.cmd === "2" ? elements[i - 1] : e;
        p.bezierCurveTo(c1.x, c1.y, c2.x, c2.y, e.x, e.y);
        break;
      }
      case "h":
        p.closePath();
        if (++closed === contoursPerPiece) {
          whole.addPath(p);
          p = new Path2D();
          closed = 0;
        }
        break;
    }
  }
  whole.addPath(p);
  cache.set(elements, whole);
  return whole;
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


// Whether two lists of clips are the same paths.
function sameClip(a, b) {
  return a.length === b.length && a.every((c, i) => c === b[i]);
}

function intersect(a, b) {
  return { left: Math.max(a.left, b.left), right: Math.min(a.right, b.right), bottom: Math.max(a.bottom, b.bottom),
    top: Math.min(a.top, b.top) };
}

const noBox = { left: 0, right: 0, bottom: 0, top: 0 };

// The paint of a run as it is drawn: each operation alone, but the bands of
// a gradient, each a run of strips under a clip to the same path, joined as
// the cairo host joins them into one sweep: { sweep: { along, box, stops },
// path, clip, ops }, to be drawn as one fill of the path with a linear
// gradient. along is "x" or "y"; box the strips' box, out of which nothing
// is painted; stops { at, color } in user units along the axis; clip the
// clips around the path's; ops the strips it stands for. join(bands, shown)
// is Plugin.joinBands.
function layersOf(paint, join) {
  const layers = [];
  for (let i = 0; i < paint.length;) {
    const bands = [];
    for (let j = i; j < paint.length && paint[j].clip.length > 0 && stripOf(paint[j]); ) {
      const clip = paint[j].clip;
      const band = [];
      if (bands.length > 0 && !sameClip(clip, bands[0][0].clip)) break;
      for (; j < paint.length && paint[j].clip === clip && stripOf(paint[j]); j += 1) band.push(paint[j]);
      bands.push(band);
    }
    if (bands.length === 0) {
      layers.push({ op: paint[i] });
      i += 1;
      continue;
    }
    i += bands.reduce((n, band) => n + band.length, 0);
    if (bands.length > maxJoinedBands) {
      for (const band of bands) for (const op of band) layers.push({ op });
      continue;
    }
    const clip = bands[0][0].clip;
    const path = clip[clip.length - 1];
    const around = clip.slice(0, -1);
    let shown = pathBox(path) ?? noBox;
    for (const c of around) shown = intersect(shown, pathBox(c) ?? noBox);
    for (let b = 0; b < bands.length;) {
      const sweep = join(bands.slice(b), shown);
      if (!sweep.along) {
        for (const op of bands[b]) layers.push({ op });
        b += 1;
        continue;
      }
      const ops = bands.slice(b, b + sweep.bands).flat();
      layers.push({ sweep: { along: sweep.along, box: sweep.box, stops: sweep.stops }, path, clip: around, ops });
      b += sweep.bands;
    }
  }
  return layers;
}

// The layers of a run, from the run when its plugin made them.
function layersOfRun(run) {
  return run.layers ?? run.paint.map((op) => ({ op }));
}

function drawableLayer(layer, drawable) {
  const path = layer.op ? layer.op.path : layer.path;
  const clip = layer.op ? layer.op.clip : layer.clip;
  return drawable(path) && clip.every(drawable) && (!layer.sweep || layer.ops.every((op) => drawable(op.path)));
}

// The linear gradient of a sweep, from its first stop to its last; null
// when the two stand at one place, where nothing is painted.
function canvasGradient(context, { along, stops }) {
  const from = stops[0]?.at, to = stops[stops.length - 1]?.at;
  if (!(from !== to)) return null;
  const gradient = along === "x" ? context.createLinearGradient(from, 0, to, 0) : context.createLinearGradient(0, from, 0, to);
  for (const s of stops) gradient.addColorStop(Math.min(1, Math.max(0, (s.at - from) / (to - from))), cssColor(s.color));
  return gradient;
}

// The box in device pixels, its edges rounded to whole ones; null where
// the transform turns or skews.
function deviceBox(context, box) {
  const m = context.getTransform();
  if (m.b !== 0 || m.c !== 0) return null;
  const x0 = Math.round(m.a * box.left + m.e), x1 = Math.round(m.a * box.right + m.e);
  const y0 = Math.round(m.d * box.top + m.f), y1 = Math.round(m.d * box.bottom + m.f);
  return { x: Math.min(x0, x1), y: Math.min(y0, y1), width: Math.abs(x1 - x0), height: Math.abs(y1 - y0) };
}

function inDevicePixels(context, draw) {
  context.save();
  context.setTransform(1, 0, 0, 1, 0, 0);
  draw();
  context.restore();
}

// Whether the path reaches past the sweep's box where its clips let it.
function reachesPast(layer) {
  let shown = pathBox(layer.path) ?? noBox;
  for (const c of layer.clip) shown = intersect(shown, pathBox(c) ?? noBox);
  const box = layer.sweep.box;
  return shown.left < box.left || shown.right > box.right || shown.bottom < box.bottom || shown.top > box.top;
}

// Paints a run on a Canvas 2D context whose y grows downward from the top
// of a picture width by height units: one Path2D per fill, stroke and clip.
// Consecutive operations under the same clips share one save and one clip.
// A gradient's bands joined into a sweep are one fill of their path with a
// CanvasGradient, kept within the strips' box on whole pixels where the path
// reaches past it; strips that make no sweep are filled one by one, on
// whole pixels, so that every pixel belongs to exactly one strip and no
// light seam shows where two meet. An operation whose path or clip has
// coordinates that are not finite is left out; a stroke is drawn at most
// diagonals of the page wide (drawnLineWidth).
export function drawRun(context, run, { width = context.canvas.width, height = context.canvas.height,
  diagonals = strokeDiagonals } = {}) {
  const cache = new WeakMap();
  const drawable = perPath(finite);
  context.save();
  context.transform(1, 0, 0, -1, 0, height);
  let clip = null;
  for (const layer of layersOfRun(run)) {
    if (!drawableLayer(layer, drawable)) continue;
    const clips = layer.op ? layer.op.clip : layer.clip;
    if (clip === null || !sameClip(clips, clip)) {
      if (clip !== null) context.restore();
      context.save();
      clip = clips;
      for (const c of clip) context.clip(path2d(c, cache), "nonzero");
    }
    if (layer.sweep) {
      const gradient = canvasGradient(context, layer.sweep);
      if (!gradient) continue;
      context.save();
      if (reachesPast(layer)) {
        // On whole device pixels where the transform keeps the box upright;
        // the clip outlasts the change of transform, which a restore would not.
        const box = deviceBox(context, layer.sweep.box), b = layer.sweep.box;
        const m = context.getTransform();
        if (box) context.setTransform(1, 0, 0, 1, 0, 0);
        context.beginPath();
        if (box) context.rect(box.x, box.y, box.width, box.height);
        else context.rect(b.left, b.bottom, b.right - b.left, b.top - b.bottom);
        context.clip();
        context.setTransform(m);
      }
      context.fillStyle = gradient;
      context.fill(path2d(layer.path, cache), "nonzero");
      context.restore();
      continue;
    }
    const op = layer.op;
    const strip = stripOf(op);
    const box = strip && deviceBox(context, strip);
    if (box) {
      inDevicePixels(context, () => {
        context.fillStyle = cssColor(op.color);
        context.fillRect(box.x, box.y, box.width, box.height);
      });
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

// --- SVG --------------------------------------------------------------------

// Coordinates, widths and stop offsets in SVG are written to this many
// decimals of a unit (a point), in their shortest form: far finer than any
// screen or printer shows, and a third of the characters of a double.
export const svgDecimals = 3;
const svgScale = 10 ** svgDecimals;

function svgNumber(value, scale = svgScale) {
  const rounded = Math.round(value * scale) / scale;
  const text = String(rounded === 0 ? 0 : rounded);
  if (text.startsWith("0.")) return text.slice(1);
  if (text.startsWith("-0.")) return `-${text.slice(2)}`;
  return text;
}

// Path data: absolute coordinates, a separator only where a number's sign
// does not stand for one.
function svgData(elements) {
  let d = "";
  let last = "";
  const put = (letter, ...values) => {
    if (letter !== last || letter === "M") d += letter;
    else if (!values[0].startsWith("-")) d += " ";
    values.forEach((v, i) => { d += i === 0 || v.startsWith("-") ? v : ` ${v}`; });
    last = letter === "M" ? "L" : letter;
  };
  for (let i = 0; i < elements.length; i += 1) {
    const e = elements[i];
    switch (e.cmd) {
      case "m": put("M", svgNumber(e.x), svgNumber(e.y)); break;
      case "l": put("L", svgNumber(e.x), svgNumber(e.y)); break;
      case "c": {
        const c1 = elements[i - 2]?.cmd === "1" ? elements[i - 2] : e;
        const c2 = elements[i - 1]?.cmd === "2" ? elements[i - 1] : e;
        put("C", svgNumber(c1.x), svgNumber(c1.y), svgNumber(c2.x), svgNumber(c2.y), svgNumber(e.x), svgNumber(e.y));
        break;
      }
      case "h": d += "Z"; last = ""; break;
    }
  }
  return d;
}

function hexColor([r, g, b]) {
  const c = (v) => Math.round(Math.min(1, Math.max(0, v)) * 255).toString(16).padStart(2, "0");
  return `#${c(r)}${c(g)}${c(b)}`;
}

const xmlEscapes = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "\n": "&#10;", "\t": "&#9;", "\r": "&#13;" };
function xmlText(text) {
  return String(text).replace(/[&<>"\n\t\r]/g, (c) => xmlEscapes[c]);
}

// A run as an SVG document width by height points (one user unit a point),
// the plug-in's coordinates in one group that turns y downward: one path per
// fill and stroke (one with both where a stroke outlines what was just
// filled under the same clips), each clip a clipPath, and a gradient's
// joined bands one linearGradient. The document says what it is: role and
// aria-label, a <title> with the text (or the artwork's name), a <desc>
// with the parameter string, and the pathtest:design record of what reopens
// the design (text, font, params, and any further attributes in design).
// background, a CSS colour, paints the page first.
export function runToSvg(run, { width, height, diagonals = strokeDiagonals, text = "", font = "", params = run.params ?? "",
  title = text, background = null, design = {} }) {
  const defs = [];
  const body = [];
  const clipIds = new Map();
  const clipId = (elements) => {
    if (!clipIds.has(elements)) {
      const id = `c${clipIds.size}`;
      clipIds.set(elements, id);
      defs.push(`<clipPath id="${id}"><path d="${svgData(elements)}"/></clipPath>`);
    }
    return clipIds.get(elements);
  };
  let gradients = 0;
  const gradient = ({ along, stops }) => {
    const from = stops[0]?.at, to = stops[stops.length - 1]?.at;
    if (!(from !== to)) return null;
    const id = `g${gradients++}`;
    // An offset is a fraction of the gradient's length, written as finely
    // as a coordinate is.
    const offsetScale = svgScale * 10 ** Math.max(0, Math.ceil(Math.log10(Math.abs(to - from))));
    const [x1, y1, x2, y2] = along === "x" ? [from, 0, to, 0] : [0, from, 0, to];
    defs.push(`<linearGradient id="${id}" gradientUnits="userSpaceOnUse" x1="${svgNumber(x1)}" y1="${svgNumber(y1)}" ` +
      `x2="${svgNumber(x2)}" y2="${svgNumber(y2)}">` +
      stops.map((s) => `<stop offset="${svgNumber(Math.min(1, Math.max(0, (s.at - from) / (to - from))), offsetScale)}" ` +
        `stop-color="${hexColor(s.color)}"/>`).join("") + "</linearGradient>");
    return `url(#${id})`;
  };
  const drawable = perPath(finite);
  const layers = layersOfRun(run).filter((layer) => drawableLayer(layer, drawable));
  let clip = null;
  let open = 0;
  for (let k = 0; k < layers.length; k += 1) {
    const layer = layers[k];
    const clips = layer.op ? layer.op.clip : layer.clip;
    if (clip === null || !sameClip(clips, clip)) {
      body.push("</g>".repeat(open));
      open = 0;
      clip = clips;
      for (const c of clip) {
        body.push(`<g clip-path="url(#${clipId(c)})">`);
        open += 1;
      }
    }
    let fill, path, attributes = "";
    if (layer.sweep) {
      fill = gradient(layer.sweep);
      if (!fill) continue;
      path = layer.path;
      if (reachesPast(layer)) {
        const b = layer.sweep.box;
        const id = clipId([{ cmd: "m", x: b.left, y: b.bottom }, { cmd: "l", x: b.right, y: b.bottom },
          { cmd: "l", x: b.right, y: b.top }, { cmd: "l", x: b.left, y: b.top }, { cmd: "h", x: b.left, y: b.bottom }]);
        body.push(`<g clip-path="url(#${id})"><path d="${svgData(path)}" fill="${fill}"/></g>`);
        continue;
      }
    } else if (layer.op.op === "fill") {
      fill = hexColor(layer.op.color);
      path = layer.op.path;
      if (stripOf(layer.op)) attributes = ` shape-rendering="crispEdges"`;
    } else {
      fill = "none";
      path = layer.op.path;
    }
    let stroke = layer.op?.op === "stroke" ? layer.op : null;
    const next = layers[k + 1];
    if (!stroke && next?.op?.op === "stroke" && next.op.path === path && sameClip(next.op.clip, clips) && !attributes) {
      stroke = next.op;
      k += 1;
    }
    if (stroke)
      attributes += ` stroke="${hexColor(stroke.color)}" ` +
        `stroke-width="${svgNumber(drawnLineWidth(stroke, { width, height, diagonals }))}"`;
    body.push(`<path d="${svgData(path)}" fill="${fill}"${attributes}/>`);
  }
  body.push("</g>".repeat(open));
  if (typeof params !== "string") params = decoder.decode(params);
  const label = xmlText(title);
  const record = Object.entries({ text, font, params, ...design })
    .map(([name, value]) => ` ${name}="${xmlText(value)}"`).join("");
  const ground = background === null ? "" : `<rect width="${svgNumber(width)}" height="${svgNumber(height)}" fill="${xmlText(background)}"/>`;
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${svgNumber(width)}pt" height="${svgNumber(height)}pt" ` +
    `viewBox="0 0 ${svgNumber(width)} ${svgNumber(height)}" role="img" aria-label="${label}">` +
    `<title>${label}</title><desc>${xmlText(params)}</desc>` +
    `<metadata><pathtest:design xmlns:pathtest="urn:pathtest:design"${record}/></metadata>` +
    (defs.length ? `<defs>${defs.join("")}</defs>` : "") + ground +
    `<g transform="matrix(1 0 0 -1 0 ${svgNumber(height)})">${body.join("")}</g></svg>\n`;
}

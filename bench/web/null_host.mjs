// The benchmarks' null host in JavaScript, as bench/null_host.cpp is in C++:
// one operand that is never used up, one path, and drawing operations that
// only fold their arguments into a sum, so that a run measures the module's
// own work and the bare cost of its calls across the boundary.

export class NullHost {
  constructor(operand, elements, x, y) {
    this.operand = new TextEncoder().encode(operand);
    this.count = elements.length;
    // The path as the module reads it, 20 bytes an element, copied in one go.
    this.path = new Uint8Array(20 * elements.length);
    const view = new DataView(this.path.buffer);
    elements.forEach((e, i) => {
      view.setFloat64(20 * i, e.x, true);
      view.setFloat64(20 * i + 8, e.y, true);
      view.setUint8(20 * i + 16, e.cmd.charCodeAt(0));
    });
    this.x = x;
    this.y = y;
    this.sum = 0;
  }

  // The operations the module imports, for Plugin.load's host option.
  operations(plugin) {
    const fold = (...args) => { for (const a of args) this.sum += a; return 0; };
    const int = (at, value) => { plugin.view().setInt32(at, value, true); return 0; };
    return {
      GetString: (h, buffer, length, written) => {
        const n = Math.min(length, this.operand.length);
        plugin.bytes().set(this.operand.subarray(0, n), buffer);
        return written ? int(written, n) : 0;
      },
      StringLength: (h, length) => int(length, this.operand.length),
      CurrentPoint: (px, py) => {
        plugin.view().setFloat64(px, this.x, true);
        plugin.view().setFloat64(py, this.y, true);
        return 0;
      },
      MoveTo: (x, y) => { this.sum += x + y; return 0; },
      LineTo: (x, y) => { this.sum += x + y; return 0; },
      CurveTo: (x1, y1, x2, y2, x3, y3) => { this.sum += x1 + y1 + x2 + y2 + x3 + y3; return 0; },
      NewPath: () => 0,
      SetLineWidth: (w) => { this.sum += w; return 0; },
      ClosePath: () => 0,
      // The path the module built in its memory, in one call a run.
      AppendPath: (points, commands, count) => {
        const xy = new Float64Array(plugin.exports.memory.buffer, points, 2 * count);
        for (let i = 0; i < xy.length; i += 1) this.sum += xy[i];
        return 0;
      },
      Stroke: () => 0,
      Fill: () => 0,
      Clip: () => 0,
      GSave: () => 0,
      GRestore: () => 0,
      SetRGBColor: fold,
      OperandCount: (count) => int(count, 1),
      GetOperand: (index, out) => int(out, 1),
      PopOperands: () => 0,
      PathLength: (count) => int(count, this.count),
      GetPath: (elements) => { plugin.bytes().set(this.path, elements); return 0; },
    };
  }
}

// The types of pathtest.mjs. Coordinates are the plug-in's: y grows upward.

/** The interface version a module must report to be loaded. */
export declare const interfaceVersion: 630;

/** The command's results; a host's own nonzero code may also come back. */
export declare const results: Readonly<{ ok: 0; noOperand: -1; badParameters: -120; exception: -122 }>;

/** The longest operand the module takes, in bytes (1 MiB). */
export declare const maxOperandBytes: number;
/** How closely bend() follows a bend unless told otherwise, in the plug-in's units. */
export declare const defaultFlatness: number;

/** How often a stroke may be as wide as the diagonal of what its clip lets through. */
export declare const strokeDiagonals: number;

/**
 * A path element. cmd: "m" move, "l" line, "1" and "2" a curve's control
 * points, "c" the curve's end, "h" close.
 */
export interface PathElement {
  cmd: "m" | "l" | "1" | "2" | "c" | "h";
  x: number;
  y: number;
}

/** A fill or a stroke the command painted, under the paths of its clip. */
export interface PaintOperation {
  op: "fill" | "stroke";
  path: PathElement[];
  color: [red: number, green: number, blue: number];
  /** Set on strokes: the width the command set. */
  lineWidth?: number;
  clip: PathElement[][];
}

/**
 * A gradient's bands joined into one sweep along an axis: stops in user
 * units along it, nothing painted outside the strips' box.
 */
export interface Sweep {
  along: "x" | "y";
  box: Box;
  stops: Array<{ at: number; color: [red: number, green: number, blue: number] }>;
}

/** What is drawn in turn: one paint operation, or a joined gradient of several. */
export type Layer =
  | { op: PaintOperation; sweep?: undefined }
  | { sweep: Sweep; clip: PathElement[][]; ops: PaintOperation[]; op?: undefined };

/** What one run of the command did to the host. */
export interface Run {
  /** 0, -1, -120, -122 or the host's own code. */
  result: number;
  /** The bent path, or null when the command did not get to paint. */
  path: PathElement[] | null;
  paint: PaintOperation[];
  /** The paint as it is drawn: a gradient's bands joined where they can be. */
  layers: Layer[];
  /** Set by bend(): the parameter string it ran. */
  params?: string;
  /** The calls in the recording host's text, when a trace was asked for. */
  trace: string[] | null;
  calls: number;
  /** The graphics states left on the host's stack: 0 after every run. */
  saved: number;
  problems: string[];
  /** What a host operation threw, which made the result -122. */
  error: unknown;
}

export interface RunOptions {
  /** Strings, or bytes; the last is the top of the stack. */
  operands?: Array<string | Uint8Array>;
  path?: PathElement[];
  x?: number;
  y?: number;
  trace?: boolean;
  /** Makes the nth call (default the first) of the host operation name throw. */
  throwOn?: { name: string; nth?: number } | null;
  /** What every GetOperand answers, in place of 0. */
  getOperandResult?: number;
}

/** Where the box of the string hangs from: its top-left corner. */
export interface BendOptions {
  x?: number;
  y?: number;
  /** Splits the path into pieces at most this long first, so that straight edges bend too; 0: as it is. */
  subdivide?: number;
  /**
   * The path is split first where the bend takes a piece further than this
   * from it (default defaultFlatness), so that straight edges bend; 0 hands
   * the command the path as it is.
   */
  flatness?: number;
}

/** Why the command rejects a string, in the studio's words. */
export interface Diagnosis {
  /** The item where the reader stops, counted from 1; absent when the string reads well. */
  item?: number;
  /** The byte offset into the string's UTF-8 where the reader stops. */
  at?: number;
  expected?: string;
  /** Empty for a string the command accepts. */
  message: string;
  /** Names an effect name that is none; empty otherwise. */
  warning: string;
}

/** The host operations a module imports from "host", by name. */
export type HostOperations = Record<string, (...args: number[]) => number>;

export interface LoadOptions {
  /** Stands in for the plug-in's own host: the operations the module imports. */
  host?: ((plugin: Plugin) => HostOperations) | null;
}

/** The module, as a URL, a fetch Response, its bytes or compiled. */
export type ModuleSource = URL | string | Response | ArrayBuffer | ArrayBufferView | WebAssembly.Module;

/** The exports a host uses beside the command's record. */
export interface ModuleExports {
  memory: WebAssembly.Memory;
  __indirect_function_table: WebAssembly.Table;
  Version(): number;
  Count(): number;
  Names(index: number, record: number, entry: number): number;
  HostRecord(): number;
  /** The record that keeps the path in the module and hands it to AppendPath whole. */
  BufferedHostRecord(): number;
  FlushPath(): void;
  HostFault(): number;
  malloc(bytes: number): number;
  free(address: number): void;
  [name: string]: unknown;
}

/** The plug-in, loaded; every run is on a fresh host. Not reentrant. */
export declare class Plugin {
  static load(source: ModuleSource, options?: LoadOptions): Promise<Plugin>;
  readonly exports: ModuleExports;
  /** The command's entry, found as a C host finds it. */
  readonly entry: (record: number) => number;
  /** The address of the host record the command is run with. */
  readonly record: number;
  /** The module's memory as it stands, which growth replaces. */
  view(): DataView;
  bytes(): Uint8Array;
  run(options?: RunOptions): Run;
  /** One run on the host the plugin was loaded with. */
  enter(): { result: number; error: unknown };
  /** Bends a path (elements or SVG path data) with a parameter string. */
  bend(path: PathElement[] | string, params: string, options?: BendOptions): Run & { params: string };
  /** The paint as it is drawn: a gradient's bands joined into sweeps where they can be. */
  layers(paint: PaintOperation[]): Layer[];
  /** The elements split into pieces at most maxLength long, by the tools' own subdivider. */
  subdivide(elements: PathElement[], maxLength: number): PathElement[];
  /**
   * The elements split where the string's bend takes a piece further than
   * flatness from it; strayed, how far pieces stray where a segment needed
   * more than it may have (0: nowhere); null past maxPieces elements (0: no
   * bound).
   */
  followBend(elements: PathElement[], params: string | Uint8Array, flatness: number,
             maxPieces?: number): { path: PathElement[]; strayed: number } | null;
  /**
   * Why the command rejects the string; for one the reader takes, why the
   * given run of it was rejected (its shape overflows), else an empty message.
   */
  diagnose(params: string | Uint8Array, run?: Pick<Run, "result"> | null): Diagnosis;
}

/**
 * Loads the plug-in, by default the package's own pathtest.wasm: fetched in
 * a browser, read from disk in node.
 */
export declare function load(source?: ModuleSource, options?: LoadOptions): Promise<Plugin>;

/** SVG path data as path elements; throws a SyntaxError on what it cannot read. */
export declare function parseSvgPath(data: string): PathElement[];

/** Whether every coordinate of the path is a finite number. */
export declare function finite(elements: PathElement[]): boolean;

export interface Box {
  left: number;
  right: number;
  bottom: number;
  top: number;
}

/** The box of a path's points, a trailing lone move left out; null when empty. */
export declare function pathBox(elements: PathElement[]): Box | null;

/** work(path), worked out once for each path it is asked of. */
export declare function perPath<T>(work: (elements: PathElement[]) => T): (elements: PathElement[]) => T;

export interface PageOptions {
  width: number;
  height: number;
  diagonals?: number;
}

/** The width a stroke of the run is drawn at on a page width by height. */
export declare function drawnLineWidth(op: PaintOperation, options: PageOptions): number;

/** Paints a run on a Canvas 2D context whose y grows downward from the top of a picture. */
export declare function drawRun(
  context: CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D,
  run: Pick<Run, "paint">,
  options?: Partial<PageOptions>,
): void;

/** The decimals of a unit runToSvg writes coordinates with. */
export declare const svgDecimals: 3;

export interface SvgOptions extends PageOptions {
  /** The text the picture shows, for its title, accessible name and record. */
  text?: string;
  font?: string;
  /** The parameter string; by default the run's own (bend() keeps it). */
  params?: string;
  /** The title and accessible name, by default the text. */
  title?: string;
  /** A CSS colour painted under the picture; null: none. */
  background?: string | null;
  /** More attributes of the design record, such as subdivide. */
  design?: Record<string, string | number | boolean>;
}

/**
 * A run as an SVG document width by height in points, y turned downward:
 * one path a fill and stroke, a joined gradient as one linearGradient, and
 * a title, a description and a record of the design.
 */
export declare function runToSvg(run: Pick<Run, "paint"> & Partial<Pick<Run, "layers" | "params">>,
  options: SvgOptions): string;

/** printf's shortest "%.6g" … "%.17g" that reads back to the same number. */
export declare function formatNumber(value: number): string;

/** A call as the recording host's trace writes it: Name(1, 2.5). */
export declare function formatCall(name: string, args: number[]): string;

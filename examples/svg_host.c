/* pathtest-svg: the smallest whole host, in C with nothing but libc and
 * libdl. It loads the plug-in, checks it, gives its command "pathtest" a
 * path and a parameter string, and writes what the command drew as SVG.
 *
 *   pathtest-svg [--rect X,Y,W,H]... [--path FILE] [--at X,Y] [--page WxH]
 *                [-o FILE.svg] [--trace FILE] [--plugin FILE] PARAMETERS
 *
 * The path is the rectangles given, then the elements of FILE, one a line:
 * "m x y", "l x y", "c x1 y1 x2 y2 x3 y3" or "h" ('#' starts a comment).
 * The current point, the box's top-left corner, is set by a move to it, as
 * a host does before it runs a command (default 20,220). y grows upward. */

#define _POSIX_C_SOURCE 200809L

#include <dlfcn.h>
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <pathtest/host.h>

#ifndef PATHTEST_DEFAULT_PLUGIN
#define PATHTEST_DEFAULT_PLUGIN "libpathtest.so"
#endif

enum { EXIT_DONE = 0, EXIT_COMMAND = 1, EXIT_USAGE = 2, EXIT_PLUGIN = 3, EXIT_OUTPUT = 4, EXIT_MISUSE = 5 };

/* ---- The host's state ---------------------------------------------------- */

typedef struct {
  HOSTPATH* elements;
  int count, capacity;
} Path;

/* Everything GSave saves and GRestore brings back: the path and the current
 * point with it, the colour, the line width and the clip. */
typedef struct {
  Path path;
  double x, y;
  double red, green, blue;
  double width;
  int clip; /* the clipPath in force, 0 for none */
} State;

static struct {
  State state;
  State* saved;
  int nSaved, nSavedCapacity;
  const char* operand; /* the one operand, the parameter string; NULL once popped */
  int nClips;
  FILE* svg;   /* the drawing, kept in memory until the command succeeds */
  FILE* trace; /* every call, one a line, or NULL */
  int misused; /* a reserved slot, or a GRestore without GSave */
} host;

static void* Allocate(size_t size) {
  void* p = malloc(size ? size : 1);
  if (!p) {
    fputs("pathtest-svg: out of memory\n", stderr);
    exit(EXIT_OUTPUT);
  }
  return p;
}

static void Append(char cmd, double x, double y) {
  Path* path = &host.state.path;
  if (path->count == path->capacity) {
    path->capacity = path->capacity ? 2 * path->capacity : 64;
    HOSTPATH* grown = Allocate((size_t)path->capacity * sizeof *grown);
    if (path->count) memcpy(grown, path->elements, (size_t)path->count * sizeof *grown);
    free(path->elements);
    path->elements = grown;
  }
  HOSTPATH* e = &path->elements[path->count++];
  memset(e, 0, sizeof *e);
  e->x = x;
  e->y = y;
  e->cmd = cmd;
  host.state.x = x;
  host.state.y = y;
}

static Path CopyPath(const Path* path) {
  Path copy = *path;
  copy.capacity = path->count;
  copy.elements = Allocate((size_t)path->count * sizeof *copy.elements);
  if (path->count) memcpy(copy.elements, path->elements, (size_t)path->count * sizeof *copy.elements);
  return copy;
}

/* ---- Writing numbers, calls and paths ------------------------------------- */

/* The shortest text that reads back to the same double: the trace format of
 * the project's own hosts, so that traces compare line by line. */
static void PutNumber(FILE* out, double value) {
  char text[40];
  int digits;
  for (digits = 6; digits <= 17; ++digits) {
    snprintf(text, sizeof text, "%.*g", digits, value);
    if (strtod(text, NULL) == value || value != value) break;
  }
  fputs(text, out);
}

/* "MoveTo(100, 195)": the name and the call's numbers. */
static void Trace(const char* name, int count, ...) {
  va_list numbers;
  int i;
  if (!host.trace) return;
  fprintf(host.trace, "%s(", name);
  va_start(numbers, count);
  for (i = 0; i < count; ++i) {
    if (i) fputs(", ", host.trace);
    PutNumber(host.trace, va_arg(numbers, double));
  }
  va_end(numbers);
  fputs(")\n", host.trace);
}

/* The path as SVG path data; 0 when a point is not finite and the path
 * cannot be placed. */
static int PutPathData(FILE* out, const Path* path) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int i;
  for (i = 0; i < path->count; ++i)
    if (!isfinite(path->elements[i].x) || !isfinite(path->elements[i].y)) return 0;
  fputs(" d=\"", out);
  for (i = 0; i < path->count; ++i) {
    const HOSTPATH* e = &path->elements[i];
    switch (e->cmd) {
      case 'm': case 'l':
        fputs(e->cmd == 'm' ? "M" : "L", out);
        PutNumber(out, e->x);
        fputc(' ', out);
        PutNumber(out, e->y);
        break;
      case '1': x1 = e->x; y1 = e->y; break;
      case '2': x2 = e->x; y2 = e->y; break;
      case 'c':
        fputc('C', out);
        PutNumber(out, x1); fputc(' ', out); PutNumber(out, y1); fputc(' ', out);
        PutNumber(out, x2); fputc(' ', out); PutNumber(out, y2); fputc(' ', out);
        PutNumber(out, e->x); fputc(' ', out); PutNumber(out, e->y);
        break;
      case 'h': fputc('Z', out); break;
      default: break;
    }
  }
  fputc('"', out);
  return 1;
}

static int Channel(double value) {
  return value <= 0 ? 0 : value >= 1 ? 255 : (int)(value * 255 + 0.5);
}

/* One painted path: filled, or stroked in the line width. */
static void Paint(int stroke) {
  const State* s = &host.state;
  fputs("<path", host.svg);
  if (!PutPathData(host.svg, &s->path)) {
    fputs(" d=\"\"/>\n", host.svg);
    return;
  }
  fprintf(host.svg, stroke ? " fill=\"none\" stroke=\"#%02x%02x%02x\" stroke-width=\"" : " fill=\"#%02x%02x%02x\"",
          Channel(s->red), Channel(s->green), Channel(s->blue));
  if (stroke) {
    PutNumber(host.svg, s->width);
    fputc('"', host.svg);
  }
  if (s->clip) fprintf(host.svg, " clip-path=\"url(#c%d)\"", s->clip);
  fputs("/>\n", host.svg);
}

/* ---- The operations of the HOST record ------------------------------------ */

static int HostGetString(HOSTHANDLE h, char* buffer, int length, int* written) {
  int n;
  Trace("GetString", 2, (double)h, (double)length);
  if (h != 1 || !host.operand) return 3;
  n = (int)strlen(host.operand);
  if (n > length) n = length;
  memcpy(buffer, host.operand, (size_t)n); /* no terminator: the caller has one */
  if (written) *written = n;
  return 0;
}

static int HostStringLength(HOSTHANDLE h, int* length) {
  Trace("StringLength", 1, (double)h);
  if (h != 1 || !host.operand) return 3;
  *length = (int)strlen(host.operand); /* the terminator is not counted */
  return 0;
}

static int HostCurrentPoint(double* x, double* y) {
  Trace("CurrentPoint", 0);
  *x = host.state.x;
  *y = host.state.y;
  return 0;
}

static int HostMoveTo(double x, double y) {
  Trace("MoveTo", 2, x, y);
  Append('m', x, y);
  return 0;
}

static int HostLineTo(double x, double y) {
  Trace("LineTo", 2, x, y);
  Append('l', x, y);
  return 0;
}

static int HostCurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  Trace("CurveTo", 6, x1, y1, x2, y2, x3, y3);
  Append('1', x1, y1);
  Append('2', x2, y2);
  Append('c', x3, y3);
  return 0;
}

static int HostNewPath(void) {
  Trace("NewPath", 0);
  host.state.path.count = 0;
  return 0;
}

static int HostSetLineWidth(double width) {
  Trace("SetLineWidth", 1, width);
  host.state.width = width;
  return 0;
}

/* The close element carries the start of its subpath, where the current
 * point returns. */
static int HostClosePath(void) {
  double x = host.state.x, y = host.state.y;
  int i;
  Trace("ClosePath", 0);
  for (i = host.state.path.count - 1; i >= 0; --i)
    if (host.state.path.elements[i].cmd == 'm') {
      x = host.state.path.elements[i].x;
      y = host.state.path.elements[i].y;
      break;
    }
  Append('h', x, y);
  return 0;
}

/* Painting consumes the path. */
static int HostStroke(void) {
  Trace("Stroke", 0);
  Paint(1);
  host.state.path.count = 0;
  return 0;
}

static int HostFill(void) {
  Trace("Fill", 0);
  Paint(0);
  host.state.path.count = 0;
  return 0;
}

/* Narrows the clip to the path, which stays. A clipPath that is itself
 * clipped by the one before gives their intersection. */
static int HostClip(void) {
  Trace("Clip", 0);
  fprintf(host.svg, "<clipPath id=\"c%d\"", ++host.nClips);
  if (host.state.clip) fprintf(host.svg, " clip-path=\"url(#c%d)\"", host.state.clip);
  fputs("><path", host.svg);
  if (!PutPathData(host.svg, &host.state.path)) fputs(" d=\"\"", host.svg);
  fputs("/></clipPath>\n", host.svg);
  host.state.clip = host.nClips;
  return 0;
}

static int HostGSave(void) {
  Trace("GSave", 0);
  if (host.nSaved == host.nSavedCapacity) {
    State* grown;
    host.nSavedCapacity = host.nSavedCapacity ? 2 * host.nSavedCapacity : 8;
    grown = Allocate((size_t)host.nSavedCapacity * sizeof *grown);
    if (host.nSaved) memcpy(grown, host.saved, (size_t)host.nSaved * sizeof *grown);
    free(host.saved);
    host.saved = grown;
  }
  host.saved[host.nSaved] = host.state;
  host.saved[host.nSaved].path = CopyPath(&host.state.path);
  ++host.nSaved;
  return 0;
}

static int HostGRestore(void) {
  Trace("GRestore", 0);
  if (host.nSaved == 0) {
    fputs("pathtest-svg: the command called GRestore without GSave\n", stderr);
    host.misused = 1;
    return 1;
  }
  free(host.state.path.elements);
  host.state = host.saved[--host.nSaved];
  return 0;
}

static int HostSetRGBColor(double red, double green, double blue) {
  Trace("SetRGBColor", 3, red, green, blue);
  host.state.red = red;
  host.state.green = green;
  host.state.blue = blue;
  return 0;
}

/* One operand at most; index 0 is the bottom of the stack. */
static int HostOperandCount(int* count) {
  Trace("OperandCount", 0);
  *count = host.operand ? 1 : 0;
  return 0;
}

static int HostGetOperand(int index, HOSTHANDLE* out) {
  Trace("GetOperand", 1, (double)index);
  if (index != 0 || !host.operand) return 2;
  *out = 1;
  return 0;
}

static int HostPopOperands(int n) {
  Trace("PopOperands", 1, (double)n);
  if (n < 0 || n > (host.operand ? 1 : 0)) return 2;
  if (n == 1) host.operand = NULL;
  return 0;
}

static int HostPathLength(int* count) {
  Trace("PathLength", 0);
  *count = host.state.path.count;
  return 0;
}

static int HostGetPath(HOSTPATH* elements) {
  Trace("GetPath", 0);
  if (host.state.path.count)
    memcpy(elements, host.state.path.elements, (size_t)host.state.path.count * sizeof *elements);
  return 0;
}

/* Every slot the command never calls. */
static int HostReserved(void) {
  fputs("pathtest-svg: the command called a reserved slot\n", stderr);
  host.misused = 1;
  return -1;
}

static void FillRecord(HOST* record) {
  PATHTEST_HOST_FILL_RESERVED(*record, HostReserved);
#define SET_OPERATION(name, slot, parameters) record->name = Host##name;
  PATHTEST_HOST_OPERATIONS(SET_OPERATION)
#undef SET_OPERATION
}

/* ---- Loading the plug-in --------------------------------------------------- */

/* dlsym hands out an object pointer; C converts it to a function pointer
 * only through its bytes. */
static int Find(void* library, const char* name, void* function, size_t size) {
  void* symbol = dlsym(library, name);
  if (!symbol) return 0;
  memcpy(function, &symbol, size);
  return 1;
}

static PLUGINENTRY LoadCommand(const char* path, const char* command) {
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  PFNVERSION version;
  PFNCOUNT count;
  PFNNAMES names;
  int i, n;
  if (!library) {
    fprintf(stderr, "pathtest-svg: cannot load %s: %s\n", path, dlerror());
    return NULL;
  }
  if (!Find(library, "Version", &version, sizeof version) || !Find(library, "Count", &count, sizeof count) ||
      !Find(library, "Names", &names, sizeof names)) {
    fprintf(stderr, "pathtest-svg: %s is not a plug-in\n", path);
    return NULL;
  }
  if (version() != PATHTEST_INTERFACE_VERSION) {
    fprintf(stderr, "pathtest-svg: %s reports version %d, not %d\n", path, version(), PATHTEST_INTERFACE_VERSION);
    return NULL;
  }
  n = count();
  for (i = 0; i < n; ++i) {
    FuncInfo* info = NULL;
    PLUGINENTRY entry = NULL;
    if (names(i, &info, &entry) && strncmp(info->szName, command, sizeof info->szName) == 0) return entry;
  }
  fprintf(stderr, "pathtest-svg: %s has no command %s\n", path, command);
  return NULL;
}

/* ---- The command line ------------------------------------------------------ */

static int ReadNumbers(const char* text, char separator, double* numbers, int count) {
  int i;
  char* end;
  for (i = 0; i < count; ++i) {
    numbers[i] = strtod(text, &end);
    if (end == text || !isfinite(numbers[i])) return 0;
    if (*end != (i + 1 < count ? separator : '\0')) return 0;
    text = end + 1;
  }
  return 1;
}

static void AddRectangle(const double* r) {
  Append('m', r[0], r[1]);
  Append('l', r[0] + r[2], r[1]);
  Append('l', r[0] + r[2], r[1] + r[3]);
  Append('l', r[0], r[1] + r[3]);
  HostClosePath();
}

static int ReadPathFile(const char* name) {
  char line[512];
  int number = 0;
  FILE* file = fopen(name, "r");
  if (!file) {
    fprintf(stderr, "pathtest-svg: cannot read %s\n", name);
    return 0;
  }
  while (fgets(line, sizeof line, file)) {
    double v[6];
    char cmd = 0;
    int n;
    char* hash = strchr(line, '#');
    ++number;
    if (hash) *hash = '\0';
    n = sscanf(line, " %c %lf %lf %lf %lf %lf %lf", &cmd, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    if (n <= 0) continue;
    if ((cmd == 'm' || cmd == 'l') && n == 3) {
      Append(cmd, v[0], v[1]);
    } else if (cmd == 'c' && n == 7) {
      Append('1', v[0], v[1]);
      Append('2', v[2], v[3]);
      Append('c', v[4], v[5]);
    } else if (cmd == 'h' && n == 1) {
      HostClosePath();
    } else {
      fprintf(stderr, "pathtest-svg: %s:%d: not an element (m x y, l x y, c x1 y1 x2 y2 x3 y3, h)\n", name, number);
      fclose(file);
      return 0;
    }
  }
  fclose(file);
  return 1;
}

static const char* Meaning(int result) {
  switch (result) {
    case PATHTEST_RESULT_NO_OPERAND: return "no operand on the stack";
    case PATHTEST_RESULT_BAD_PARAMETERS: return "the parameter string was rejected";
    case PATHTEST_RESULT_EXCEPTION: return "the command was interrupted (memory, or a host error)";
    default: return "the host could not hand over the operand";
  }
}

static int Usage(void) {
  fputs("usage: pathtest-svg [--rect X,Y,W,H]... [--path FILE] [--at X,Y] [--page WxH]\n"
        "                    [-o FILE.svg] [--trace FILE] [--plugin FILE] PARAMETERS\n",
        stderr);
  return EXIT_USAGE;
}

int main(int argc, char** argv) {
  const char* plugin = PATHTEST_DEFAULT_PLUGIN;
  const char* output = "-";
  const char* traceName = NULL;
  const char* parameters = NULL;
  double at[2] = {20, 220}, page[2] = {400, 240};
  char* drawing = NULL;
  size_t drawingSize = 0;
  PLUGINENTRY entry;
  HOST record;
  FILE* out;
  int i, result;

  memset(&host, 0, sizeof host);
  host.state.width = 1;
  for (i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const int hasValue = i + 1 < argc;
    if (strcmp(arg, "--rect") == 0 && hasValue) {
      double r[4];
      if (!ReadNumbers(argv[++i], ',', r, 4)) return Usage();
      AddRectangle(r);
    } else if (strcmp(arg, "--path") == 0 && hasValue) {
      if (!ReadPathFile(argv[++i])) return EXIT_USAGE;
    } else if (strcmp(arg, "--at") == 0 && hasValue) {
      if (!ReadNumbers(argv[++i], ',', at, 2)) return Usage();
    } else if (strcmp(arg, "--page") == 0 && hasValue) {
      if (!ReadNumbers(argv[++i], 'x', page, 2)) return Usage();
    } else if (strcmp(arg, "-o") == 0 && hasValue) {
      output = argv[++i];
    } else if (strcmp(arg, "--trace") == 0 && hasValue) {
      traceName = argv[++i];
    } else if (strcmp(arg, "--plugin") == 0 && hasValue) {
      plugin = argv[++i];
    } else if (!parameters && (arg[0] != '-' || arg[1] == '\0' || (arg[1] >= '0' && arg[1] <= '9'))) {
      parameters = arg;
    } else {
      return Usage();
    }
  }
  if (!parameters) return Usage();

  entry = LoadCommand(plugin, "pathtest");
  if (!entry) return EXIT_PLUGIN;

  if (traceName) {
    host.trace = strcmp(traceName, "-") == 0 ? stdout : fopen(traceName, "w");
    if (!host.trace) {
      fprintf(stderr, "pathtest-svg: cannot write %s\n", traceName);
      return EXIT_OUTPUT;
    }
  }
  host.svg = open_memstream(&drawing, &drawingSize);
  if (!host.svg) return EXIT_OUTPUT;

  /* The host's setting before a command runs: the path, then a move to the
   * current point; the parameter string is the one operand. */
  Append('m', at[0], at[1]);
  host.operand = parameters;
  FillRecord(&record);
  result = entry(&record);
  fclose(host.svg);
  if (host.trace && host.trace != stdout && fclose(host.trace) != 0) return EXIT_OUTPUT;

  if (host.misused) return EXIT_MISUSE;
  if (result != PATHTEST_RESULT_OK) {
    fprintf(stderr, "pathtest-svg: result %d: %s\n", result, Meaning(result));
    return EXIT_COMMAND;
  }
  out = strcmp(output, "-") == 0 ? stdout : fopen(output, "w");
  if (!out) {
    fprintf(stderr, "pathtest-svg: cannot write %s\n", output);
    return EXIT_OUTPUT;
  }
  /* y grows upward in the host's space and downward in SVG's. */
  fprintf(out, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%g\" height=\"%g\" viewBox=\"0 0 %g %g\">\n",
          page[0], page[1], page[0], page[1]);
  fprintf(out, "<g transform=\"matrix(1 0 0 -1 0 %g)\">\n", page[1]);
  fwrite(drawing, 1, drawingSize, out);
  fputs("</g>\n</svg>\n", out);
  free(drawing);
  if (out != stdout ? fclose(out) != 0 : fflush(out) != 0) return EXIT_OUTPUT;
  return EXIT_DONE;
}

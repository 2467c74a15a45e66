// The HOST records of the plug-in built for WebAssembly. In the first,
// every operation forwards to the function of its name that the JavaScript
// host gives the module as an import of module "host", and a call through
// any other slot traps. The second builds the path in the module's memory
// instead: MoveTo, LineTo, CurveTo and ClosePath only add an element, and
// the elements go to the host's AppendPath in one call before any other
// operation (and at FlushPath), so that a path of 10^5 elements costs a
// handful of calls into JavaScript rather than one an element. Its host's
// path operations must succeed, as the module's own host's do: it tells
// the command nothing of them. The host asks for a record with HostRecord
// or BufferedHostRecord and hands it to the entry that Names gave it, as a
// C host hands its own.

#include <vector>

#include "hosts/host_record.h"

extern "C" {
#define PATHTEST_IMPORT(name, slot, parameters) \
  __attribute__((import_module("host"), import_name(#name))) int Import##name parameters;
PATHTEST_HOST_OPERATIONS(PATHTEST_IMPORT)
#undef PATHTEST_IMPORT

// The elements: count pairs of coordinates and count letters, a close with
// the coordinates 0, 0 (the host knows where its subpath began).
__attribute__((import_module("host"), import_name("AppendPath"))) int ImportAppendPath(const double* pPoints,
                                                                                     const char* pCommands,
                                                                                     int nCount);
}

namespace {

// Nothing can be asked of a slot the JavaScript host has no function for.
[[noreturn]] void Unexpected(int) { __builtin_trap(); }

struct CImportedOperations {
  static constexpr auto& Unexpected = ::Unexpected;
#define PATHTEST_FORWARD(name, slot, parameters) static constexpr auto& name = Import##name;
  PATHTEST_HOST_OPERATIONS(PATHTEST_FORWARD)
#undef PATHTEST_FORWARD
};

// The path elements the command has built since the host last had them.
class CPathBuffer {
public:
  void Add(char cmd, double x, double y) {
    m_Points.push_back(x);
    m_Points.push_back(y);
    m_Commands.push_back(cmd);
  }

  // Hands the elements to the host. They are gone even when its call
  // throws, so that none reaches it twice.
  void Flush() {
    if (m_Commands.empty()) return;
    struct CClear {
      CPathBuffer& buffer;
      ~CClear() {
        buffer.m_Points.clear();
        buffer.m_Commands.clear();
      }
    } clear{*this};
    ImportAppendPath(m_Points.data(), m_Commands.data(), int(m_Commands.size()));
  }

private:
  std::vector<double> m_Points;
  std::vector<char> m_Commands;
};

CPathBuffer g_Path;

template <auto Import>
struct CFlushing;

template <class... A, int (*Import)(A...)>
struct CFlushing<Import> {
  static int Call(A... args) {
    g_Path.Flush();
    return Import(args...);
  }
};

struct CBufferedOperations {
  static constexpr auto& Unexpected = ::Unexpected;
#define PATHTEST_FLUSH_FIRST(name, slot, parameters) static constexpr auto& name = CFlushing<&Import##name>::Call;
  PATHTEST_HOST_OPERATIONS(PATHTEST_FLUSH_FIRST)
#undef PATHTEST_FLUSH_FIRST
};

int BufferedMoveTo(double x, double y) {
  g_Path.Add('m', x, y);
  return 0;
}

int BufferedLineTo(double x, double y) {
  g_Path.Add('l', x, y);
  return 0;
}

int BufferedCurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  g_Path.Add('1', x1, y1);
  g_Path.Add('2', x2, y2);
  g_Path.Add('c', x3, y3);
  return 0;
}

int BufferedClosePath() {
  g_Path.Add('h', 0, 0);
  return 0;
}

}  // namespace

// What a JavaScript operation threw reaches the command as an exception of
// its own language: the host catches the error and calls HostFault, whose
// exception unwinds through the operation's call into the command, which
// ends the run as it does for any exception.
struct CHostFault {};

extern "C" [[noreturn]] void HostFault() { throw CHostFault(); }

extern "C" HOST* HostRecord() {
  static HOST record = [] {
    HOST filled;
    FillRecord<CImportedOperations>(filled);
    return filled;
  }();
  return &record;
}

extern "C" HOST* BufferedHostRecord() {
  static HOST record = [] {
    HOST filled;
    FillRecord<CBufferedOperations>(filled);
    filled.MoveTo = BufferedMoveTo;
    filled.LineTo = BufferedLineTo;
    filled.CurveTo = BufferedCurveTo;
    filled.ClosePath = BufferedClosePath;
    return filled;
  }();
  return &record;
}

// The elements a run on the buffered record left unhanded, to the host. An
// error its AppendPath throws is the host's to keep: the run is over.
extern "C" void FlushPath() {
  try {
    g_Path.Flush();
  } catch (const CHostFault&) {
  }
}

#ifndef PATHTEST_PLUGIN_HOST_H
#define PATHTEST_PLUGIN_HOST_H

// The host's record of entry points. The host hands the command a pointer to
// it; the system only calls through it and never writes it. Slot n lies at n
// pointer widths from the start. Every entry is a plain function of the listed
// arguments (the record itself is not passed); only GetOperand's result is
// ever looked at.

#include <cstddef>

extern "C" {

// An opaque host value that names one operand.
typedef int HOSTHANDLE;

#pragma pack(push, 4)
// One element of the host's path: a point and a path command letter, 20 bytes
// on every target ('m' move, 'l' line, '1' and '2' curve control points,
// 'c' curve end, 'h' close).
struct HOSTPATH {
  double x;
  double y;
  char cmd;
  char reserved[3];
};
#pragma pack(pop)

// A slot the system never calls.
typedef int (*HOSTPROC)();

struct HOST {
  HOSTPROC Reserved0[4];                                   // 0-3
  int (*GetString)(HOSTHANDLE h, char* buffer, int length, int* written);  // 4
  int (*StringLength)(HOSTHANDLE h, int* length);         // 5
  int (*CurrentPoint)(double* x, double* y);               // 6
  int (*MoveTo)(double x, double y);                       // 7
  int (*LineTo)(double x, double y);                       // 8
  HOSTPROC Reserved9[1];                                   // 9
  int (*CurveTo)(double x1, double y1, double x2, double y2,
                 double x3, double y3);                    // 10
  HOSTPROC Reserved11[4];                                  // 11-14
  int (*NewPath)();                                        // 15
  int (*SetLineWidth)(double width);                       // 16
  HOSTPROC Reserved17[7];                                  // 17-23
  int (*ClosePath)();                                      // 24
  int (*Stroke)();                                         // 25
  int (*Fill)();                                           // 26
  HOSTPROC Reserved27[1];                                  // 27
  int (*Clip)();                                           // 28
  HOSTPROC Reserved29[1];                                  // 29
  int (*GSave)();                                          // 30
  int (*GRestore)();                                       // 31
  HOSTPROC Reserved32[2];                                  // 32-33
  int (*SetRGBColor)(double red, double green, double blue);  // 34
  HOSTPROC Reserved35[3];                                  // 35-37
  int (*OperandCount)(int* count);                         // 38
  int (*GetOperand)(int index, HOSTHANDLE* out);           // 39
  HOSTPROC Reserved40[4];                                  // 40-43
  int (*PopOperands)(int n);                               // 44
  HOSTPROC Reserved45[20];                                 // 45-64
  int (*PathLength)(int* count);                           // 65
  int (*GetPath)(HOSTPATH* elements);                      // 66
};

}  // extern "C"

// Number of slots in the record.
constexpr int nHostSlots = 67;

#define PATHTEST_HOST_SLOT(name, slot) \
  static_assert(offsetof(HOST, name) == (slot) * sizeof(void*), #name " is not at slot " #slot)
PATHTEST_HOST_SLOT(GetString, 4);
PATHTEST_HOST_SLOT(StringLength, 5);
PATHTEST_HOST_SLOT(CurrentPoint, 6);
PATHTEST_HOST_SLOT(MoveTo, 7);
PATHTEST_HOST_SLOT(LineTo, 8);
PATHTEST_HOST_SLOT(CurveTo, 10);
PATHTEST_HOST_SLOT(NewPath, 15);
PATHTEST_HOST_SLOT(SetLineWidth, 16);
PATHTEST_HOST_SLOT(ClosePath, 24);
PATHTEST_HOST_SLOT(Stroke, 25);
PATHTEST_HOST_SLOT(Fill, 26);
PATHTEST_HOST_SLOT(Clip, 28);
PATHTEST_HOST_SLOT(GSave, 30);
PATHTEST_HOST_SLOT(GRestore, 31);
PATHTEST_HOST_SLOT(SetRGBColor, 34);
PATHTEST_HOST_SLOT(OperandCount, 38);
PATHTEST_HOST_SLOT(GetOperand, 39);
PATHTEST_HOST_SLOT(PopOperands, 44);
PATHTEST_HOST_SLOT(PathLength, 65);
PATHTEST_HOST_SLOT(GetPath, 66);
#undef PATHTEST_HOST_SLOT

static_assert(sizeof(HOST) == nHostSlots * sizeof(void*), "HOST has 67 slots");
static_assert(sizeof(HOSTPATH) == 20, "HOSTPATH is 20 bytes");
static_assert(offsetof(HOSTPATH, y) == 8 && offsetof(HOSTPATH, cmd) == 16,
              "HOSTPATH layout");
#if defined(__i386__)
static_assert(sizeof(void*) == 4, "slots are 4 bytes on i386");
#endif

#endif

#ifndef PATHTEST_HOST_H
#define PATHTEST_HOST_H

/* The binary interface between the plug-in and its host, for hosts written
 * in C (C99 or later) or C++, and for the plug-in itself.
 *
 * The host loads the library, finds Version, Count and Names by name, and
 * runs a command by calling the entry that Names hands out with a pointer to
 * its HOST record. The command only calls through the record and never
 * writes it. Slot n of the record lies at n pointer widths from its start;
 * every entry is a plain function of the listed arguments (the record itself
 * is not passed) returning int, and only GetOperand's result is looked at.
 * The host guide, hosts.md (installed with the package's documentation),
 * says what each operation must do.
 *
 * Which way y runs: the command works in the host's user space with y
 * growing upward, as in PostScript and PDF. The box it fits the path into
 * hangs downward from the current point: the current point is the box's
 * top-left corner, the box reaches width to the right and height down. A
 * host whose device has y growing downward (most screens and images) flips
 * its device once, over the page's height, and hands the command points in
 * the flipped space.
 *
 * The current point is a point of the path like any other: a host sets it
 * by ending the path with a move to it, and the command maps that move
 * through the effect as it maps every point, so the bent path ends with a
 * move to wherever the effect takes the point, a subpath that draws nothing.
 * The move does not count in the box's measure. A host that only fills and
 * strokes (PostScript, PDF, SVG, cairo) may leave it; one that measures the
 * bent path or marks its points drops a move that starts no segment. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The number Version returns. A host accepts a plug-in only when it matches. */
#define PATHTEST_INTERFACE_VERSION 630

/* What a command entry returns. Any other non-zero result is the host's own
 * code from GetOperand, passed back unchanged. */
enum {
  PATHTEST_RESULT_OK = 0,               /* the path was bent and painted */
  PATHTEST_RESULT_NO_OPERAND = -1,      /* the operand stack was empty */
  PATHTEST_RESULT_BAD_PARAMETERS = -120, /* the parameter string was rejected */
  PATHTEST_RESULT_EXCEPTION = -122      /* memory ran out, or a host operation threw */
};

/* An opaque host value that names one operand. */
typedef int HOSTHANDLE;

#pragma pack(push, 4)
/* One element of the host's path: a point and a path command letter, 20
 * bytes on every target ('m' move, 'l' line, '1' and '2' curve control
 * points, 'c' curve end, 'h' close). */
typedef struct HOSTPATH {
  double x;
  double y;
  char cmd;
  char reserved[3];
} HOSTPATH;
#pragma pack(pop)

/* A slot the command never calls. */
typedef int (*HOSTPROC)(void);

/* The record, slot by slot: OPERATION(name, slot, parameters) for each
 * operation the command calls, RESERVED(first, count) for each run of slots
 * it never calls. Adding an operation turns a reserved slot into one line
 * here; everything that lists the operations expands this.
 *
 * What the command relies on, in short: index 0 of the operand stack is its
 * bottom and the command takes the top; StringLength counts no terminator;
 * GetString copies at most length bytes into a buffer that already ends in
 * zeroes; GetPath fills exactly PathLength elements; GRestore brings back
 * everything GSave saved, the current path and point, colour, line width and
 * clip. */
#define PATHTEST_HOST_RECORD(OPERATION, RESERVED)                              \
  RESERVED(0, 4)                                                               \
  OPERATION(GetString, 4, (HOSTHANDLE h, char* buffer, int length, int* written)) \
  OPERATION(StringLength, 5, (HOSTHANDLE h, int* length))                      \
  OPERATION(CurrentPoint, 6, (double* x, double* y))                           \
  OPERATION(MoveTo, 7, (double x, double y))                                   \
  OPERATION(LineTo, 8, (double x, double y))                                   \
  RESERVED(9, 1)                                                               \
  OPERATION(CurveTo, 10, (double x1, double y1, double x2, double y2, double x3, double y3)) \
  RESERVED(11, 4)                                                              \
  OPERATION(NewPath, 15, (void))                                               \
  OPERATION(SetLineWidth, 16, (double width))                                  \
  RESERVED(17, 7)                                                              \
  OPERATION(ClosePath, 24, (void))                                             \
  OPERATION(Stroke, 25, (void))                                                \
  OPERATION(Fill, 26, (void))                                                  \
  RESERVED(27, 1)                                                              \
  OPERATION(Clip, 28, (void))                                                  \
  RESERVED(29, 1)                                                              \
  OPERATION(GSave, 30, (void))                                                 \
  OPERATION(GRestore, 31, (void))                                              \
  RESERVED(32, 2)                                                              \
  OPERATION(SetRGBColor, 34, (double red, double green, double blue))          \
  RESERVED(35, 3)                                                              \
  OPERATION(OperandCount, 38, (int* count))                                    \
  OPERATION(GetOperand, 39, (int index, HOSTHANDLE* out))                      \
  RESERVED(40, 4)                                                              \
  OPERATION(PopOperands, 44, (int n))                                          \
  RESERVED(45, 20)                                                             \
  OPERATION(PathLength, 65, (int* count))                                      \
  OPERATION(GetPath, 66, (HOSTPATH* elements))

/* Number of slots in the record. */
#define PATHTEST_HOST_SLOTS 67

/* Points every reserved slot of the record (an lvalue of type HOST) at proc,
 * an int (*)(void) that reports misuse: the command never calls one, so a
 * call is a fault worth seeing. The operations' slots are left as they are.
 *
 *   HOST record;
 *   PATHTEST_HOST_FILL_RESERVED(record, ReportMisuse);
 *   record.MoveTo = MyMoveTo;  ... every operation ... */
#define PATHTEST_HOST_NO_OPERATION(name, slot, parameters)
#define PATHTEST_HOST_FILL_RUN(first, count) \
  for (pathtest_slot_ = 0; pathtest_slot_ < (count); ++pathtest_slot_) pathtest_record_->Reserved##first[pathtest_slot_] = pathtest_proc_;
#define PATHTEST_HOST_FILL_RESERVED(record, proc)                              \
  do {                                                                         \
    struct HOST* pathtest_record_ = &(record);                                 \
    HOSTPROC pathtest_proc_ = (proc);                                          \
    int pathtest_slot_;                                                        \
    PATHTEST_HOST_RECORD(PATHTEST_HOST_NO_OPERATION, PATHTEST_HOST_FILL_RUN)    \
  } while (0)

/* OPERATION(name, slot, parameters) for each operation alone. */
#define PATHTEST_HOST_NO_RESERVED(first, count)
#define PATHTEST_HOST_OPERATIONS(OPERATION) \
  PATHTEST_HOST_RECORD(OPERATION, PATHTEST_HOST_NO_RESERVED)

#define PATHTEST_HOST_MEMBER(name, slot, parameters) int(*name) parameters;
#define PATHTEST_HOST_RESERVED_MEMBER(first, count) HOSTPROC Reserved##first[count];
typedef struct HOST {
  PATHTEST_HOST_RECORD(PATHTEST_HOST_MEMBER, PATHTEST_HOST_RESERVED_MEMBER)
} HOST;
#undef PATHTEST_HOST_MEMBER
#undef PATHTEST_HOST_RESERVED_MEMBER

/* A command's entry: runs the command on the host's record. */
typedef int (*PLUGINENTRY)(HOST* pHOST);

/* A command record as the host reads it: the name as zero-terminated text,
 * the rest of its 64 bytes zero, then the entry. */
typedef struct FuncInfo {
  char szName[64];
  PLUGINENTRY pfnEntry;
} FuncInfo;

/* The three functions the host finds by name, and their types for dlsym. */
#if defined(__GNUC__)
#define PATHTEST_EXPORT __attribute__((visibility("default")))
#else
#define PATHTEST_EXPORT
#endif
/* PATHTEST_INTERFACE_VERSION. */
PATHTEST_EXPORT int Version(void);
/* The number of commands. */
PATHTEST_EXPORT int Count(void);
/* For index 0 to Count() - 1: *info and *entry are that command's record and
 * entry, and the result is 1. Otherwise both are null and the result is 0. */
PATHTEST_EXPORT int Names(int index, FuncInfo** info, PLUGINENTRY* entry);
typedef int (*PFNVERSION)(void);
typedef int (*PFNCOUNT)(void);
typedef int (*PFNNAMES)(int index, FuncInfo** info, PLUGINENTRY* entry);

#ifdef __cplusplus
} /* extern "C" */
#define PATHTEST_STATIC_ASSERT(condition, message) static_assert(condition, message)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define PATHTEST_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#else
/* C99 compilers of the GNU family know the C11 form as an extension. */
#define PATHTEST_STATIC_ASSERT(condition, message) __extension__ _Static_assert(condition, message)
#endif

#define PATHTEST_HOST_CHECK_SLOT(name, slot, parameters)              \
  PATHTEST_STATIC_ASSERT(offsetof(HOST, name) == (slot) * sizeof(void*), \
                         #name " is not at slot " #slot);
#define PATHTEST_HOST_CHECK_RESERVED(first, count)                             \
  PATHTEST_STATIC_ASSERT(offsetof(HOST, Reserved##first) == (first) * sizeof(void*), \
                         "reserved slots do not start at slot " #first);
PATHTEST_HOST_RECORD(PATHTEST_HOST_CHECK_SLOT, PATHTEST_HOST_CHECK_RESERVED)
#undef PATHTEST_HOST_CHECK_SLOT
#undef PATHTEST_HOST_CHECK_RESERVED

PATHTEST_STATIC_ASSERT(sizeof(HOST) == PATHTEST_HOST_SLOTS * sizeof(void*), "HOST has 67 slots");
PATHTEST_STATIC_ASSERT(sizeof(HOSTPATH) == 20, "HOSTPATH is 20 bytes");
PATHTEST_STATIC_ASSERT(offsetof(HOSTPATH, y) == 8 && offsetof(HOSTPATH, cmd) == 16,
                       "HOSTPATH layout");
PATHTEST_STATIC_ASSERT(offsetof(FuncInfo, pfnEntry) == 64, "the entry follows the 64-byte name");
#if defined(__i386__)
PATHTEST_STATIC_ASSERT(sizeof(void*) == 4, "slots are 4 bytes on i386");
PATHTEST_STATIC_ASSERT(sizeof(FuncInfo) == 68, "FuncInfo is 68 bytes on i386");
#endif

#endif

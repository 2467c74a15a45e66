#ifndef PATHTEST_HOSTS_STRIP_RUN_H
#define PATHTEST_HOSTS_STRIP_RUN_H

// A gradient as the command paints it: a run of axis-aligned rectangles, each
// filled in one colour under one clip. The cairo host holds such a run back
// and paints it whole when it ends, so that the clip's coverage is worked out
// once per run and a vector file can hold the run as one gradient fill.

#include <vector>

#include "pathtest/host.h"

// One filled rectangle in user space (y grows upward) and its colour.
struct CStrip {
  double left, bottom, right, top;
  double red, green, blue;
};

// The rectangle a path draws, when the path is one closed subpath of four
// axis-parallel edges, as a gradient strip is drawn: a move, three or four
// lines (the fourth back to the start) and an optional close. The colour is
// left as it was.
bool AsStrip(const std::vector<HOSTPATH>& path, CStrip& strip);

// A stop of a linear gradient along a sweep: a position on the sweep's axis
// in user units, and the colour there.
struct CGradientStop {
  double at;
  double red, green, blue;
};

class CStripRun {
public:
  // A sweep is a run whose strips all span the same extent across one axis
  // and each begin where the previous one ended, all in one direction along
  // that axis, as the strips of one gradient band do.
  enum class ESweep { none, alongX, alongY };

  void Add(const CStrip& strip);
  void Clear();
  bool Empty() const { return m_Strips.empty(); }
  const std::vector<CStrip>& Strips() const { return m_Strips; }
  ESweep Sweep() const { return m_Sweep; }
  // +1 when the strips follow one another towards larger coordinates.
  int Direction() const { return m_nDirection; }

  // Whether next, a sweep, carries this sweep on, as the next band of a
  // gradient does: the same extent across, the same direction, and a start
  // past this run's last strip's start and at most at its end (the last
  // strip of a band may reach past it, under the next band).
  bool ContinuedBy(const CStripRun& next) const;
  // This run cut back to where next begins, with next's strips after it.
  void Extend(const CStripRun& next);

  // The smallest rectangle holding every strip.
  CStrip Bounds() const { return m_Bounds; }
  // The run cut to a box: strips outside it left out, the others trimmed to
  // it. A sweep stays a sweep.
  CStripRun Within(const CStrip& box) const;

  // For a sweep: the stops, in sweep order, of a linear gradient that paints
  // the same picture as its strips. Where the colour moves by at most two
  // 8-bit levels from one strip to the next, as in a gradient band, each
  // strip's colour stands at the strip's centre and the colour runs
  // linearly between centres, so that no pixel differs from the strips by
  // more than one level; larger steps stay hard edges at the strips' common
  // edge. Stops that lie on the line through their neighbours are left out,
  // so a band of any length needs a handful.
  std::vector<CGradientStop> GradientStops() const;

private:
  std::vector<CStrip> m_Strips;
  ESweep m_Sweep = ESweep::none;
  int m_nDirection = 0;
  CStrip m_Bounds{};
};

#endif

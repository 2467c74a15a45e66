/*
 * Checks where a close lands and what becomes of the current point as a path is built call by call
 * or handed over as a whole list. Each check closes the path, then compares its elements, written
 * out as text, with the expected string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/host_path.h"
#include "hosts/host_record.h"

namespace {

// The elements as letters with their points: "m(1,2) l(3,4) h(1,2)".
std::string Text(const CHostPath& state) {
  std::string s;
  // The cast to int drops fractions, so coordinates here must be whole numbers for a mismatch to
  // show.
  for (const HOSTPATH& e : state.path)
    s += (s.empty() ? "" : " ") + std::string(1, e.cmd) + "(" + std::to_string(int(e.x)) + "," +
         std::to_string(int(e.y)) + ")";
  return s;
}

TEST(HostPath, CloseReturnsToTheOpenSubpathsStart) {
  const struct {
    const char* why;
    // A plain function pointer, so the lambdas in the table can't capture anything.
    void (*build)(CHostPath&);
    const char* elements;
    int x, y;  // the current point after the last call
  } cases[] = {
      {"one subpath",
       [](CHostPath& p) { p.MoveTo(1, 2); p.LineTo(3, 4); p.ClosePath(); },
       "m(1,2) l(3,4) h(1,2)", 1, 2},
      {"the latest subpath's start",
       [](CHostPath& p) { p.MoveTo(1, 2); p.LineTo(3, 4); p.MoveTo(5, 6); p.LineTo(7, 8); p.ClosePath(); },
       "m(1,2) l(3,4) m(5,6) l(7,8) h(5,6)", 5, 6},
      {"a curve's control points before its end",
       [](CHostPath& p) { p.MoveTo(0, 0); p.CurveTo(1, 1, 2, 2, 3, 0); p.ClosePath(); },
       "m(0,0) 1(1,1) 2(2,2) c(3,0) h(0,0)", 0, 0},
      {"before any move, where the pen is",
       [](CHostPath& p) { p.x = 9; p.y = 8; p.LineTo(4, 4); p.ClosePath(); },
       "l(4,4) h(4,4)", 4, 4},
      {"after a clear, the subpath is gone but the point stays",
       [](CHostPath& p) { p.MoveTo(1, 2); p.LineTo(3, 4); p.Clear(); p.ClosePath(); },
       "h(3,4)", 3, 4},
  };
  for (const auto& c : cases) {
    // A fresh state for each case, as an open subpath or pen position left by one would change
    // where the next one closes.
    CHostPath state;
    c.build(state);
    EXPECT_EQ(Text(state), c.elements) << c.why;
    EXPECT_EQ(state.x, c.x) << c.why;
    EXPECT_EQ(state.y, c.y) << c.why;
  }
}

TEST(HostPath, GivenElementsBringTheStartOfTheirOpenSubpathAndKeepThePoint) {
  CHostPath state;
  // A point that none of the elements has, so a SetElements that moved it would be noticed.
  state.x = 50;
  state.y = 60;
  state.SetElements({MakeElement('m', 1, 2), MakeElement('l', 3, 4), MakeElement('h', 1, 2),
                     MakeElement('m', 5, 6), MakeElement('l', 7, 8)});
  EXPECT_EQ(state.x, 50) << "the current point is the caller's";
  state.ClosePath();
  EXPECT_EQ(Text(state), "m(1,2) l(3,4) h(1,2) m(5,6) l(7,8) h(5,6)");

  // The close above left the pen at (5,6), which is where this second close is expected.
  state.SetElements({MakeElement('l', 3, 4)});
  state.ClosePath();
  EXPECT_EQ(Text(state), "l(3,4) h(5,6)") << "no move in the elements: no start, so the close is where the pen is";
}

}  // namespace

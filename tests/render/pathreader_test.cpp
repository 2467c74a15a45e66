/*
 * Checks how a flat list of path elements is turned into whole segments and handed to a sink.
 * ReadPath asks a map for the elements' points, a run of at most nPathBlock at a time, and joins
 * them with state it carries along: the pen, the start of the subpath and the last control points.
 * The tests write segments as short texts and compare lists of them. Reading ends early, with
 * false, when the map returns fewer points than asked for or the sink returns false.
 */
#include "render/pathreader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "hosts/host_record.h"

namespace {

std::string Text(CPathPoint p) {
  std::ostringstream out;
  out << p.x << "," << p.y;
  return out.str();
}

// "L 0,0>10,0" for a line from (0, 0) to (10, 0); a curve lists its control
// points between.
std::string Text(const CPathSegment& s) {
  switch (s.kind) {
    case EPathSegment::Move: return "M " + Text(s.to);
    case EPathSegment::Line: return "L " + Text(s.from) + ">" + Text(s.to);
    case EPathSegment::Curve:
      return "C " + Text(s.from) + ">" + Text(s.c1) + ">" + Text(s.c2) + ">" + Text(s.to);
    case EPathSegment::Close: return "H " + Text(s.from) + ">" + Text(s.to);
    // The letter comes from the original element while the point is the mapped one, so under a map
    // the two can belong to different coordinates.
    case EPathSegment::Unknown: return std::string("? ") + s.pElement->cmd + " " + Text(s.to);
  }
  // Reached only by a kind outside the enumeration; the empty text then fails the comparison.
  return "";
}

template <class Map = CElementPoints>
std::vector<std::string> Read(const std::vector<HOSTPATH>& path, Map map = Map()) {
  std::vector<std::string> texts;
  // The result is checked here, so a caller of Read must pass a map that returns the full count.
  EXPECT_TRUE(ReadPath(
      path.data(), int(path.size()),
      [&](const CPathSegment& s) {
        texts.push_back(Text(s));
        return true;
      },
      map))
      << "a sink that never stops reads to the end";
  return texts;
}

HOSTPATH E(char cmd, double x = 0, double y = 0) { return MakeElement(cmd, x, y); }

}  // namespace

// Each row is read afresh, so no pen or control point passes from one to the next. A curve lacking
// a control point that was never given takes the pen for the first and its own end for the second,
// while one given earlier stays in use after its curve. A close ignores its own point unless the
// pen has not been anywhere yet.
TEST(PathReader, HandsOutWholeSegmentsByTheirRules) {
  struct CRow {
    const char* szCase;
    std::vector<HOSTPATH> path;
    std::vector<std::string> aSegments;
  };
  const CRow aRows[] = {
      {"a closed triangle",
       {E('m', 0, 0), E('l', 10, 0), E('l', 10, 5), E('h', 0, 0)},
       {"M 0,0", "L 0,0>10,0", "L 10,0>10,5", "H 10,5>0,0"}},
      {"a curve with both control points",
       {E('m', 0, 0), E('1', 1, 2), E('2', 3, 4), E('c', 5, 6)},
       {"M 0,0", "C 0,0>1,2>3,4>5,6"}},
      {"a curve without its second control point arrives straight",
       {E('m', 0, 0), E('1', 10, 10), E('c', 20, 0)},
       {"M 0,0", "C 0,0>10,10>20,0>20,0"}},
      {"a curve without its first control point leaves straight",
       {E('m', 0, 0), E('2', 10, 10), E('c', 20, 0)},
       {"M 0,0", "C 0,0>0,0>10,10>20,0"}},
      {"a later curve reuses the control points it has not",
       {E('m', 0, 0), E('1', 1, 1), E('2', 2, 2), E('c', 3, 3), E('2', 4, 4), E('c', 5, 5), E('c', 6, 6)},
       {"M 0,0", "C 0,0>1,1>2,2>3,3", "C 3,3>1,1>4,4>5,5", "C 5,5>1,1>4,4>6,6"}},
      {"a close returns the pen to the subpath's start, not to its own point",
       {E('m', 1, 1), E('l', 5, 1), E('h', 99, 99), E('l', 7, 7), E('h', 42, 42)},
       {"M 1,1", "L 1,1>5,1", "H 5,1>1,1", "L 1,1>7,7", "H 7,7>1,1"}},
      {"a close before any move closes to the pen and leaves it there",
       {E('l', 3, 3), E('h', 9, 9), E('c', 5, 5)},
       {"L 3,3>3,3", "H 3,3>3,3", "C 3,3>3,3>5,5>5,5"}},
      {"before the pen was anywhere a segment starts at its own end",
       {E('c', 5, -5), E('m', 0, -10), E('l', 10, 0)},
       {"C 5,-5>5,-5>5,-5>5,-5", "M 0,-10", "L 0,-10>10,0"}},
      {"a close before anything leaves the pen nowhere",
       {E('h', 4, 4), E('c', 5, 5)},
       {"H 4,4>4,4", "C 5,5>5,5>5,5>5,5"}},
      {"unknown letters draw nothing and move nothing",
       {E('m', 0, 0), E('x', 50, 50), E('M', 1, 1), E('l', 2, 2)},
       {"M 0,0", "? x 50,50", "? M 1,1", "L 0,0>2,2"}},
      {"control points at the end give no segment",
       {E('m', 0, 0), E('1', 1, 1), E('2', 2, 2)},
       {"M 0,0"}},
      {"nothing", {}, {}},
  };
  for (const CRow& row : aRows) EXPECT_EQ(Read(row.path), row.aSegments) << row.szCase;
}

// A map that scales x by ten and flips y, and notes every element's x and
// every run it was asked for.
struct CNotingMap {
  // Pointers, because the map's call operator is const and the map may be copied: every copy notes
  // into the caller's vectors, which must outlive the read.
  std::vector<double>* pSeen;
  std::vector<int>* pRuns;
  // Fills points[0] to points[n - 1] and returns how many are valid; returning n lets the reading
  // go on.
  int operator()(const HOSTPATH* e, int n, CPathPoint* points) const {
    pRuns->push_back(n);
    for (int i = 0; i < n; ++i) {
      pSeen->push_back(e[i].x);
      points[i] = {e[i].x * 10, -e[i].y};
    }
    return n;
  }
};

TEST(PathReader, MapsEveryElementOnceInOrder) {
  const std::vector<HOSTPATH> path = {E('m', 1, 0), E('1', 2, 0), E('2', 3, 0), E('c', 4, 0),
                                      E('h', 5, 0), E('?', 6, 0), E('l', 7, 0)};
  std::vector<double> seen;
  std::vector<int> runs;
  const std::vector<std::string> segments = Read(path, CNotingMap{&seen, &runs});
  EXPECT_EQ(seen, (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
  // The close is asked for x = 5, mapped to 50, but ends at 10, the mapped start of the subpath.
  // The -0 comes from negating a y of 0.
  EXPECT_EQ(segments, (std::vector<std::string>{"M 10,-0", "C 10,-0>20,-0>30,-0>40,-0", "H 40,-0>10,-0",
                                                "? ? 60,-0", "L 10,-0>70,-0"}))
      << "every point handed out is a mapped one";

  std::vector<HOSTPATH> longPath;
  for (int i = 0; i < 2 * nPathBlock + 3; ++i) longPath.push_back(E('l', i));
  // Both vectors still hold the notes of the first read.
  seen.clear();
  runs.clear();
  Read(longPath, CNotingMap{&seen, &runs});
  std::vector<double> all;
  for (const HOSTPATH& e : longPath) all.push_back(e.x);
  EXPECT_EQ(seen, all) << "a path of several runs";
  // The map is asked for full runs first and then for the remainder, not for one element at a
  // time.
  EXPECT_EQ(runs, (std::vector<int>{nPathBlock, nPathBlock, 3}));
}

TEST(PathReader, ThePenTheStartAndTheControlPointsOutliveTheRunTheyWereReadIn) {
  // Runs of unknown letters carry the state across the map's runs twice.
  std::vector<HOSTPATH> path = {E('m', 1, 1), E('1', 2, 2), E('2', 3, 3), E('h', 0, 0)};
  // Longer than one run, so at least one run boundary falls inside each stretch, between the
  // elements that set the state and those that use it.
  const auto unknowns = [&path] { path.insert(path.end(), nPathBlock + 6, E('?', 50, 50)); };
  unknowns();
  path.push_back(E('c', 4, 4));
  unknowns();
  path.push_back(E('h', 5, 5));
  path.push_back(E('l', 6, 6));
  std::vector<std::string> drawn;
  EXPECT_TRUE(ReadPath(path.data(), int(path.size()), [&](const CPathSegment& s) {
    // Unknown elements reach the sink as well; they are left out so that the list shows only what
    // depends on the carried state.
    if (s.kind != EPathSegment::Unknown) drawn.push_back(Text(s));
    return true;
  }));
  // The curve starts at 1,1, where the first close put the pen, and still uses the control points
  // given before that close. The last close returns to the start set by the very first element.
  EXPECT_EQ(drawn, (std::vector<std::string>{"M 1,1", "H 1,1>1,1", "C 1,1>2,2>3,3>4,4", "H 4,4>1,1", "L 1,1>6,6"}));
}

TEST(PathReader, AMapThatGivesFewerPointsEndsTheReadingBeforeTheFirstLeftOut) {
  // The curve's end is left out: its curve is never handed over.
  const std::vector<HOSTPATH> path = {E('m', 1), E('1', 2), E('l', 3), E('2', 4), E('c', 5), E('h', 6)};
  std::vector<std::string> handed;
  const bool bToTheEnd = ReadPath(
      path.data(), int(path.size()),
      [&](const CPathSegment& s) {
        handed.push_back(Text(s));
        return true;
      },
      [](const HOSTPATH* e, int n, CPathPoint* points) {
        for (int i = 0; i < n; ++i) points[i] = {e[i].x, e[i].y};
        // All six points are written but only four are vouched for: the move, a control point, the
        // line and the other control point. The curve at index 4 and the close after it are
        // therefore not handed out.
        return 4;
      });
  EXPECT_FALSE(bToTheEnd);
  EXPECT_EQ(handed, (std::vector<std::string>{"M 1,0", "L 1,0>3,0"}));
}

TEST(PathReader, NegativeCountsReadNothing) {
  const HOSTPATH element = E('m', 1, 1);
  int nSegments = 0;
  // Having nothing to read counts as reading to the end, hence true. The comma expression counts
  // the segment and lets the reading go on.
  EXPECT_TRUE(ReadPath(&element, -3, [&](const CPathSegment&) { return ++nSegments, true; }));
  EXPECT_EQ(nSegments, 0);
}

TEST(PathReader, ASinkThatStopsEndsTheReadingAtItsSegment) {
  const std::vector<HOSTPATH> path = {E('m', 1), E('1', 2), E('l', 3), E('2', 4), E('c', 5), E('h', 6)};
  std::vector<std::string> handed;
  const bool bToTheEnd = ReadPath(path.data(), int(path.size()), [&](const CPathSegment& s) {
    handed.push_back(Text(s));
    // False for the line stops the reading after that segment was handed over, so the line is in
    // the list and the curve behind it is not.
    return s.kind != EPathSegment::Line;
  });
  EXPECT_FALSE(bToTheEnd);
  EXPECT_EQ(handed, (std::vector<std::string>{"M 1,0", "L 1,0>3,0"}));
}

// Only finite values reach the host from finite input. A NaN in the string
// rejects it before anything is drawn; a string whose finite numbers ask, on
// this path and at this point, for a box, a band or a bent point that
// overflows is rejected too, before the first value that is not finite would
// reach the host, with the host's state given back and nothing painted.

#include <cfloat>
#include <string>
#include <vector>

#include "hosts/host_record.h"
#include "plugin/command.h"
#include "tests/plugin/command_fixture.h"

namespace {

using Calls = std::vector<std::string>;

// The source path scaled about the origin.
std::vector<HOSTPATH> ScaledPath(double scale) {
  std::vector<HOSTPATH> path = SourcePath();
  for (HOSTPATH& e : path) {
    e.x *= scale;
    e.y *= scale;
  }
  return path;
}

// The source path with one corner moved far out.
std::vector<HOSTPATH> StretchedPath(double x, double y) {
  std::vector<HOSTPATH> path = SourcePath();
  path.insert(path.begin() + 2, MakeElement('l', x, y));
  return path;
}

const char* const aPaintCalls[] = {"SetRGBColor", "SetLineWidth", "Clip", "Fill", "Stroke"};

class FiniteTest : public CommandTest {
protected:
  // Runs with the host's path and point; checks that whatever the result,
  // nothing that is not finite reached the host and its state came back.
  int RunOn(const std::string& params, const std::vector<HOSTPATH>& path, double x, double y) {
    Prepare(params, x, y);
    host.SetPath(path);
    host.m_bNonFinite = false;
    m_Before = host.m_State;
    const int nResult = Enter();
    EXPECT_FALSE(host.m_bNonFinite) << "a value that is not finite reached the host";
    ExpectHostStateKept();
    return nResult;
  }

  void ExpectNothingPainted() const {
    for (const std::string& name : host.CallNames())
      for (const char* paint : aPaintCalls) EXPECT_NE(name, paint) << "a rejected run painted";
  }
};

TEST_P(FiniteTest, NaNInAnyItemRejectsTheStringBeforeAnythingIsDrawn) {
  const char* const strings[] = {
      "nan 50;;(0 0 1;);SlantUp;0.5",
      "100 -nan;;(0 0 1;);SlantUp;0.5",
      "100 50;NaN 0 0;1;(0 0 1;);SlantUp;0.5",
      "100 50;0 0 0;nan(1);(0 0 1;);SlantUp;0.5",
      "100 50;;(0 0 1;1 NAN 0;)h;SlantUp;0.5",
      "100 50;;(0 0 1;);SlantUp;nan",
      "100 50;;(0 0 1;);CascadeUp;0.5 -NaN(abc)",
      "100 50;;(0 0 1;);Stop;0.5 nan",
  };
  for (const char* params : strings) {
    SCOPED_TRACE(params);
    EXPECT_EQ(RunOn(params, SourcePath(), 10, 200), nResultBadParameters);
    EXPECT_EQ(GraphicsCalls(host), Calls{});
  }
}

TEST_P(FiniteTest, OverflowingShapeStopsTheRunBeforeItReachesTheHost) {
  const double dHuge = DBL_MAX / 1.5;
  const struct {
    const char* why;
    std::string params;
    std::vector<HOSTPATH> path;
    double x, y;
    int nResult;
  } cases[] = {
      {"huge box, gradient", "1e308 1e308;;(0 0 0;1 1 1;)h;SlantUp;0.5", SourcePath(), 10, 200,
       nResultBadParameters},
      {"huge box, solid fill and outline", "1e308 1e308;0 0 0;1;(0 0 1;);FadeUp;0.5", SourcePath(),
       10, 200, nResultOK},
      {"huge box, mapping overflows", "1e308 1e308;0 0 0;1;(0 0 1;);CascadeUp;0.5 1", SourcePath(),
       10, 200, nResultBadParameters},
      {"huge box, identity effect", "1e308 1e308;0 0 0;1;(0 0 1;);;", SourcePath(), 10, 200,
       nResultOK},
      {"box past the largest number", "1e308 1;;(0 0 0;1 1 1;)h;", SourcePath(), dHuge, 0,
       nResultBadParameters},
      {"box below the lowest number", "1 1e308;;(0 0 0;1 1 1;)v;", SourcePath(), 0, -dHuge,
       nResultBadParameters},
      {"band edges of a huge box", "1.7e308 1;;(0 0 0;1 1 1;0 0 0;1 1 1;)h;", SourcePath(),
       -DBL_MAX / 2, 0, nResultOK},
      {"colour step", "100 50;;(1e308 0 0;-1e308 0 0;)h;", SourcePath(), 10, 200,
       nResultBadParameters},
      {"huge current point", "100 50;;(0 0 1;);ChevronUp;0.5 0.5", SourcePath(), dHuge, dHuge,
       nResultOK},
      {"huge current point, huge box", "1e308 1e308;;(0 0 1;);SlantDown;0.5", SourcePath(), dHuge,
       -dHuge, nResultBadParameters},
      {"huge path", "100 50;;(0 0 1;);SlantUp;0.5", ScaledPath(1e307), 0, 0, nResultOK},
      {"path wider than the largest number", "100 50;;(0 0 1;);SlantUp;0.5",
       StretchedPath(-dHuge, 0), dHuge, 0, nResultBadParameters},
      {"path wider than the largest number, identity", "100 50;;(0 0 1;);;",
       StretchedPath(-dHuge, 0), dHuge, 0, nResultBadParameters},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(RunOn(c.params, c.path, c.x, c.y), c.nResult);
    if (c.nResult == nResultBadParameters) ExpectNothingPainted();
  }
}

TEST_P(FiniteTest, HostsOwnNonFiniteValuesStillPassThrough) {
  const double dInf = 1.0 / 0.0;
  std::vector<HOSTPATH> path = SourcePath();
  path[1].x = dInf;
  Prepare("100 50;;(0 0 1;);;", 10, 200);
  host.SetPath(path);
  EXPECT_EQ(Enter(), nResultOK) << "a path the host made infinite is its own";
  EXPECT_TRUE(host.m_bNonFinite) << "the host's own infinity did not come back to it";
}

PATHTEST_BOTH_REACHES(FiniteTest);

}  // namespace

// The work of a run is bounded by the size of its input: however large the
// box and however many colours a short string lists, the host sees at most
// 9 calls per strip of the capped gradient and per colour, 4 per path
// element, and a few more.

#include <algorithm>
#include <string>
#include <vector>

#include "render/gradient.h"
#include "tests/plugin/command_fixture.h"
#include "tests/plugin/lone_run.h"

namespace {

constexpr size_t nLongestString = 4096;

// "width height;[outline];(" + n colours + ")" + direction + ";" + effect.
struct CGradient {
  const char* szSize;
  const char* szOutline;  // "" or "r g b;width"
  const char* szDirection;
  const char* szEffect;
  size_t nColours;  // 0: as many as the longest string holds

  // The string, and the colours it lists.
  std::string Text(size_t& nListed) const {
    const std::string head = std::string(szSize) + ";" + szOutline + ";(";
    const std::string tail = std::string(")") + szDirection + ";" + szEffect;
    const char* const aColours[] = {"1 0 0;", "0 0 1;", "0 1 0;"};
    std::string text = head;
    for (nListed = 0; nColours ? nListed < nColours : text.size() + 6 + tail.size() <= nLongestString;
         ++nListed)
      text += aColours[nListed % 3];
    return text + tail;
  }
};

class WorkBoundTest : public CommandTest {};

TEST_P(WorkBoundTest, HugeBoxesAndLongColourListsStayWithinTheBound) {
  const CGradient aGradients[] = {
      {"1e300 1", "", "h", "", 2},
      {"1 1e300", "0 0 0;1", "v", "SlantUp;0.5", 3},
      {"1e300 1", "", "h", "", 100},
      {"1e300 1", "", "h", "", 0},
      {"1 1e300", "", "v", "", 0},
      {"1e300 1e300", "0 0 0;2", "h", "ChevronUp;0.5 0.5", 0},
      {"25000 40", "", "h", "FadeUp;0.3", 0},
      {"10001 40", "", "v", "", 2},
      {"9999 40", "", "h", "Stop;0.5", 3},
      {"10000 1", "", "h", "", 667},
      {"1 9990", "", "v", "", 0},
  };
  const CLoneRun path{"", 10, 200, 200};
  for (const CGradient& gradient : aGradients) {
    CLoneRun run = path;
    size_t nColours = 0;
    run.params = gradient.Text(nColours);
    ASSERT_LE(run.params.size(), nLongestString);
    const size_t nElements = run.Path().size();
    SCOPED_TRACE(std::string(gradient.szSize) + ", " + std::to_string(nColours) + " colours " +
                 gradient.szDirection + " (" + std::to_string(run.params.size()) + " bytes)");
    run.Prepare(host);
    ASSERT_EQ(Enter(), 0);
    const size_t nBound = 9 * (size_t(nMaxStrips) + nColours) + 4 * nElements + 100;
    EXPECT_LE(host.CallCount(), nBound) << "host calls beyond the bound";
    const std::vector<std::string> names = host.CallNames();
    const size_t nFills = size_t(std::count(names.begin(), names.end(), "Fill"));
    EXPECT_LE(nFills, std::max(size_t(nMaxStrips), nColours - 1))
        << "more strips than the cap, or one per band";
    EXPECT_TRUE(host.m_Saved.empty()) << "saves left on the host";
  }
}

PATHTEST_BOTH_REACHES(WorkBoundTest);

}  // namespace

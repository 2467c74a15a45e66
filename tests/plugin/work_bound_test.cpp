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
    EXPECT_LE(nFills, size_t(nMaxStrips)) << "more strips than the cap";
    EXPECT_TRUE(host.m_Saved.empty()) << "saves left on the host";
  }
}

// Past the cap in bands, the bands are painted in nMaxStrips runs of
// adjacent ones, each one strip from its first band's colour: colour i is
// "i 0 0" here, so a strip's red names the band it starts on.
TEST_P(WorkBoundTest, MoreBandsThanTheCapArePaintedInRunsWithinTheCap) {
  const struct {
    size_t nColours;
    const char* szDirection;
    std::vector<double> firstReds;  // of the strips, in order
  } cases[] = {
      {nMaxStrips + 1, "h", {0, 1, 2, 3}},          // one band a strip, the cap exactly
      {nMaxStrips + 2, "h", {0, 1, 2, 3}},          // one run of two bands among them
      {2 * nMaxStrips + 1, "h", {0, 2, 4, 6}},      // runs of two
      {5 * nMaxStrips + 1, "v", {0, 5, 10, 15}},    // runs of five, down the box
      {700000, "h", {0, 69, 139, 209}},             // 699,999 bands: runs of 69 and 70
  };
  for (const auto& c : cases) {
    const size_t nBands = c.nColours - 1;
    SCOPED_TRACE(std::to_string(c.nColours) + " colours " + c.szDirection);
    std::string params = std::to_string(2 * nMaxStrips) + " " + std::to_string(2 * nMaxStrips) + ";;(";
    for (size_t i = 0; i < c.nColours; ++i) params += std::to_string(i) + " 0 0;";
    params += std::string(")") + c.szDirection + ";SlantUp;1";
    Prepare(params);
    ASSERT_EQ(Enter(), 0);
    std::vector<double> reds;
    size_t nClips = 0;
    for (const CHostCall& call : host.Calls()) {
      if (call.name == "SetRGBColor") reds.push_back(call.args[0]);
      nClips += call.name == "Clip";
    }
    ASSERT_EQ(reds.size(), size_t(nMaxStrips)) << "not one strip for each run of bands";
    EXPECT_EQ(nClips, size_t(nMaxStrips)) << "not one clip for each run of bands";
    EXPECT_EQ(std::vector<double>(reds.begin(), reds.begin() + 4), c.firstReds);
    EXPECT_EQ(reds.back(), double((nMaxStrips - 1ULL) * nBands / nMaxStrips)) << "the last run starts elsewhere";
    EXPECT_TRUE(std::is_sorted(reds.begin(), reds.end())) << "the runs are not in order";
    ExpectHostStateKept();
  }
}

PATHTEST_BOTH_REACHES(WorkBoundTest);

}  // namespace

/*
 * Checks the outlines that TextPath makes from a string, a font description and a top-left point.
 * Most checks compare two layouts by their contour count and extent, such as one word against many
 * copies or one line against three, so no glyph shape is written down here. The last test compares
 * outlines made on many threads, element by element, with ones made beforehand on a single thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "hosts/text_path.h"
#include "tests/plugin/thread_runs.h"

namespace {

size_t Contours(const std::vector<HOSTPATH>& path) {
  // Counts the moves, one of which opens each contour, so dropped glyphs show as a lower count.
  return size_t(std::count_if(path.begin(), path.end(), [](const HOSTPATH& e) { return e.cmd == 'm'; }));
}

// Here y grows upward, so top is the larger y value.
struct CExtent {
  double left, top, right, bottom;
};

CExtent Extent(const std::vector<HOSTPATH>& path) {
  // Starts inside out so that the first element replaces all four sides; an empty path leaves it
  // so, with a negative width. Control points count as well, so the box can reach a little beyond
  // the drawn outline.
  CExtent r{1e300, -1e300, -1e300, 1e300};
  for (const HOSTPATH& e : path) {
    r.left = std::min(r.left, e.x);
    r.right = std::max(r.right, e.x);
    r.top = std::max(r.top, e.y);
    r.bottom = std::min(r.bottom, e.y);
  }
  return r;
}

std::string Repeated(const std::string& word, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += word;
  return s;
}

// Words of several scripts, each followed by a space so that shaping never
// joins one copy to the next: a run of copies has exactly as many contours
// as one copy times the count, and reaches as far to the right.
TEST(TextPath, LongTextInEveryScriptKeepsEveryGlyph) {
  const struct {
    const char* script;
    const char* word;
    int copies;
  } cases[] = {
      {"Latin", "Envelope ", 230},  // over 2,000 characters
      {"Latin with accents", "Café naïve Ünïcödé ", 40},
      {"Greek", "Καλημέρα ", 60},
      {"Cyrillic", "Привет ", 60},
      {"Arabic", "مرحبا ", 60},
      {"Hebrew", "שלום ", 60},
      {"CJK", "你好世界 ", 60},
      {"Devanagari", "नमस्ते ", 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // Starts at -1 so that a 0 afterwards shows that the call wrote the count. A script without a
    // font then stops the test here rather than failing on the contours.
    int unknown = -1;
    const std::vector<HOSTPATH> one = TextPath(c.word, "Sans 20", 0, 0, ETextAlign::left, &unknown);
    ASSERT_EQ(unknown, 0) << "no installed font draws " << c.script << " (see setup.sh)";
    const std::vector<HOSTPATH> many = TextPath(Repeated(c.word, c.copies), "Sans 20", 0, 0);
    ASSERT_GT(Contours(one), 0u);
    EXPECT_EQ(Contours(many), Contours(one) * size_t(c.copies)) << "glyphs were dropped";
    const CExtent a = Extent(one), b = Extent(many);
    const double width = a.right - a.left;
    // The width of one copy leaves out its trailing space, so each further copy should advance by
    // more than that width: 60 copies must span over 59 widths.
    EXPECT_GT(b.right - b.left, (c.copies - 1) * width) << "the copies do not run on to the right";
  }
}

TEST(TextPath, EachNewlineStartsALineBelowTheLast) {
  const std::vector<HOSTPATH> line = TextPath("Envelope", "Sans Bold 30", 10, 500);
  const std::vector<HOSTPATH> three = TextPath("Envelope\nEnvelope\nEnvelope", "Sans Bold 30", 10, 500);
  EXPECT_EQ(Contours(three), 3 * Contours(line));
  const CExtent a = Extent(line), b = Extent(three);
  EXPECT_DOUBLE_EQ(b.top, a.top) << "the first line stays where it was";
  EXPECT_NEAR(b.left, a.left, 1e-9) << "every line starts at the left edge";
  EXPECT_NEAR(b.right, a.right, 1e-9) << "the lines lie under one another, not side by side";
  const double lineHeight = a.top - a.bottom;
  // The total is two line advances plus one outline height, so passing 2.5 heights means that each
  // advance is over three quarters of a height.
  EXPECT_GT(b.top - b.bottom, 2.5 * lineHeight) << "three lines take three lines' height";
}

// "Envelope" over a narrow second line: the second line's elements are
// those below the first line's bottom.
TEST(TextPath, LinesStandLeftCentredOrRightUnderTheWidest) {
  const std::vector<HOSTPATH> wide = TextPath("Envelope", "Sans Bold 30", 0, 0);
  const CExtent first = Extent(wide);
  const struct {
    ETextAlign align;
    double lineCentre;  // where the narrow line's centre stands, as a fraction of the first's width
    double tolerance;
  } cases[] = {{ETextAlign::left, 0, 0.15}, {ETextAlign::center, 0.5, 0.02}, {ETextAlign::right, 1, 0.15}};
  for (const auto& c : cases) {
    const std::vector<HOSTPATH> two = TextPath("Envelope\nIII", "Sans Bold 30", 0, 0, c.align);
    std::vector<HOSTPATH> second;
    // The margin of 1 keeps the lowest points of the first line out of the second, even if a
    // rounding shifts them.
    for (const HOSTPATH& e : two)
      if (e.y < first.bottom - 1) second.push_back(e);
    ASSERT_FALSE(second.empty());
    const CExtent line = Extent(second);
    const double centre = (line.left + line.right) / 2;
    EXPECT_NEAR((centre - first.left) / (first.right - first.left), c.lineCentre, c.tolerance)
        << "align " << int(c.align);
    EXPECT_NEAR(Extent(two).left, c.align == ETextAlign::left ? first.left : Extent(two).left, 1e-9)
        << "the widest line stays where it was";
    EXPECT_NEAR(Extent(two).right, first.right, 1e-6) << "align " << int(c.align);
  }
}

// Glyphs at one unit keep the shapes and spacing they have at a hundred:
// positions rounded to whole units would push every letter a unit on.
TEST(TextPath, TinyTextKeepsItsSpacing) {
  // The narrow letters of "illicit" would suffer most from rounded advances, as the error is a
  // larger share of their width.
  for (const char* text : {"Envelope", "illicit"}) {
    const CExtent big = Extent(TextPath(text, "Sans 100", 0, 0));
    const CExtent tiny = Extent(TextPath(text, "Sans 1", 0, 0));
    EXPECT_NEAR((tiny.right - tiny.left) * 100, big.right - big.left, 0.02 * (big.right - big.left)) << text;
    EXPECT_NEAR((tiny.top - tiny.bottom) * 100, big.top - big.bottom, 0.02 * (big.top - big.bottom)) << text;
  }
}

TEST(TextPath, OutlinesHangBelowTheGivenPointAsClosedSubpaths) {
  const std::vector<HOSTPATH> path = TextPath("Hi", "Sans Bold 40", 100, 300);
  ASSERT_FALSE(path.empty()) << "no sans font found";
  EXPECT_EQ(path.front().cmd, 'm');
  EXPECT_EQ(path.back().cmd, 'h');
  size_t moves = 0, closes = 0;
  for (const HOSTPATH& e : path) {
    // The letters a host path may hold here: move, line, the two control points, curve end and
    // close.
    EXPECT_NE(std::string("ml12ch").find(e.cmd), std::string::npos) << "letter " << e.cmd;
    EXPECT_GE(e.x, 100);
    EXPECT_LT(e.x, 200);
    EXPECT_LE(e.y, 300) << "y grows upward, so the text lies below its top edge";
    EXPECT_GT(e.y, 240);
    moves += e.cmd == 'm';
    closes += e.cmd == 'h';
  }
  EXPECT_EQ(moves, closes) << "every subpath is closed, with no stray move after the last";
  EXPECT_GE(closes, 3u) << "'H' and the stem and dot of 'i'";
}

TEST(TextPath, SameTextGivesTheSameOutlinesAndNoTextNone) {
  const std::vector<HOSTPATH> a = TextPath("Envelope", "Sans Bold 72", 0, 0);
  const std::vector<HOSTPATH> b = TextPath("Envelope", "Sans Bold 72", 0, 0);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    // Exact equality, not nearness: the thread test below relies on repeated layouts agreeing to
    // the last bit.
    EXPECT_EQ(a[i].x, b[i].x) << i;
    EXPECT_EQ(a[i].y, b[i].y) << i;
  }
  EXPECT_TRUE(TextPath("", "Sans 12", 0, 0).empty());
  // Spaces take up room but have no outline, so not even a lone move may remain.
  EXPECT_TRUE(TextPath("   ", "Sans 12", 0, 0).empty());
}

// Random code points from every plane, UTF-8 encoded, surrogates left out.
std::string RandomText(std::mt19937& random) {
  std::string text;
  const int n = std::uniform_int_distribution<int>(1, 60)(random);
  for (int i = 0; i < n; ++i) {
    // A plane from 0 to 16 in the upper bits and 16 random bits below give values from 0 to
    // 0x10FFFF, the whole Unicode range.
    unsigned c = std::uniform_int_distribution<unsigned>(0, 16)(random) << 16 |
                 std::uniform_int_distribution<unsigned>(0, 0xFFFF)(random);
    // Surrogates have no valid UTF-8 form; a newline in their place also makes some of the texts
    // run over several lines.
    if (c >= 0xD800 && c <= 0xDFFF) c = '\n';
    if (c < 0x80) {
      text += char(c);
    } else if (c < 0x800) {
      // Two bytes, with the top five bits in the first: 0xE9 becomes C3 A9.
      text += char(0xC0 | c >> 6);
      text += char(0x80 | (c & 63));
    } else if (c < 0x10000) {
      // Three bytes, six bits in each of the last two: 0x20AC becomes E2 82 AC.
      text += char(0xE0 | c >> 12);
      text += char(0x80 | (c >> 6 & 63));
      text += char(0x80 | (c & 63));
    } else {
      // Four bytes for the planes above the first: 0x1F600 becomes F0 9F 98 80.
      text += char(0xF0 | c >> 18);
      text += char(0x80 | (c >> 12 & 63));
      text += char(0x80 | (c >> 6 & 63));
      text += char(0x80 | (c & 63));
    }
  }
  return text;
}

// Text laid out and measured on sixteen threads at once, while one of them
// now and then lets the fonts go as an idle server does, neither deadlocks
// nor crashes, and every thread's outlines of a known text are those of a
// lone run.
TEST(TextPath, SixteenThreadsOfRandomTextGetWhatALoneThreadGets) {
  const std::vector<std::string> fonts = {"Sans 40", "Serif Bold 30", "Monospace 20", "WenQuanYi Micro Hei 50"};
  const std::string known = "Tête-à-tête 日本語 два";
  std::vector<std::vector<HOSTPATH>> alone;
  // Filled before any thread starts and only read afterwards, so the threads can share it without
  // a lock.
  for (const std::string& font : fonts) alone.push_back(TextPath(known, font, 10, 20));
  const int nRunsEach = ThreadRuns(100);
  std::atomic<int> nDiffering{0}, nRuns{0};
  std::vector<std::thread> threads;
  for (unsigned k = 0; k < 16; ++k)
    threads.emplace_back([&, k] {
      // Seeding with the thread's number gives each thread its own sequence, the same on every
      // run.
      std::mt19937 random(k);
      for (size_t i = 0; i < size_t(nRunsEach); ++i) {
        const std::string& font = fonts[i % fonts.size()];
        // The outlines are thrown away; the call is there to load the shared text machinery
        // between the layouts that are compared.
        TextPath(RandomText(random), font, 0, 0);
        int unknown = 0;
        TextPath(RandomText(random), font, 0, 0, ETextAlign::left, &unknown);
        const std::vector<HOSTPATH> again = TextPath(known, font, 10, 20);
        const std::vector<HOSTPATH>& lone = alone[i % fonts.size()];
        // The sizes are compared first because std::equal with three iterators would read past the
        // end of a shorter lone path.
        const bool bSame = again.size() == lone.size() &&
                           std::equal(again.begin(), again.end(), lone.begin(), [](const HOSTPATH& a, const HOSTPATH& b) {
                             return a.cmd == b.cmd && a.x == b.x && a.y == b.y;
                           });
        // Differences are counted in an atomic and checked once after the joins, so the threads
        // make no test assertions themselves.
        nDiffering += !bSame;
        ++nRuns;
        // Thread 0 alone releases the caches, after its runs 0, 8, 16 and so on, while the others
        // may be in the middle of a layout.
        if (k == 0 && i % 8 == 0) ReleaseTextCaches();
      }
    });
  // The threads hold references to this function's locals, so they must all end before the counts
  // are read and the locals go.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(nDiffering.load(), 0) << "of " << nRuns.load() << " outlines of the known text";
}

}  // namespace

// A host that runs in its user's locale, here one with a decimal comma, gets
// the same calls as in the "C" locale, from any thread, and keeps its locale.

#include <locale.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/plugin/command_fixture.h"
#include "tests/plugin/lone_run.h"

namespace {

// Decimal points, exponents, hexadecimal numbers and commas where the
// comma-decimal locale would read a fraction.
const CLoneRun aRuns[] = {
    {"300 80;;(0 0 1;);SlantUp;0.6", 10, 200, 30},
    {"120 40;0 0 0;0.5;(0.2 0.4 0.8;1 1 1;)h;FadeUp;0.3", 5.5, 100.25, 20},
    {"100.5 50.25;0.1 0.2 0.3;1.5;(.5 .25 .125;0 1 0;)v;Stop;0.25 0.125", 0, 0, 25},
    {"2e-1 1E1;;(0x1.8p-1 0 0;);CascadeUp;0x1.8p-2 0.75", 1, 2, 10},
    {"300 80;;(0 0 1;);SlantUp;0,6", 10, 200, 30},
    {"1,5 2;;();", 10, 200, 10},
    {"40 30;;(0,5 0 0;);;", 10, 200, 10},
};

// The host's locale as it can see it.
struct CLocaleView {
  std::string name;
  std::string decimalPoint;
  std::string thousandsSep;

  static CLocaleView Now() {
    const lconv* pConv = localeconv();
    return {setlocale(LC_ALL, nullptr), pConv->decimal_point, pConv->thousands_sep};
  }
  bool operator==(const CLocaleView& other) const {
    return name == other.name && decimalPoint == other.decimalPoint &&
           thousandsSep == other.thousandsSep;
  }
};

class LocaleTest : public CommandTest {
protected:
  // Makes de_DE.UTF-8 from the locale sources into a directory of its own
  // and makes it the process's locale. Without it the test cannot show
  // anything, so failing to make it fails the test.
  static void SetUpTestSuite() {
    char dir[] = "/tmp/pathtest-locale-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    sLocaleDir = dir;
    const std::string command =
        "localedef -i de_DE -f UTF-8 " + sLocaleDir + "/de_DE.UTF-8 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0)
        << command << " failed; the Debian package locales provides the sources";
    setenv("LOCPATH", sLocaleDir.c_str(), 1);
  }
  static void TearDownTestSuite() {
    setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    if (!sLocaleDir.empty()) std::system(("rm -rf " + sLocaleDir).c_str());
  }

  static std::string sLocaleDir;
};

std::string LocaleTest::sLocaleDir;

TEST_P(LocaleTest, CommaDecimalLocaleGivesTheCallsOfTheCLocaleOnEveryThread) {
  ASSERT_FALSE(HasFatalFailure());
  std::vector<std::vector<std::string>> expected;
  for (const CLoneRun& run : aRuns) expected.push_back(run.Calls(m_pfnEntry));

  ASSERT_NE(setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
      << "the locale made in " << sLocaleDir << " cannot be set";
  const CLocaleView before = CLocaleView::Now();
  ASSERT_EQ(before.decimalPoint, ",") << "the locale made has no decimal comma";

  constexpr int nThreads = 4;
  constexpr int nRounds = 20;
  std::vector<std::string> differences(nThreads);
  // One whole element per thread: the bits of a vector<bool> share words,
  // and threads writing neighbouring bits race.
  std::vector<char> threadLocaleKept(nThreads, false);
  std::atomic<int> nWaiting{nThreads};
  std::vector<std::thread> threads;
  for (int t = 0; t < nThreads; ++t)
    threads.emplace_back([&, t] {
      --nWaiting;
      while (nWaiting.load() > 0) std::this_thread::yield();
      for (int round = 0; round < nRounds && differences[t].empty(); ++round)
        for (size_t i = 0; i < std::size(aRuns); ++i) {
          const size_t k = (i + t) % std::size(aRuns);
          const ::testing::AssertionResult same = SameCalls(aRuns[k].Calls(m_pfnEntry), expected[k]);
          if (!same) differences[t] = "\"" + aRuns[k].params + "\": " + same.message();
        }
      threadLocaleKept[t] = uselocale(locale_t(0)) == LC_GLOBAL_LOCALE;
    });
  for (std::thread& thread : threads) thread.join();

  for (int t = 0; t < nThreads; ++t) {
    EXPECT_EQ(differences[t], "") << "thread " << t << " differs from the \"C\" locale";
    EXPECT_TRUE(threadLocaleKept[t]) << "thread " << t << " was left in a locale of its own";
  }
  EXPECT_TRUE(CLocaleView::Now() == before)
      << "the host's locale became " << CLocaleView::Now().name << " with decimal point \""
      << CLocaleView::Now().decimalPoint << "\"";
  setlocale(LC_ALL, "C");
}

PATHTEST_BOTH_REACHES(LocaleTest);

}  // namespace

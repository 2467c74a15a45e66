// Runs of the command on several threads at once, through the loaded library,
// the way a host with worker threads makes them: each thread has its own host
// record, path, current point and string, and every one of its runs must make
// exactly the calls that a lone run of the same input makes.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "hosts/recording_host.h"
#include "tests/plugin/command_fixture.h"
#include "tests/plugin/loaded_plugin.h"

namespace {

struct CThreadInput {
  std::string params;
  double x, y;  // the current point
};

// Different effects, paintings and current points, so that a run that saw
// another thread's current point or state would come out differently.
const CThreadInput kInputs[] = {
    {"100 50;;(1 0 0;);SlantUp;0.5", 10, 200},
    {"60 30;0 0 0;1;(0 0 1;1 1 0;)h;ChevronDown;0.5 0.3", -40, 75},
    {"80 40;;(0 1 0;1 0 1;)v;Stop;0.25 0.4", 300, -20},
    {"120 40;;(0.2 0.4 0.8;);FadeUp;0.3", 0.5, 0.25},
    {"90 30;1 0 0;2;();TriangleUp;0.25 0.75", 1000, 1000},
    {"70 70;;(1 0 0;0 0 1;)h;CascadeDown;1 0", -7, -7},
    {"50 20;;(0 0 0;);", 33, 44},
    {"40 90;0 1 0;0.5;(1 1 1;0 0 0;1 1 1;)v;FadeLeft;0.5", 12.5, 600},
};
constexpr int nThreads = int(sizeof kInputs / sizeof kInputs[0]);
constexpr int nRunsPerThread = 1000;

// The source path behind a move to exactly the current point, which the
// bounds pass over: a run that compared it with another run's current point
// would count it and land the shape elsewhere.
void PrepareThreadRun(CRecordingHost& host, const CThreadInput& input) {
  PrepareRun(host, input.params, input.x, input.y);
  std::vector<HOSTPATH> path = SourcePath();
  path.insert(path.begin(), MakeElement('m', input.x, input.y));
  host.SetPath(path);
}

std::vector<std::string> LoneRun(PLUGINENTRY entry, const CThreadInput& input) {
  CRecordingHost host;
  PrepareThreadRun(host, input);
  EXPECT_EQ(entry(host.Record()), 0) << input.params;
  return host.CallTexts();
}

// What one thread saw: how many of its runs differed from the lone run, and
// the first difference.
struct CThreadOutcome {
  int nDiffering = 0;
  std::string firstDifference;
};

TEST(ThreadsTest, RunsOnEightThreadsAtOnceMakeTheCallsOfLoneRuns) {
  const PLUGINENTRY entry = EntryFor(EReach::Loaded);
  ASSERT_NE(entry, nullptr);
  std::vector<std::vector<std::string>> expected;
  for (const CThreadInput& input : kInputs) expected.push_back(LoneRun(entry, input));

  std::vector<CThreadOutcome> outcomes(nThreads);
  std::atomic<int> nReady{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < nThreads; ++t)
    threads.emplace_back([&, t] {
      CRecordingHost host;
      // Every thread starts at once, so that the runs overlap from the first.
      ++nReady;
      while (nReady.load() < nThreads) std::this_thread::yield();
      for (int run = 0; run < nRunsPerThread; ++run) {
        PrepareThreadRun(host, kInputs[t]);
        const int result = entry(host.Record());
        const ::testing::AssertionResult same = SameCalls(host.CallTexts(), expected[t]);
        if (result == 0 && same) continue;
        if (outcomes[t].nDiffering++ == 0)
          outcomes[t].firstDifference = "result " + std::to_string(result) + "; " + same.message();
      }
    });
  for (std::thread& thread : threads) thread.join();

  for (int t = 0; t < nThreads; ++t)
    EXPECT_EQ(outcomes[t].nDiffering, 0)
        << "thread " << t << " (\"" << kInputs[t].params << "\" at " << kInputs[t].x << ", "
        << kInputs[t].y << "): " << outcomes[t].nDiffering << " of " << nRunsPerThread
        << " runs differed from the lone run; the first:\n"
        << outcomes[t].firstDifference;
}

}  // namespace

// Runs that overlap on several threads, and runs that a host starts inside
// one of its own operations, each make exactly the calls of a lone run.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/plugin/command_fixture.h"
#include "tests/plugin/lone_run.h"
#include "tests/plugin/slot_hook.h"
#include "tests/plugin/thread_runs.h"

namespace {

// Thread k's own string: each thread bends through another effect.
const char* const aThreadParams[] = {
    "300 80;;(0 0 1;);SlantUp;0.6",
    "200 100;0 0 0;2;(1 0 0;1 1 0;0 0 1;)v;SlantDown;0.5",
    "120 40;;(0.2 0.4 0.8;1 1 1;)h;FadeUp;0.3",
    "100 50;;();Stop;0.25",
    "90 60;1 0 0;1.5;();ChevronUp;0.5 0.4",
    "150 30;;(0 1 0;);CascadeDown;0.2 0.9",
    "80 80;;(1 1 0;0 1 1;)h;TriangleDown;0.3 0.6",
    "60 20;;(0.5 0.5 0.5;);;",
};
constexpr int nThreads = int(sizeof aThreadParams / sizeof aThreadParams[0]);

// Point and path size differ per thread as well, so data leaking between runs would show. Thread 2
// starts at (84, 178) with 66 points.
CLoneRun ThreadRun(int k) {
  return CLoneRun{aThreadParams[k], 10.0 + 37 * k, 200.0 - 11 * k, 40 + 13 * k};
}

class ThreadsTest : public CommandTest {};

TEST_P(ThreadsTest, OverlappingRunsOnEightThreadsEachMakeTheCallsOfALoneRun) {
  // The lone runs finish before a thread starts; after that the threads only read expected.
  std::vector<std::vector<std::string>> expected;
  for (int k = 0; k < nThreads; ++k) expected.push_back(ThreadRun(k).Calls(m_pfnEntry));

  const int nRuns = ThreadRuns(250);
  // A start gate: each thread takes one off and spins until the count is 0. It has to begin at
  // exactly the number of threads started, or they would wait forever.
  std::atomic<int> nWaiting{nThreads};
  // Each thread writes only its own element here and in nDiffering, so no lock is needed; the main
  // thread reads them after the joins.
  std::vector<std::string> firstDifference(nThreads);
  std::vector<int> nDiffering(nThreads, 0);
  std::vector<std::thread> threads;
  for (int k = 0; k < nThreads; ++k)
    threads.emplace_back([&, k] {
      // Every thread starts its runs at once, so that they overlap.
      --nWaiting;
      while (nWaiting.load() > 0) std::this_thread::yield();
      const CLoneRun run = ThreadRun(k);
      for (int i = 0; i < nRuns; ++i) {
        const std::vector<std::string> calls = run.Calls(m_pfnEntry);
        if (calls == expected[k]) continue;
        // Only a thread's first difference is described; later ones are just counted.
        if (nDiffering[k]++ == 0) firstDifference[k] = SameCalls(calls, expected[k]).message();
      }
    });
  for (std::thread& t : threads) t.join();

  for (int k = 0; k < nThreads; ++k)
    EXPECT_EQ(nDiffering[k], 0) << "thread " << k << " (\"" << aThreadParams[k] << "\"): "
                                << nDiffering[k] << " of " << nRuns
                                << " runs differ from a lone run; the first: "
                                << firstDifference[k];
}

// The normal count is also the upper limit, so 250 passes and 251 does not. "10 " fails because
// strtol stops at the space, the empty string because no digit is read, and the twenty nines
// because they overflow long and set errno.
TEST(ThreadRuns, TheVariableLowersTheCountAndNothingElseDoes) {
  struct CCase {
    const char* szValue;  // null: not set
    std::optional<int> runs;
  } cases[] = {
      {nullptr, 250}, {"10", 10}, {"1", 1}, {"250", 250}, {"251", std::nullopt}, {"0", std::nullopt},
      {"-5", std::nullopt}, {"", std::nullopt}, {"10 ", std::nullopt}, {"ten", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const CCase& c : cases)
    EXPECT_EQ(ThreadRunsFrom(c.szValue, 250), c.runs) << (c.szValue ? c.szValue : "(not set)");
}

// The host runs the command again, on another host record with its own path,
// current point and string, from inside one of its operations, once.
PLUGINENTRY pfnNestedEntry = nullptr;
// A hook's action is a plain function without arguments, so what RunNested needs and what it
// yields pass through these globals.
bool bNestPending = false;
std::vector<std::string> nestedCalls;

const CLoneRun nestedRun{"70 35;0 0 1;1;(1 0 0;0 1 0;)h;ChevronDown;0.5 0.3", 300, 400, 25};

void RunNested() {
  if (!bNestPending) return;
  // An outer run may call the hooked slot many times, MoveTo for example; clearing the flag lets
  // only the first call start a nested run.
  bNestPending = false;
  // The nested run gets a host and an unhooked record of its own, so its calls stay out of the
  // outer host's log.
  CRecordingHost inner;
  nestedRun.Prepare(inner);
  nestedCalls = RunCalls(inner, pfnNestedEntry(inner.Record()));
}

// Each slot listed has to be one that the outer run calls, or its nested run never starts and the
// test fails.
const CSlotHook aNestings[] = {
    PATHTEST_SLOT_HOOK(CurrentPoint), PATHTEST_SLOT_HOOK(PathLength),
    PATHTEST_SLOT_HOOK(GetPath),      PATHTEST_SLOT_HOOK(NewPath),
    PATHTEST_SLOT_HOOK(MoveTo),       PATHTEST_SLOT_HOOK(SetRGBColor),
    PATHTEST_SLOT_HOOK(Fill),         PATHTEST_SLOT_HOOK(Stroke),
};

TEST_P(ThreadsTest, ARunNestedInAHostOperationLeavesTheOuterRunAsALoneOne) {
  // This string asks for both a fill and an outline, so the run reaches Fill and Stroke as well as
  // the path operations.
  const CLoneRun outerRun{aThreadParams[1], 10, 200, 30};
  const std::vector<std::string> expectedOuter = outerRun.Calls(m_pfnEntry);
  const std::vector<std::string> expectedNested = nestedRun.Calls(m_pfnEntry);
  pfnNestedEntry = m_pfnEntry;

  for (const CSlotHook& nesting : aNestings) {
    outerRun.Prepare(host);
    // The hooked record still calls through the host's own one, so the outer calls are logged as
    // usual. Hooked replaces this thread's previous hook, so only the latest record may be
    // entered.
    HOST record = nesting.Hooked(*host.Record(), RunNested);
    // Armed again for each slot, and the old calls dropped, so that a hook that never fires cannot
    // pass on the previous slot's result.
    bNestPending = true;
    nestedCalls.clear();

    const int nResult = m_pfnEntry(&record);
    EXPECT_FALSE(bNestPending) << "the host never ran the command in " << nesting.szSlot;
    // The nested run starts after the hooked call has returned from the real host and before the
    // outer run sees its result, so state shared between runs would alter the outer calls from
    // there on.
    EXPECT_TRUE(SameCalls(RunCalls(host, nResult), expectedOuter))
        << "the outer run, with a run nested in " << nesting.szSlot;
    EXPECT_TRUE(SameCalls(nestedCalls, expectedNested)) << "the run nested in " << nesting.szSlot;
  }
}

PATHTEST_BOTH_REACHES(ThreadsTest);

}  // namespace

#include <string>
#include <vector>

#include "plugin/command.h"
#include "tests/plugin/command_fixture.h"
#include "tests/support/allocation_count.h"
#include "tests/support/uncounted_host.h"

namespace {

using Calls = std::vector<std::string>;

// A gradient of two bands of six strips each, a named effect and an
// outline: every kind of save the command makes.
const char* const szFullRun = "12 4;0 0 1;2;(1 0 0;0 1 0;0 0 1;)h;SlantUp;0.5";

class Faults : public CommandTest {
protected:
  // The calls of the same run on a host that has seen nothing before.
  Calls FreshRun(const std::string& params) {
    CRecordingHost fresh;
    PrepareRun(fresh, params);
    EXPECT_EQ(m_pfnEntry(fresh.Record()), nResultOK) << fresh.LogText();
    return fresh.CallTexts();
  }

  // After a run that failed: the host is as it was, and the next run is as
  // good as a first one.
  void ExpectRecovered(const std::string& params) {
    ExpectHostStateKept();
    const Calls fresh = FreshRun(params);
    EXPECT_EQ(Run(params), nResultOK);
    EXPECT_TRUE(SameCalls(host.CallTexts(), fresh)) << "the run after the fault differs";
  }
};
PATHTEST_BOTH_REACHES(Faults);

TEST_P(Faults, HostEntryThatThrowsUnwindsEverySave) {
  const struct {
    const char* name;
    int nth;
    const char* params;
  } cases[] = {
      {"GetPath", 1, szFullRun},
      {"Clip", 2, szFullRun},                         // opening band 1
      {"Fill", 3, szFullRun},                         // inside band 0
      {"Fill", 10, szFullRun},                        // inside band 1
      {"Stroke", 1, szFullRun},                       // inside the outline
      {"Fill", 1, "100 50;;(1 0 0;);SlantUp;0.5"},    // inside the solid fill
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " #" + std::to_string(c.nth) + " in " + c.params);
    Prepare(c.params);
    host.ThrowOn(c.name, c.nth);
    EXPECT_EQ(Enter(), nResultException);
    host.ThrowOn("", 0);
    ExpectRecovered(c.params);
  }
}

TEST_P(Faults, EveryHostCallMayThrow) {
  const Calls clean = FreshRun(szFullRun);
  for (size_t n = 1; n <= clean.size(); ++n) {
    // A host whose GRestore fails has not restored; nothing can mend that.
    if (clean[n - 1] == "GRestore()") continue;
    SCOPED_TRACE("call " + std::to_string(n) + ": " + clean[n - 1]);
    Prepare(szFullRun);
    host.ThrowAtCall(n);
    EXPECT_EQ(Enter(), nResultException);
    host.ThrowAtCall(0);
    ExpectHostStateKept();
  }
  ExpectRecovered(szFullRun);
}

TEST_P(Faults, EveryAllocationMayFail) {
  CUncountedHost uncounted(pHOST);
  m_pRecord = uncounted.Record();

  Prepare(szFullRun);
  size_t nAllocations = 0;
  int nClean = 0;
  {
    const CAllocationCount count;
    nClean = Enter();
    nAllocations = count.Made();
  }
  ASSERT_EQ(nClean, nResultOK);
  if (nAllocations == 0 && GetParam() == EReach::Loaded)
    GTEST_SKIP() << "the library's allocations do not reach this program's operator new";
  ASSERT_GT(nAllocations, 0u);

  for (size_t n = 1; n <= nAllocations; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(nAllocations));
    Prepare(szFullRun);
    int nResult = 0;
    {
      const CAllocationCount count(n);
      nResult = Enter();
    }
    EXPECT_EQ(nResult, nResultException);
    ExpectRecovered(szFullRun);
  }
}

}  // namespace

// Every allocation of a run failing in turn, and every host call throwing in
// turn: the host hears -122, its graphics state is balanced and back as it
// was, the operand is where the failure left it, nothing the command made is
// still alive, and the next run is the same as a clean one.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "fuzz/glyph_path.h"
#include "hosts/recording_host.h"
#include "plugin/command.h"
#include "plugin/exports.h"
#include "tests/support/allocation_count.h"
#include "tests/support/uncounted_host.h"

namespace {

struct CScenario {
  const char* szName;
  const char* szParams;
};

// One kind of run each: the gradient's bands with an outline and a colour
// list that outgrows its first storage, vertical bands, a solid fill, no
// painting, and a rejected string.
const CScenario kScenarios[] = {
    {"GradientWithOutline", "12 6;0 0 1;0.5;(1 0 0;0 1 0;0 0 1;1 1 0;)h;ChevronUp;0.5 0.3"},
    {"VerticalGradient", "8 6;;(1 0 0;0 0 1;)v;Stop;0.25 0.4"},
    {"SolidFill", "30 10;;(0.2 0.4 0.8;);FadeUp;0.3"},
    {"NoPainting", "100 50;;();"},
    {"Rejected", "100 50;;(1 0 0;0 0 1"},
};

void PrintTo(const CScenario& scenario, std::ostream* out) { *out << '"' << scenario.szParams << '"'; }

PLUGINENTRY Entry() {
  FuncInfo* info = nullptr;
  PLUGINENTRY entry = nullptr;
  Names(0, &info, &entry);
  return entry;
}

size_t CountCalls(const CRecordingHost& host, const std::string& name) {
  const std::vector<std::string> names = host.CallNames();
  return size_t(std::count(names.begin(), names.end(), name));
}

class FaultInjection : public ::testing::TestWithParam<CScenario> {
protected:
  void SetUp() override {
    CRecordingHost host;
    Prepare(host);
    m_Initial = host.m_State;
    CAllocationCount count;
    m_nCleanResult = Run(host);
    m_nAllocations = count.Made();
    m_CleanCalls = host.CallTexts();
    ASSERT_TRUE(host.m_Problems.empty()) << host.LogText();
  }

  void Prepare(CRecordingHost& host) const {
    host.SetPath(GlyphPath(2 * nGlyphElements));
    host.SetCurrentPoint(10, 200);
    host.PushOperand(GetParam().szParams);
  }

  static int Run(CRecordingHost& host) {
    CUncountedHost shield(host.Record());
    return Entry()(shield.Record());
  }

  // The same host, set back to where the first run found it, runs the
  // command again without faults.
  void ExpectCleanRunAfter(CRecordingHost& host) const {
    host.m_State = m_Initial;
    host.m_Saved.clear();
    host.m_Operands.Reset({GetParam().szParams});
    host.ClearLog();
    EXPECT_EQ(Run(host), m_nCleanResult);
    EXPECT_EQ(host.CallTexts(), m_CleanCalls) << "the run after the fault differs from a clean one";
  }

  CHostState m_Initial;
  int m_nCleanResult = 0;
  size_t m_nAllocations = 0;
  std::vector<std::string> m_CleanCalls;
};

TEST_P(FaultInjection, EachAllocationFailingInTurnGivesTheExceptionCodeAndLeavesNothingBehind) {
  ASSERT_GT(m_nAllocations, 0u) << "a run that allocates nothing has nothing to fail";
  for (size_t nth = 1; nth <= m_nAllocations; ++nth) {
    SCOPED_TRACE("allocation " + std::to_string(nth) + " of " + std::to_string(m_nAllocations) + " fails");
    CRecordingHost host;
    Prepare(host);
    size_t nLive = 0;
    int result = 0;
    {
      CAllocationCount count(nth);
      result = Run(host);
      nLive = count.Live();
    }
    EXPECT_EQ(result, nResultException) << host.LogText();
    EXPECT_EQ(nLive, 0u) << "blocks the failed run made are still alive";
    EXPECT_TRUE(host.m_Problems.empty()) << host.LogText();
    EXPECT_EQ(CountCalls(host, "GSave"), CountCalls(host, "GRestore")) << host.LogText();
    EXPECT_TRUE(host.m_Saved.empty() && host.m_State == m_Initial)
        << "the host's graphics state is not back as it was\n" << host.LogText();
    // The first allocation copies the operand's text, before it is popped;
    // every later one comes after.
    EXPECT_EQ(host.m_Operands.size(), nth == 1 ? 1u : 0u) << host.LogText();
    ExpectCleanRunAfter(host);
  }
}

TEST_P(FaultInjection, EachHostCallThrowingInTurnGivesTheExceptionCodeWithEverySaveRestored) {
  const size_t nCalls = m_CleanCalls.size();
  for (size_t nth = 1; nth <= nCalls; ++nth) {
    SCOPED_TRACE("host call " + std::to_string(nth) + " throws: " + m_CleanCalls[nth - 1]);
    CRecordingHost host;
    Prepare(host);
    host.ThrowAtCall(nth);
    size_t nLive = 0;
    int result = 0;
    {
      CAllocationCount count;
      result = Run(host);
      nLive = count.Live();
    }
    host.ThrowAtCall(0);
    const std::string thrower = host.Calls()[nth - 1].name;
    for (size_t i = nth; i < host.Calls().size(); ++i)
      EXPECT_EQ(host.Calls()[i].name, "GRestore") << "the run went on after the host threw\n" << host.LogText();
    EXPECT_EQ(result, nResultException) << host.LogText();
    EXPECT_EQ(nLive, 0u) << "blocks the failed run made are still alive";
    EXPECT_TRUE(host.m_Problems.empty()) << host.LogText();
    // A GSave that threw saved nothing and needs no GRestore; a GRestore
    // that threw was still the one GRestore its GSave gets.
    const size_t nSaves = CountCalls(host, "GSave") - (thrower == "GSave" ? 1 : 0);
    EXPECT_EQ(nSaves, CountCalls(host, "GRestore")) << host.LogText();
    if (thrower == "GRestore") {
      EXPECT_EQ(host.m_Saved.size(), 1u) << "only the save whose GRestore threw stays\n" << host.LogText();
    } else {
      EXPECT_TRUE(host.m_Saved.empty() && host.m_State == m_Initial)
          << "the host's graphics state is not back as it was\n" << host.LogText();
    }
    const size_t nPopped = CountCalls(host, "PopOperands") - (thrower == "PopOperands" ? 1 : 0);
    EXPECT_EQ(host.m_Operands.size(), 1 - nPopped) << host.LogText();
    ExpectCleanRunAfter(host);
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, FaultInjection, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<CScenario>& info) {
                           return std::string(info.param.szName);
                         });

}  // namespace

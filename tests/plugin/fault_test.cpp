// Every allocation of a run failing in turn, and every host call throwing in
// turn, with the command reached through the linked core and through the
// loaded library: the host hears -122, its graphics state is balanced and
// back as it was, the operand is where the failure left it, nothing the
// command made is still alive, and the next run is the same as a clean one.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "hosts/recording_host.h"
#include "plugin/command.h"
#include "tests/plugin/loaded_plugin.h"
#include "tests/support/allocation_count.h"
#include "tests/support/glyph_path.h"
#include "tests/support/uncounted_host.h"

namespace {

struct CScenario {
  const char* szName;
  const char* szParams;
};

// One kind of run each: the gradient's bands with an outline and a colour
// list that outgrows its first storage, vertical bands, a solid fill, no
// painting, and a rejected string.
const CScenario aScenarios[] = {
    {"GradientWithOutline", "12 6;0 0 1;0.5;(1 0 0;0 1 0;0 0 1;1 1 0;)h;ChevronUp;0.5 0.3"},
    {"VerticalGradient", "8 6;;(1 0 0;0 0 1;)v;Stop;0.25 0.4"},
    {"SolidFill", "30 10;;(0.2 0.4 0.8;);FadeUp;0.3"},
    {"NoPainting", "100 50;;();"},
    {"Rejected", "100 50;;(1 0 0;0 0 1"},
};

void PrintTo(const CScenario& scenario, std::ostream* out) { *out << '"' << scenario.szParams << '"'; }

size_t CountCalls(const CRecordingHost& host, const std::string& name) {
  const std::vector<std::string> names = host.CallNames();
  return size_t(std::count(names.begin(), names.end(), name));
}

class Faults : public ::testing::TestWithParam<std::tuple<EReach, CScenario>> {
protected:
  void SetUp() override {
    m_pfnEntry = EntryFor(std::get<0>(GetParam()));
    ASSERT_NE(m_pfnEntry, nullptr);
    CRecordingHost host;
    Prepare(host);
    m_Initial = host.m_State;
    CAllocationCount count;
    m_nCleanResult = Run(host);
    m_nAllocations = count.Made();
    m_CleanCalls = host.CallTexts();
    ASSERT_TRUE(host.m_Problems.empty()) << host.LogText();
  }

  const char* Params() const { return std::get<1>(GetParam()).szParams; }

  void Prepare(CRecordingHost& host) const {
    host.SetPath(GlyphPath(2 * nGlyphElements));
    host.SetCurrentPoint(10, 200);
    host.PushOperand(Params());
  }

  // Through a record that pauses the count inside host calls, so that only
  // the command's own allocations count and fail.
  int Run(CRecordingHost& host) const {
    CUncountedHost shield(host.Record());
    return m_pfnEntry(shield.Record());
  }

  // The same host, set back to where the first run found it, runs the
  // command again without faults.
  void ExpectCleanRunAfter(CRecordingHost& host) const {
    host.m_State = m_Initial;
    host.m_Saved.clear();
    host.m_Operands.Reset({Params()});
    host.ClearLog();
    EXPECT_EQ(Run(host), m_nCleanResult);
    EXPECT_EQ(host.CallTexts(), m_CleanCalls) << "the run after the fault differs from a clean one";
  }

  PLUGINENTRY m_pfnEntry = nullptr;
  CHostState m_Initial;
  int m_nCleanResult = 0;
  size_t m_nAllocations = 0;
  std::vector<std::string> m_CleanCalls;
};

TEST_P(Faults, EachAllocationFailingInTurnGivesTheExceptionCodeAndLeavesNothingBehind) {
  ASSERT_GT(m_nAllocations, 0u) << "no allocation of the command reached this program's operator new";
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

TEST_P(Faults, EachHostCallThrowingInTurnGivesTheExceptionCodeWithEverySaveRestored) {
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

INSTANTIATE_TEST_SUITE_P(, Faults,
                         ::testing::Combine(::testing::Values(EReach::Linked, EReach::Loaded),
                                            ::testing::ValuesIn(aScenarios)),
                         [](const ::testing::TestParamInfo<Faults::ParamType>& info) {
                           return ::testing::PrintToString(std::get<0>(info.param)) + "_" +
                                  std::get<1>(info.param).szName;
                         });

// The same unwinding named where it matters most: a host operation that
// throws from inside each kind of save the command makes, found by the
// operation's name rather than by its place in the run.
class FaultsByName : public ::testing::TestWithParam<EReach> {};

TEST_P(FaultsByName, HostOperationThatThrowsInsideASaveUnwindsIt) {
  const PLUGINENTRY pfnEntry = EntryFor(GetParam());
  ASSERT_NE(pfnEntry, nullptr);
  // A gradient of two bands of six strips each, a named effect and an
  // outline: every kind of save the command makes.
  const char* const szFullRun = "12 4;0 0 1;2;(1 0 0;0 1 0;0 0 1;)h;SlantUp;0.5";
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
  const auto prepare = [](CRecordingHost& host, const char* params) {
    host.ClearLog();
    host.m_Operands.Reset({params});
    host.SetPath(GlyphPath(nGlyphElements));
    host.SetCurrentPoint(10, 200);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " #" + std::to_string(c.nth) + " in " + c.params);
    // The calls of the same run on a host that has seen nothing before; one
    // recording host serves the calls at a time.
    std::vector<std::string> clean;
    {
      CRecordingHost fresh;
      prepare(fresh, c.params);
      EXPECT_EQ(pfnEntry(fresh.Record()), nResultOK) << fresh.LogText();
      clean = fresh.CallTexts();
    }
    CRecordingHost host;
    prepare(host, c.params);
    const CHostState before = host.m_State;
    host.ThrowOn(c.name, c.nth);
    EXPECT_EQ(pfnEntry(host.Record()), nResultException) << host.LogText();
    ASSERT_FALSE(host.Calls().empty());
    EXPECT_EQ(host.Calls().back().name, "GRestore") << "the run did not unwind\n" << host.LogText();
    EXPECT_TRUE(host.m_Problems.empty()) << host.LogText();
    EXPECT_TRUE(host.m_Saved.empty() && host.m_State == before)
        << "the host's graphics state is not back as it was\n" << host.LogText();

    // The next run on the same host is as good as a first one.
    host.ThrowOn("", 0);
    prepare(host, c.params);
    EXPECT_EQ(pfnEntry(host.Record()), nResultOK) << host.LogText();
    EXPECT_EQ(host.CallTexts(), clean) << "the run after the fault differs from a clean one";
  }
}

INSTANTIATE_TEST_SUITE_P(, FaultsByName, ::testing::Values(EReach::Linked, EReach::Loaded),
                         ::testing::PrintToStringParamName());

}  // namespace

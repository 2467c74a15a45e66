#ifndef PATHTEST_TESTS_PLUGIN_COMMAND_FIXTURE_H
#define PATHTEST_TESTS_PLUGIN_COMMAND_FIXTURE_H

// Runs the command on the recording host, reached through the linked core or
// through the loaded library (the test's parameter).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/plugin/loaded_plugin.h"
#include "tests/support/host_fixture.h"

// The host's path before every run: a 10 x 5 rectangle at the origin.
std::vector<HOSTPATH> SourcePath();

// Gives the host the source path, the current point and the parameter
// string as its one operand.
void PrepareRun(CRecordingHost& host, const std::string& params, double x = 10, double y = 200);

// The calls made after the operand was popped: the graphics part of a run.
std::vector<std::string> GraphicsCalls(const CRecordingHost& host);

// The texts of a run's calls, with the first difference and its neighbours
// in the failure message.
::testing::AssertionResult SameCalls(const std::vector<std::string>& actual,
                                     const std::vector<std::string>& expected);

class CommandTest : public HostTest, public ::testing::WithParamInterface<EReach> {
protected:
  void SetUp() override {
    m_pfnEntry = EntryFor(GetParam());
    ASSERT_NE(m_pfnEntry, nullptr);
  }

  // Sets the host up for a run and notes its state.
  void Prepare(const std::string& params, double x = 10, double y = 200) {
    PrepareRun(host, params, x, y);
    m_Before = host.m_State;
  }
  int Enter() { return m_pfnEntry(m_pRecord); }
  int Run(const std::string& params, double x = 10, double y = 200) {
    Prepare(params, x, y);
    return Enter();
  }

  // The host's path, clip, colour, width and current point are those it had
  // before the run, with nothing left saved.
  void ExpectHostStateKept() const {
    EXPECT_TRUE(host.m_State == m_Before) << "the host's graphics state changed";
    EXPECT_TRUE(host.m_Saved.empty()) << host.m_Saved.size() << " GSave(s) left unmatched";
  }

  PLUGINENTRY m_pfnEntry = nullptr;
  // The record the command is given.
  HOST* m_pRecord = pHOST;
  CHostState m_Before;
};

#define PATHTEST_BOTH_REACHES(suite) \
  INSTANTIATE_TEST_SUITE_P(, suite, ::testing::Values(EReach::Linked, EReach::Loaded), \
                           ::testing::PrintToStringParamName())

#endif

/*
 * Drives the recording host through the HOST pointer from Record() and then reads what the calls
 * left in the host object: its drawing state, log, operands and list of problems. Each test makes
 * its own host, so nothing carries over between tests.
 */
#include <gtest/gtest.h>

#include <limits>

#include "hosts/recording_host.h"
#include "tests/support/operand_checks.h"

TEST(RecordingHost, GRestoreBringsBackPathClipColourAndWidth) {
  CRecordingHost host;
  HOST* h = host.Record();
  h->MoveTo(1, 2);
  h->LineTo(3, 4);
  // The copy is taken after the path is built and before GSave, so it holds the two path elements
  // that Fill later removes.
  const CHostState before = host.m_State;
  h->GSave();
  h->Clip();
  h->SetRGBColor(1, 0, 0);
  h->SetLineWidth(5);
  h->Fill();
  EXPECT_TRUE(host.m_State.path.empty()) << "Fill consumes the path";
  EXPECT_EQ(host.m_State.clip.size(), 1u);
  h->GRestore();
  EXPECT_TRUE(host.m_State == before) << host.LogText();
  EXPECT_TRUE(host.m_Problems.empty());
}

TEST(RecordingHost, LogsEveryCallWithItsArguments) {
  CRecordingHost host;
  HOST* h = host.Record();
  h->NewPath();
  h->MoveTo(100, 195);
  h->CurveTo(1, 2, 3, 4, 5.5, -6);
  h->SetRGBColor(1.0 / 3, 0, 0);
  EXPECT_EQ(host.CallTexts(), (std::vector<std::string>{
                                  "NewPath()", "MoveTo(100, 195)", "CurveTo(1, 2, 3, 4, 5.5, -6)",
                                  "SetRGBColor(0.3333333333333333, 0, 0)"}));
  // One CurveTo leaves three elements, '1' and '2' for the control points and 'c' for the end,
  // while NewPath leaves none.
  std::string path;
  for (const HOSTPATH& e : host.m_State.path) path += e.cmd;
  EXPECT_EQ(path, "m12c");
}

// A host reused for a second run must not report the first run's values.
TEST(RecordingHost, ClearingTheLogForgetsANonFiniteValue) {
  CRecordingHost host;
  HOST* h = host.Record();
  h->LineTo(std::numeric_limits<double>::quiet_NaN(), 0);
  // Without this check the test would also pass for a flag that is never set at all.
  ASSERT_TRUE(host.m_bNonFinite);
  host.ClearLog();
  h->LineTo(1, 2);
  EXPECT_FALSE(host.m_bNonFinite) << "the NaN before ClearLog is still reported";
}

TEST(RecordingHost, OperandsGoThroughHandles) {
  CRecordingHost host;
  HOST* h = host.Record();
  host.PushOperand("bottom");
  host.PushOperand("top");
  ExpectOperandsGoThroughHandles(h, [&] { return host.m_Operands.Texts(); });
  HOSTHANDLE handle = 0;
  host.m_nGetOperandResult = 7;
  EXPECT_EQ(h->GetOperand(0, &handle), 7) << "a chosen GetOperand code";
}

TEST(RecordingHost, UnlistedSlotsTrapAndSayWhich) {
  CRecordingHost host;
  // The host is read as a plain array of function pointers, so the number in the message is the
  // slot's position counted from 0.
  reinterpret_cast<HOSTPROC*>(host.Record())[12]();
  ASSERT_EQ(host.m_Problems.size(), 1u);
  EXPECT_EQ(host.m_Problems[0], "unexpected slot 12");
}

TEST(RecordingHost, ThrowsAtTheChosenCall) {
  CRecordingHost host;
  HOST* h = host.Record();
  // The count starts at 1 and concerns the named call: the first Fill passes and the second
  // throws.
  host.ThrowOn("Fill", 2);
  h->Fill();
  EXPECT_THROW(h->Fill(), CHostFault);
  EXPECT_EQ(host.CallNames().size(), 2u) << "the faulting call is still logged";
}

TEST(RecordingHost, UnmatchedGRestoreIsAProblem) {
  CRecordingHost host;
  host.Record()->GRestore();
  EXPECT_EQ(host.m_Problems, std::vector<std::string>{"GRestore without GSave"});
}

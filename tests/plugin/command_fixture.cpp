/*
 * Builds the input of a run and reads back what the host recorded. PrepareRun goes before the run;
 * after it, GraphicsCalls drops the calls up to the pop and SameCalls compares the rest with an
 * expected list.
 */
#include "tests/plugin/command_fixture.h"

#include <algorithm>

std::vector<HOSTPATH> SourcePath() {
  return {MakeElement('m', 0, 0), MakeElement('l', 10, 0), MakeElement('l', 10, 5),
          MakeElement('h')};
}

void PrepareRun(CRecordingHost& host, const std::string& params, double x, double y) {
  host.ClearLog();
  host.m_Operands.Reset({params});
  host.SetPath(SourcePath());
  host.SetCurrentPoint(x, y);
}

std::vector<std::string> GraphicsCalls(const CRecordingHost& host) {
  const std::vector<std::string> names = host.CallNames();
  const auto popped = std::find(names.begin(), names.end(), "PopOperands");
  const std::vector<std::string> texts = host.CallTexts();
  // A log without a pop gives an empty list too, so an empty result alone does not show that the
  // operand was taken.
  if (popped == names.end()) return {};
  return {texts.begin() + (popped - names.begin()) + 1, texts.end()};
}

::testing::AssertionResult SameCalls(const std::vector<std::string>& actual,
                                     const std::vector<std::string>& expected) {
  const size_t nCommon = std::min(actual.size(), expected.size());
  size_t i = 0;
  while (i < nCommon && actual[i] == expected[i]) ++i;
  if (i == nCommon && actual.size() == expected.size()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult result = ::testing::AssertionFailure();
  result << actual.size() << " calls, expected " << expected.size() << "; first difference at call "
         << i << ":\n";
  // Shows calls i - 2 to i + 2: 3 to 7 for i = 5, but 0 to 3 for i = 1. The test on i keeps the
  // unsigned subtraction from wrapping.
  const size_t nFrom = i < 2 ? 0 : i - 2;
  for (size_t k = nFrom; k < i + 3; ++k) {
    result << "  " << k << ": got " << (k < actual.size() ? actual[k] : "(none)")
           << ", expected " << (k < expected.size() ? expected[k] : "(none)") << "\n";
  }
  return result;
}

// What the studio's server does around a run, for the page that runs the
// plug-in in WebAssembly: the diagnosis of a parameter string, with the same
// reader and the same words as the server's, handed to JavaScript as a
// record of numbers and UTF-8 texts.

#include <cstdint>
#include <string>

#include "explain/diagnosis.h"
#include "explain/messages.h"

namespace {

struct CText {
  const char* pBytes;
  std::int32_t nBytes;
};

// Read by the page at fixed offsets: 4-byte fields, texts as address and
// length.
struct CWebDiagnosis {
  std::int32_t bRejected;  // the reader stops at an item; else the string reads well
  std::int32_t nItem;
  std::int32_t nAt;        // byte offset of the caret
  CText expected;
  CText message;           // for a string that reads well: why a run of it was rejected, if one was
  CText warning;           // the effect name that is none, or empty
};

CText Text(const std::string& s) { return {s.data(), std::int32_t(s.size())}; }

}  // namespace

extern "C" const CWebDiagnosis* Diagnose(const char* pParams, int nLength) {
  static CWebDiagnosis result;
  static std::string expected, message, warning;
  const std::string params(pParams, std::size_t(nLength > 0 ? nLength : 0));
  const std::optional<CDiagnosis> diagnosis = DiagnoseParameters(params);
  result = CWebDiagnosis{};
  expected.clear();
  if (diagnosis) {
    result.bRejected = 1;
    result.nItem = diagnosis->nItem;
    result.nAt = std::int32_t(diagnosis->nAt);
    expected = diagnosis->sExpected;
    message = diagnosis->sMessage;
  } else {
    message = OverflowText();
  }
  warning = EffectNameWarning(params).value_or("");
  result.expected = Text(expected);
  result.message = Text(message);
  result.warning = Text(warning);
  return &result;
}

// What the studio's server does around a run, for the page that runs the
// plug-in in WebAssembly: the diagnosis of a parameter string, with the same
// reader and the same words as the server's, handed to JavaScript as a
// record of numbers and UTF-8 texts; and the outlines split into pieces,
// uniformly or where the bend of a parameter string needs them.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hosts/subdivide.h"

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

namespace {

std::vector<HOSTPATH> PathOf(const HOSTPATH* elements, int count) {
  return std::vector<HOSTPATH>(elements, elements + (count > 0 ? count : 0));
}

// The elements in a block the caller frees, their count in *pieces.
HOSTPATH* Handed(const std::vector<HOSTPATH>& split, int* pieces) {
  auto* out = static_cast<HOSTPATH*>(std::malloc(split.size() * sizeof(HOSTPATH) + 1));
  if (!split.empty()) std::memcpy(out, split.data(), split.size() * sizeof(HOSTPATH));
  *pieces = int(split.size());
  return out;
}

}  // namespace

// The elements split into pieces at most maxLength long.
extern "C" HOSTPATH* Subdivide(const HOSTPATH* elements, int count, double maxLength, int* pieces) {
  return Handed(SubdividePath(PathOf(elements, count), maxLength), pieces);
}

// The elements split where the bend the parameter string asks for takes a
// piece further than flatness from it (SplitPath's adaptive split), with in
// *strayed how far the pieces stray where a segment needed more than it may
// have (0: nowhere); null past maxPieces elements (0: no bound).
extern "C" HOSTPATH* FollowBend(const HOSTPATH* elements, int count, const char* pParams, int nLength,
                                double flatness, double maxPieces, int* pieces, double* strayed) {
  const CSplitPath split = SplitPath(PathOf(elements, count), {ESubdivision::adaptive, flatness},
                                     std::string(pParams, std::size_t(nLength > 0 ? nLength : 0)), maxPieces);
  *strayed = split.dCapped;
  *pieces = 0;
  return split.bTooMany ? nullptr : Handed(split.path, pieces);
}

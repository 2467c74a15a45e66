// The command on a host that misbehaves as real hosts do: counts that
// disagree with what it then hands over, outputs left unwritten, a current
// point that is NaN or huge, errors of any type raised from any call, and
// the command run again from inside GetPath or before any call. The input is
// decoded as: the string's row, the current point, the path (rows of glyphs,
// behind a move to exactly the current point or not), each count's answer,
// GetOperand's code, the unwritten outputs, up to three raised errors, and
// the nested run.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

#include "fuzz/command_check.h"
#include "tests/support/glyph_path.h"
#include "fuzz/inputs.h"
#include "hosts/recording_host.h"

namespace {

// Enough calls to reach past every fill and outline of a table row's
// painting on the longest path decoded here.
constexpr std::size_t nMaxCall = 400;
constexpr std::size_t nMaxElements = 3 * nGlyphElements;

class CDecoder {
public:
  CDecoder(const uint8_t* data, size_t size) : m_Data(data, size) {}

  const CParamsRow& Row() { return aParams[m_Data.ConsumeIntegralInRange<size_t>(0, nParamsRows - 1)]; }

  // Mostly ordinary; NaN, the infinities and the largest doubles otherwise.
  double Coordinate() {
    if (m_Data.ConsumeIntegralInRange<int>(0, 3) == 3) return aSpecial[m_Data.ConsumeIntegralInRange<size_t>(0, nSpecial - 1)];
    return m_Data.ConsumeIntegralInRange<int>(-2000, 2000) / 4.0;
  }

  std::vector<HOSTPATH> Path(double x, double y) {
    std::vector<HOSTPATH> path;
    if (m_Data.ConsumeBool()) path.push_back(MakeElement('m', x, y));
    const std::vector<HOSTPATH> glyphs = GlyphPath(m_Data.ConsumeIntegralInRange<size_t>(0, nMaxElements));
    path.insert(path.end(), glyphs.begin(), glyphs.end());
    return path;
  }

  // Honest half the time; otherwise nothing written, or the count off by up
  // to the given amounts.
  CHostAnswer Answer(int nBelow, int nAbove) {
    CHostAnswer answer;
    switch (m_Data.ConsumeIntegralInRange<int>(0, 3)) {
      case 2:
        answer.eKind = CHostAnswer::Nothing;
        break;
      case 3:
        answer.eKind = CHostAnswer::Off;
        answer.nOff = m_Data.ConsumeIntegralInRange<int>(-nBelow, nAbove);
        break;
      default:
        break;
    }
    return answer;
  }

  int Code() { return m_Data.ConsumeIntegralInRange<int>(0, 7) == 7 ? m_Data.ConsumeIntegral<int>() : 0; }

  std::vector<CHostThrow> Throws() {
    std::vector<CHostThrow> throws(m_Data.ConsumeIntegralInRange<size_t>(0, 3));
    for (CHostThrow& t : throws) {
      t.nCall = m_Data.ConsumeIntegralInRange<size_t>(1, nMaxCall);
      t.nKind = m_Data.ConsumeIntegralInRange<int>(0, nThrowKinds - 1);
    }
    return throws;
  }

  FuzzedDataProvider& Data() { return m_Data; }

private:
  FuzzedDataProvider m_Data;
};

CCommandInput FromRow(const CParamsRow& row) {
  CCommandInput input;
  input.params = row.szParams;
  input.nMaxColours = row.nColours;
  input.bLogging = true;
  return input;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CDecoder decoder(data, size);
  FuzzedDataProvider& fuzzed = decoder.Data();
  CCommandInput input = FromRow(decoder.Row());
  input.x = decoder.Coordinate();
  input.y = decoder.Coordinate();
  input.bOrdinary = IsOrdinary(input.x) && IsOrdinary(input.y);
  input.path = decoder.Path(input.x, input.y);

  CHostMisbehaviour& host = input.host;
  host.operandCount = decoder.Answer(3, 3);
  host.stringLength = decoder.Answer(int(input.params.size()) + 2, 64);
  host.pathLength = decoder.Answer(int(input.path.size()) + 2, 64);
  host.nGetOperandCode = decoder.Code();
  host.bHandleUnwritten = fuzzed.ConsumeIntegralInRange<int>(0, 3) == 3;
  host.bStringUnwritten = fuzzed.ConsumeIntegralInRange<int>(0, 7) == 7;
  host.bPointUnwritten = fuzzed.ConsumeIntegralInRange<int>(0, 7) == 7;
  host.throws = decoder.Throws();

  // The nested run: on an honest host, with a path behind a move to exactly
  // its own current point, which a run that mixed the two up would count.
  switch (fuzzed.ConsumeIntegralInRange<int>(0, 3)) {
    case 1:
      host.bNestInGetPath = true;
      break;
    case 2:
      host.nNestAtCall = fuzzed.ConsumeIntegralInRange<size_t>(1, nMaxCall);
      break;
    default:
      break;
  }
  if (host.bNestInGetPath || host.nNestAtCall != 0) {
    CCommandInput nested = FromRow(decoder.Row());
    nested.x = fuzzed.ConsumeIntegralInRange<int>(-500, 500);
    nested.y = fuzzed.ConsumeIntegralInRange<int>(-500, 500);
    nested.bOrdinary = true;
    nested.path = GlyphPath(nGlyphElements);
    nested.path.insert(nested.path.begin(), MakeElement('m', nested.x, nested.y));
    host.nested = [nested] { RunAndCheck(nested); };
  }
  RunAndCheck(input);
  return 0;
}

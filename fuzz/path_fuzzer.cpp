// Any path the host may hold, with any current point, through the whole
// command with one of a table of parameter strings. The input is decoded as:
// the string's row, the current point, then elements, each a command letter
// (one of the six, any byte at all, or a run repeating the next element) and
// two coordinates (small multiples of a quarter, a special value, any eight
// bytes, or exactly the current point's). Where the processor maps four
// points at once, the path is also bent through one effect (chosen by the
// input's length) mapped two and four at a time, and the two must make the
// same calls bit for bit.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz/command_check.h"
#include "fuzz/inputs.h"
#include "effects/effect.h"
#include "effects/factory.h"
#include "hosts/recording_host.h"
#include "render/twist.h"

namespace {

// The most elements one input makes, so that a run stays quick.
constexpr std::size_t nMaxElements = 1 << 14;

class CDecoder {
public:
  CDecoder(const uint8_t* data, size_t size) : m_Data(data, size) {}

  double Coordinate(double current) {
    switch (m_Data.ConsumeIntegralInRange<int>(0, 7)) {
      case 5:
        return Special();
      case 6: {
        double value = 0;
        const std::vector<uint8_t> bytes = m_Data.ConsumeBytes<uint8_t>(sizeof value);
        if (!bytes.empty()) std::memcpy(&value, bytes.data(), bytes.size());
        return Note(value);
      }
      case 7:
        return Note(current);
      default:
        return m_Data.ConsumeIntegralInRange<int>(-2000, 2000) / 4.0;
    }
  }

  double Special() { return Note(aSpecial[m_Data.ConsumeIntegralInRange<size_t>(0, nSpecial - 1)]); }

  char Command(int& repeat) {
    static const char szLetters[] = "ml12ch";
    repeat = 1;
    int kind = m_Data.ConsumeIntegralInRange<int>(0, 7);
    if (kind == 7) {
      repeat = m_Data.ConsumeIntegralInRange<int>(2, 256);
      kind = m_Data.ConsumeIntegralInRange<int>(0, 6);
    }
    return kind < 6 ? szLetters[kind] : char(m_Data.ConsumeIntegral<uint8_t>());
  }

  bool More() { return m_Data.remaining_bytes() > 0; }
  FuzzedDataProvider& Data() { return m_Data; }
  bool Ordinary() const { return m_bOrdinary; }

private:
  double Note(double value) {
    if (!IsOrdinary(value)) m_bOrdinary = false;
    return value;
  }

  FuzzedDataProvider m_Data;
  bool m_bOrdinary = true;
};

const char* const aEffects[] = {"SlantUp",    "SlantDown",    "CascadeUp", "CascadeDown", "ChevronUp",
                                "ChevronDown", "TriangleUp", "TriangleDown", "Stop",      "FadeUp",
                                "FadeDown",   "FadeRight",  "FadeLeft",     ""};

std::vector<CHostCall> Bend(const CCommandInput& input, const char* name, int nLanes) {
  std::unique_ptr<CEffect> effect(CEffectFactory().GetEffect(name));
  effect->SetSize(700, 90);
  char token[] = "0.3 0.6";
  effect->ReadFrom(token);
  CRecordingHost host;
  host.SetPath(input.path);
  host.SetCurrentPoint(input.x, input.y);
  TwistPathIn(host.Record(), *effect, nLanes);
  return host.Calls();
}

void CheckLaneWidths(const CCommandInput& input, std::size_t size) {
  if (LaneWidth() < 4) return;
  const char* const name = aEffects[size % (sizeof aEffects / sizeof *aEffects)];
  const std::vector<CHostCall> two = Bend(input, name, 2);
  const std::vector<CHostCall> four = Bend(input, name, 4);
  // The same bits, or NaN both: which NaN an operation hands on is no part
  // of what the distortion promises.
  const auto same = [](double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
  };
  bool bSame = two.size() == four.size();
  for (std::size_t i = 0; bSame && i < two.size(); ++i) {
    bSame = two[i].name == four[i].name && two[i].args.size() == four[i].args.size();
    for (std::size_t j = 0; bSame && j < two[i].args.size(); ++j) bSame = same(two[i].args[j], four[i].args[j]);
  }
  if (bSame) return;
  std::fprintf(stderr, "\"%s\" bent %zu elements differently in two and in four lanes\n", name, input.path.size());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CDecoder decoder(data, size);
  const CParamsRow& row = aParams[decoder.Data().ConsumeIntegralInRange<size_t>(0, nParamsRows - 1)];
  CCommandInput input;
  input.params = row.szParams;
  input.nMaxColours = row.nColours;
  input.bLogging = true;
  input.x = decoder.Coordinate(0);
  input.y = decoder.Coordinate(0);
  while (decoder.More() && input.path.size() < nMaxElements) {
    int repeat = 1;
    const char cmd = decoder.Command(repeat);
    const double x = decoder.Coordinate(input.x);
    const double y = decoder.Coordinate(input.y);
    for (int i = 0; i < repeat && input.path.size() < nMaxElements; ++i)
      input.path.push_back(MakeElement(cmd, x, y));
  }
  input.bOrdinary = decoder.Ordinary();
  RunAndCheck(input);
  CheckLaneWidths(input, size);
  return 0;
}

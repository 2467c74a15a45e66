// Any path the host may hold, with any current point, through the whole
// command with one of a table of parameter strings. The input is decoded as:
// the string's row, the current point, then elements, each a command letter
// (one of the six, any byte at all, or a run repeating the next element) and
// two coordinates (small multiples of a quarter, a special value, any eight
// bytes, or exactly the current point's). The path is also bent through one
// effect (a row of the factory, or the identity, chosen by the input's
// length) by its inline mapping in lanes and through its virtual calls one
// point at a time, and the two must make the same calls bit for bit.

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
#include "tests/support/forwarding_effect.h"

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

std::vector<CHostCall> Bend(const CCommandInput& input, CEffect& effect) {
  CRecordingHost host;
  host.SetPath(input.path);
  host.SetCurrentPoint(input.x, input.y);
  TwistPath(host.Record(), effect);
  return host.Calls();
}

void CheckAgainstVirtualCalls(const CCommandInput& input, std::size_t size) {
  CEffectFactory factory;
  const std::size_t row = size % (CEffectFactory::nEffects + 1);
  const char* const name = row < CEffectFactory::nEffects ? factory.m_aEffects[row].m_Key : "";
  const auto make = [&] {
    std::unique_ptr<CEffect> effect(factory.GetEffect(name));
    effect->SetSize(700, 90);
    char token[] = "0.3 0.6";
    effect->ReadFrom(token);
    return effect;
  };
  const std::unique_ptr<CEffect> effect = make();
  const std::unique_ptr<CEffect> inner = make();
  CForwardingEffect forwarding(*inner);
  const std::vector<CHostCall> lanes = Bend(input, *effect);
  const std::vector<CHostCall> one = Bend(input, forwarding);
  // The same bits, or NaN both: which NaN an operation hands on is no part
  // of what the distortion promises.
  const auto same = [](double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
  };
  bool bSame = lanes.size() == one.size();
  for (std::size_t i = 0; bSame && i < lanes.size(); ++i) {
    bSame = lanes[i].name == one[i].name && lanes[i].args.size() == one[i].args.size();
    for (std::size_t j = 0; bSame && j < lanes[i].args.size(); ++j) bSame = same(lanes[i].args[j], one[i].args[j]);
  }
  if (bSame) return;
  std::fprintf(stderr, "\"%s\" bent %zu elements differently in lanes and through its virtual calls\n", name,
               input.path.size());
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
  CheckAgainstVirtualCalls(input, size);
  return 0;
}

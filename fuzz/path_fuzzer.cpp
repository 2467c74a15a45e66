// Any path the host may hold, with any current point, through the whole
// command with one of a table of parameter strings. The input is decoded as:
// the string's row, the current point, then elements, each a command letter
// (one of the six, any byte at all, or a run repeating the next element) and
// two coordinates (small multiples of a quarter, a special value, any eight
// bytes, or exactly the current point's).

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/command_check.h"
#include "fuzz/inputs.h"
#include "hosts/recording_host.h"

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
  return 0;
}

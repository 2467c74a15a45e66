// The path distortion per element, beside two floors. The call floor makes
// the same host calls with the bent points already known. The fair floor adds
// what any distortion of a host's path must also do: take a fresh array for
// the host to fill and read it once for the bounds. Three effects: the slant
// (the plainest formula), the chevron (the most divisions) and the identity
// effect, which has no arithmetic of its own.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/realrect.h"
#include "bench/null_host.h"
#include "bench/replay.h"
#include "effects/factory.h"
#include "hosts/recording_host.h"
#include "render/twist.h"
#include "tests/support/glyph_path.h"

namespace {

const double dCurrentX = 10;
const double dCurrentY = 200;

std::unique_ptr<CEffect> MakeEffect(const char* name) {
  CEffectFactory factory;
  std::unique_ptr<CEffect> effect(factory.GetEffect(name));
  effect->SetSize(4000, 100);
  char token[] = "0.5 0.4";
  effect->ReadFrom(token);
  return effect;
}

// The host calls of one real run.
std::vector<CCallImage> CaptureRun(const std::vector<HOSTPATH>& path, const char* name) {
  CRecordingHost recorder;
  recorder.SetPath(path);
  recorder.SetCurrentPoint(dCurrentX, dCurrentY);
  const std::unique_ptr<CEffect> effect = MakeEffect(name);
  TwistPath(recorder.Record(), *effect);
  return Capture(recorder);
}

// The least a bounds pass can do: the counted letters, a move to the current
// point passed over, the strict comparisons of CheckMinMax.
CRealRect Bounds(const HOSTPATH* elements, int count) {
  CRealRect rect = rcEmpty;
  for (int i = 0; i < count; ++i) {
    const HOSTPATH& e = elements[i];
    const bool bCounts = e.cmd == 'l' || e.cmd == '1' || e.cmd == '2' ||
                         (e.cmd == 'm' && !(e.x == dCurrentX && e.y == dCurrentY));
    if (bCounts) CheckMinMax(rect, e.x, e.y);
  }
  return rect;
}

void DistortionSystem(benchmark::State& state, const char* name) {
  const std::vector<HOSTPATH> path = GlyphPath(size_t(state.range(0)));
  CNullHost host;
  host.SetPath(path);
  host.SetCurrentPoint(dCurrentX, dCurrentY);
  const std::unique_ptr<CEffect> effect = MakeEffect(name);
  for (auto _ : state) TwistPath(host.Record(), *effect);
  benchmark::DoNotOptimize(host.Sum());
  state.counters["items"] = double(path.size());
}

void DistortionFloor(benchmark::State& state, const char* name) {
  const std::vector<HOSTPATH> path = GlyphPath(size_t(state.range(0)));
  const std::vector<CCallImage> calls = CaptureRun(path, name);
  CNullHost host;
  host.SetPath(path);
  host.SetCurrentPoint(dCurrentX, dCurrentY);
  std::vector<HOSTPATH> buffer(path.size());
  for (auto _ : state) Replay(host.Record(), calls.data(), calls.data() + calls.size(), buffer.data());
  benchmark::DoNotOptimize(host.Sum());
  state.counters["items"] = double(path.size());
}

void DistortionFairFloor(benchmark::State& state, const char* name) {
  const std::vector<HOSTPATH> path = GlyphPath(size_t(state.range(0)));
  const std::vector<CCallImage> calls = CaptureRun(path, name);
  // PathLength, CurrentPoint and GetPath read the path; the rest emits it.
  const CCallImage* const read = calls.data() + 3;
  const CCallImage* const end = calls.data() + calls.size();
  CNullHost host;
  host.SetPath(path);
  host.SetCurrentPoint(dCurrentX, dCurrentY);
  const int n = int(path.size());
  for (auto _ : state) {
    HOSTPATH* elements = static_cast<HOSTPATH*>(std::calloc(size_t(n), sizeof(HOSTPATH)));
    Replay(host.Record(), calls.data(), read, elements);
    CRealRect bounds = Bounds(elements, n);
    benchmark::DoNotOptimize(bounds);
    Replay(host.Record(), read, end, nullptr);
    std::free(elements);
  }
  benchmark::DoNotOptimize(host.Sum());
  state.counters["items"] = double(path.size());
}

void Sizes(benchmark::internal::Benchmark* b) { b->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000); }

}  // namespace

BENCHMARK_CAPTURE(DistortionSystem, slant, "SlantUp")->Name("SlantUp/system")->Apply(Sizes);
BENCHMARK_CAPTURE(DistortionFloor, slant, "SlantUp")->Name("SlantUp/floor")->Apply(Sizes);
BENCHMARK_CAPTURE(DistortionFairFloor, slant, "SlantUp")->Name("SlantUp/fair")->Apply(Sizes);
BENCHMARK_CAPTURE(DistortionSystem, chevron, "ChevronUp")->Name("ChevronUp/system")->Apply(Sizes);
BENCHMARK_CAPTURE(DistortionFloor, chevron, "ChevronUp")->Name("ChevronUp/floor")->Apply(Sizes);
BENCHMARK_CAPTURE(DistortionFairFloor, chevron, "ChevronUp")->Name("ChevronUp/fair")->Apply(Sizes);
BENCHMARK_CAPTURE(DistortionSystem, plain, "")->Name("Plain/system")->Apply(Sizes);
BENCHMARK_CAPTURE(DistortionFloor, plain, "")->Name("Plain/floor")->Apply(Sizes);
BENCHMARK_CAPTURE(DistortionFairFloor, plain, "")->Name("Plain/fair")->Apply(Sizes);

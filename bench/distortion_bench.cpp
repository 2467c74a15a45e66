// The path distortion per element, beside the same host calls made with the
// bent points already known. The chevron is the measured effect; the
// identity effect, with no arithmetic of its own, shows how much of the gap
// is the mapping and how much the reading, bounds and emitting around it.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/null_host.h"
#include "bench/replay.h"
#include "effects/factory.h"
#include "hosts/recording_host.h"
#include "render/twist.h"
#include "tests/support/glyph_path.h"

namespace {

std::unique_ptr<CEffect> MakeEffect(const char* name) {
  CEffectFactory factory;
  std::unique_ptr<CEffect> effect(factory.GetEffect(name));
  effect->SetSize(4000, 100);
  char token[] = "0.5 0.4";
  effect->ReadFrom(token);
  return effect;
}

void DistortionSystem(benchmark::State& state, const char* name) {
  const std::vector<HOSTPATH> path = GlyphPath(size_t(state.range(0)));
  CNullHost host;
  host.SetPath(path);
  host.SetCurrentPoint(10, 200);
  const std::unique_ptr<CEffect> effect = MakeEffect(name);
  for (auto _ : state) TwistPath(host.Record(), *effect);
  benchmark::DoNotOptimize(host.Sum());
  state.counters["items"] = double(path.size());
}

void DistortionFloor(benchmark::State& state, const char* name) {
  const std::vector<HOSTPATH> path = GlyphPath(size_t(state.range(0)));
  std::vector<CCallImage> calls;
  {
    CRecordingHost recorder;
    recorder.SetPath(path);
    recorder.SetCurrentPoint(10, 200);
    const std::unique_ptr<CEffect> effect = MakeEffect(name);
    TwistPath(recorder.Record(), *effect);
    calls = Capture(recorder);
  }
  CNullHost host;
  host.SetPath(path);
  host.SetCurrentPoint(10, 200);
  std::vector<HOSTPATH> buffer(path.size());
  for (auto _ : state) Replay(host.Record(), calls, buffer.data());
  benchmark::DoNotOptimize(host.Sum());
  state.counters["items"] = double(path.size());
}

}  // namespace

BENCHMARK_CAPTURE(DistortionSystem, chevron, "ChevronUp")
    ->Name("Distortion/system")->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK_CAPTURE(DistortionFloor, chevron, "ChevronUp")
    ->Name("Distortion/floor")->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK_CAPTURE(DistortionSystem, identity, "")->Name("Identity/system")->Arg(1000)->Arg(100000);
BENCHMARK_CAPTURE(DistortionFloor, identity, "")->Name("Identity/floor")->Arg(1000)->Arg(100000);

// The path distortion per element, beside its call floor and its fair floor
// (bench/distortion_runs.h). Three effects: the slant (the plainest
// formula), the chevron (the most divisions) and the identity effect, which
// has no arithmetic of its own.

#include <benchmark/benchmark.h>

#include "bench/distortion_runs.h"

namespace {

void Distortion(benchmark::State& state, const char* name, void (CDistortionRuns::*run)()) {
  CDistortionRuns runs(name, size_t(state.range(0)));
  for (auto _ : state) (runs.*run)();
  benchmark::DoNotOptimize(runs.Sum());
  state.counters["items"] = double(runs.Elements());
}

void Sizes(benchmark::internal::Benchmark* b) { b->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000); }

}  // namespace

BENCHMARK_CAPTURE(Distortion, slant, "SlantUp", &CDistortionRuns::System)->Name("SlantUp/system")->Apply(Sizes);
BENCHMARK_CAPTURE(Distortion, slant, "SlantUp", &CDistortionRuns::Floor)->Name("SlantUp/floor")->Apply(Sizes);
BENCHMARK_CAPTURE(Distortion, slant, "SlantUp", &CDistortionRuns::FairFloor)->Name("SlantUp/fair")->Apply(Sizes);
BENCHMARK_CAPTURE(Distortion, chevron, "ChevronUp", &CDistortionRuns::System)->Name("ChevronUp/system")->Apply(Sizes);
BENCHMARK_CAPTURE(Distortion, chevron, "ChevronUp", &CDistortionRuns::Floor)->Name("ChevronUp/floor")->Apply(Sizes);
BENCHMARK_CAPTURE(Distortion, chevron, "ChevronUp", &CDistortionRuns::FairFloor)
    ->Name("ChevronUp/fair")->Apply(Sizes);
BENCHMARK_CAPTURE(Distortion, plain, "", &CDistortionRuns::System)->Name("Plain/system")->Apply(Sizes);
BENCHMARK_CAPTURE(Distortion, plain, "", &CDistortionRuns::Floor)->Name("Plain/floor")->Apply(Sizes);
BENCHMARK_CAPTURE(Distortion, plain, "", &CDistortionRuns::FairFloor)->Name("Plain/fair")->Apply(Sizes);

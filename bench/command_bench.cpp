// One whole run of the command on a few thousand elements of text, and the
// reading of typical parameter strings on their own.

#include <benchmark/benchmark.h>

#include "bench/null_host.h"
#include "fuzz/glyph_path.h"
#include "input/param.h"
#include "plugin/exports.h"

namespace {

// Three colours in two horizontal bands and an outline, over a box the width
// of the text.
const char kCommand[] = "800 60;0 0 0;0.5;(1 0 0;1 1 0;0 0 1;)h;ChevronUp;0.5 0.4";

void CommandRun(benchmark::State& state) {
  CNullHost host;
  host.SetPath(GlyphPath(3000));
  host.SetCurrentPoint(10, 200);
  host.SetOperand(kCommand);
  FuncInfo* info = nullptr;
  PLUGINENTRY entry = nullptr;
  Names(0, &info, &entry);
  for (auto _ : state) benchmark::DoNotOptimize(entry(host.Record()));
  state.counters["items"] = 1;
}

const char* const kStrings[] = {
    "100 50;;();",
    "120 40;;(0.2 0.4 0.8;);FadeUp;0.3",
    "200 100;0 0 0;2;(1 0 0;1 1 0;0 0 1;)v;SlantUp;0.5",
    "400 80;0.2 0.2 0.2;0.75;(1 0 0;1 0.5 0;1 1 0;0 1 0;0 0 1;0.5 0 1;)h;Stop;0.3 0.25",
};

void ParamsRead(benchmark::State& state) {
  CNullHost host;
  host.SetOperand(kStrings[state.range(0)]);
  for (auto _ : state) {
    CTokenParamStream stream(host.Record());
    stream.Create();
    CFontFXParams params;
    benchmark::DoNotOptimize(params.ReadFrom(stream));
  }
  state.counters["items"] = 1;
  state.SetLabel(kStrings[state.range(0)]);
}

}  // namespace

BENCHMARK(CommandRun)->Name("Command")->Unit(benchmark::kMicrosecond);
BENCHMARK(ParamsRead)->Name("Params")->DenseRange(0, 3);

// One whole run of the command on the outlines of a line of real text, a few
// thousand elements, the reading of typical parameter strings on their own,
// and of long colour lists.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/null_host.h"
#include "hosts/text_path.h"
#include "input/param.h"
#include "plugin/exports.h"

namespace {

// Four lines set in a serif face: a few thousand moves, lines, curves and
// closes, as a host hands over selected text.
const char szText[] =
    "Sphinx of black quartz, judge my vow;\n"
    "pack my box with five dozen liquor jugs.\n"
    "How vexingly quick daft zebras jump!\n"
    "The five boxing wizards jump quickly.";
// Three colours in two horizontal bands and an outline, over a box about the
// size of the text.
const char szCommand[] = "800 200;0 0 0;0.5;(1 0 0;1 1 0;0 0 1;)h;ChevronUp;0.5 0.4";

void CommandRun(benchmark::State& state) {
  CNullHost host;
  const std::vector<HOSTPATH> text = TextPath(szText, "Serif 40", 10, 200);
  host.SetPath(text);
  host.SetCurrentPoint(10, 200);
  host.SetOperand(szCommand);
  FuncInfo* info = nullptr;
  PLUGINENTRY entry = nullptr;
  Names(0, &info, &entry);
  for (auto _ : state) benchmark::DoNotOptimize(entry(host.Record()));
  state.counters["items"] = 1;
  state.counters["elements"] = double(text.size());
}

const char* const aStrings[] = {
    "100 50;;();",
    "120 40;;(0.2 0.4 0.8;);FadeUp;0.3",
    "200 100;0 0 0;2;(1 0 0;1 1 0;0 0 1;)v;SlantUp;0.5",
    "400 80;0.2 0.2 0.2;0.75;(1 0 0;1 0.5 0;1 1 0;0 1 0;0 0 1;0.5 0 1;)h;Stop;0.3 0.25",
};

void ParamsRead(benchmark::State& state) {
  CNullHost host;
  host.SetOperand(aStrings[state.range(0)]);
  for (auto _ : state) {
    CTokenParamStream stream(host.Record());
    stream.Create();
    CFontFXParams params;
    benchmark::DoNotOptimize(params.ReadFrom(stream));
  }
  state.counters["items"] = 1;
  state.SetLabel(aStrings[state.range(0)]);
}

// A list of n colours, the longest a string can bring: reading it must cost
// the same per colour at any length.
void ColoursRead(benchmark::State& state) {
  const long nColours = state.range(0);
  std::string text = "100 50;;(";
  for (long i = 0; i < nColours; ++i) text += "0.25 0.5 0.75;";
  text += ")h;";
  CNullHost host;
  host.SetOperand(text);
  for (auto _ : state) {
    CTokenParamStream stream(host.Record());
    stream.Create();
    CFontFXParams params;
    benchmark::DoNotOptimize(params.ReadFrom(stream));
  }
  state.counters["items"] = double(nColours);
}

}  // namespace

BENCHMARK(CommandRun)->Name("Command")->Unit(benchmark::kMicrosecond);
BENCHMARK(ParamsRead)->Name("Params")->DenseRange(0, 3);
BENCHMARK(ColoursRead)->Name("Colours")->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The studio's render handler, from the request's JSON to the picture's
// bytes, as the page asks for it while a slider moves: one line of text,
// three colours and an outline. The goal is under 10 ms a picture.

#include <benchmark/benchmark.h>

#include "plugin/exports.h"
#include "studio/render_reply.h"

namespace {

PLUGINENTRY Entry() {
  FuncInfo* info = nullptr;
  PLUGINENTRY entry = nullptr;
  Names(0, &info, &entry);
  return entry;
}

void StudioRender(benchmark::State& state, const char* body) {
  const PLUGINENTRY entry = Entry();
  for (auto _ : state) {
    const CReply reply = RenderReply(body, entry);
    if (reply.nStatus != 200) state.SkipWithError(reply.sBody.c_str());
    benchmark::DoNotOptimize(reply.sBody.data());
  }
}

BENCHMARK_CAPTURE(StudioRender, png_three_colours,
                  R"({"params": "300 110;0.12 0.14 0.19;1.5;(0.91 0.25 0.17;0.96 0.77 0;0.18 0.36 0.83;)h;)"
                  R"(ChevronUp;0.6 0.5", "page": [340, 150]})")
    ->Unit(benchmark::kMillisecond);
// An outline 1e12 wide, drawn as wide as the page needs: it once took 204 s
// and 1.2 GB.
BENCHMARK_CAPTURE(StudioRender, png_outline_far_wider_than_the_page,
                  R"({"params": "300 110;0 0 0;1e12;(1 0 0;);SlantUp;0.5", "page": [340, 150]})")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StudioRender, png_plain_no_fill, R"({"params": "300 110;;();", "page": [340, 150]})")
    ->Unit(benchmark::kMillisecond);
// The page the studio's page asks for by default: fitted to the drawing,
// which measures a run first; and a download at three pixels a unit.
BENCHMARK_CAPTURE(StudioRender, png_three_colours_fitted_page,
                  R"({"params": "300 110;0.12 0.14 0.19;1.5;(0.91 0.25 0.17;0.96 0.77 0;0.18 0.36 0.83;)h;)"
                  R"(ChevronUp;0.6 0.5"})")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StudioRender, png_three_colours_scale_3,
                  R"({"params": "300 110;0.12 0.14 0.19;1.5;(0.91 0.25 0.17;0.96 0.77 0;0.18 0.36 0.83;)h;)"
                  R"(ChevronUp;0.6 0.5", "scale": 3})")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StudioRender, svg_three_colours,
                  R"({"params": "300 110;0.12 0.14 0.19;1.5;(0.91 0.25 0.17;0.96 0.77 0;0.18 0.36 0.83;)h;)"
                  R"(ChevronUp;0.6 0.5", "page": [340, 150], "format": "svg"})")
    ->Unit(benchmark::kMillisecond);

}  // namespace

// The command drawn through the cairo host into the pictures the preview
// writes: a long text under a three-colour gradient as PNG and SVG (goals:
// under 1 s and under 2 s, the SVG at most a few MB), and a box far larger
// than any page (goal: well under a second, whatever the format).

#include <benchmark/benchmark.h>

#include <cairo-svg.h>
#include <cairo.h>

#include <string>
#include <vector>

#include "hosts/cairo_host.h"
#include "hosts/host_record.h"
#include "hosts/text_path.h"
#include "plugin/exports.h"

namespace {

constexpr double dPageWidth = 1840, dPageHeight = 340;

// A thousand characters in ten lines.
std::string LongText() {
  const std::string line = "Sphinx of black quartz, judge my vow; pack my box with five dozen liquor jugs. How vexingly q\n";
  std::string text;
  for (int i = 0; i < 10; ++i) text += line.substr(0, 99) + (i < 9 ? "\n" : "!");
  return text;
}

cairo_status_t Count(void* closure, const unsigned char*, unsigned int length) {
  *static_cast<size_t*>(closure) += length;
  return CAIRO_STATUS_SUCCESS;
}

// One run of the command on a fresh page, written out as the preview writes
// it; the bytes written.
size_t DrawAndWrite(bool bSvg, const std::vector<HOSTPATH>& outlines, const char* parameters) {
  size_t bytes = 0;
  cairo_surface_t* surface = bSvg ? cairo_svg_surface_create_for_stream(Count, &bytes, dPageWidth, dPageHeight)
                                  : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(dPageWidth), int(dPageHeight));
  cairo_t* cr = cairo_create(surface);
  {
    CCairoHost host(cr, dPageHeight);
    std::vector<HOSTPATH> path = outlines;
    path.push_back(MakeElement('m', 20, dPageHeight - 20));
    host.SetPath(path);
    host.PushOperand(parameters);
    FuncInfo* info = nullptr;
    PLUGINENTRY entry = nullptr;
    Names(0, &info, &entry);
    benchmark::DoNotOptimize(entry(host.Record()));
  }
  cairo_destroy(cr);
  if (bSvg) cairo_surface_finish(surface);
  else cairo_surface_write_to_png_stream(surface, Count, &bytes);
  cairo_surface_destroy(surface);
  return bytes;
}

void Render(benchmark::State& state, bool bSvg, const char* parameters, bool bLongText) {
  const std::vector<HOSTPATH> outlines = TextPath(bLongText ? LongText() : "Envelope", "Sans Bold 24", 20, 320);
  size_t bytes = 0;
  for (auto _ : state) bytes = DrawAndWrite(bSvg, outlines, parameters);
  state.counters["items"] = 1;
  state.counters["file_MB"] = double(bytes) / 1e6;
  state.counters["elements"] = double(outlines.size());
}

const char szLongGradient[] = "1800 300;;(1 0 0;1 1 0;0 0 1;)h;;";
const char szHugeBox[] = "1e15 1e15;;(1 0 0;0 0 1;)h;SlantUp;.5";

}  // namespace

BENCHMARK_CAPTURE(Render, long_text_png, false, szLongGradient, true)->Name("Render/long text/png")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Render, long_text_svg, true, szLongGradient, true)->Name("Render/long text/svg")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Render, huge_box_png, false, szHugeBox, false)->Name("Render/huge box/png")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Render, huge_box_svg, true, szHugeBox, false)->Name("Render/huge box/svg")
    ->Unit(benchmark::kMillisecond);

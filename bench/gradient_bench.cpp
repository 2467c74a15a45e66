// The gradient per strip, beside the strip's nine host calls made with its
// rectangle and colour already known.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/null_host.h"
#include "hosts/recording_host.h"
#include "render/gradient.h"

namespace {

// One argument sets all three components, so the gradient runs from black to white and every
// component changes along it.
const CColor clrFrom(0);
const CColor clrTo(1);

// Edges go left, top, right, bottom with y upward: extent wide and 100 high.
CRealRect Area(double extent) { return CRealRect(0, 100, extent, 0); }

// What the floor must know in advance to repeat a strip's calls without computing anything.
struct CStripImage {
  double left, top, right, bottom;
  double red, green, blue;
};

// The strips one band painted, from the log of a recording host: each is a
// MoveTo to its top-left corner, four LineTo, ClosePath and its colour.
std::vector<CStripImage> CaptureStrips(double extent) {
  CRecordingHost recorder;
  CHorzGradientRect strips(Area(extent), 1);
  GradientFill(recorder.Record(), strips, clrFrom, clrTo);
  std::vector<CStripImage> images;
  CStripImage image{};
  int nLine = 0;
  for (const CHostCall& call : recorder.Calls()) {
    if (call.name == "MoveTo") {
      image.left = call.args[0];
      image.top = call.args[1];
      nLine = 0;
    } else if (call.name == "LineTo" && ++nLine == 2) {
      image.right = call.args[0];
      image.bottom = call.args[1];
    } else if (call.name == "SetRGBColor") {
      image.red = call.args[0];
      image.green = call.args[1];
      image.blue = call.args[2];
      // The colour comes after the outline, so at this call the image is complete.
      images.push_back(image);
    }
  }
  return images;
}

// The number of strips the system's time is divided by: one per unit of extent until nMaxStrips
// caps it, after which a wider area only makes the strips wider.
double StripCount(double extent) { return extent < nMaxStrips ? extent : nMaxStrips; }

void GradientSystem(benchmark::State& state) {
  const double extent = double(state.range(0));
  CNullHost host;
  for (auto _ : state) {
    // Built inside the loop, so the cost of setting up the strips is part of the measured time.
    CHorzGradientRect strips(Area(extent), 1);
    GradientFill(host.Record(), strips, clrFrom, clrTo);
  }
  benchmark::DoNotOptimize(host.Sum());
  state.counters["items"] = StripCount(extent);
}

void GradientFloor(benchmark::State& state) {
  const double extent = double(state.range(0));
  // Captured before the loop, so that recording is not timed.
  const std::vector<CStripImage> images = CaptureStrips(extent);
  CNullHost host;
  HOST* pHOST = host.Record();
  for (auto _ : state) {
    // Saving, clipping and restoring happen once per fill, as an overhead shared by all the
    // strips.
    pHOST->GSave();
    pHOST->Clip();
    for (const CStripImage& s : images) {
      pHOST->NewPath();
      pHOST->MoveTo(s.left, s.top);
      pHOST->LineTo(s.left, s.bottom);
      pHOST->LineTo(s.right, s.bottom);
      pHOST->LineTo(s.right, s.top);
      pHOST->LineTo(s.left, s.top);
      pHOST->ClosePath();
      pHOST->SetRGBColor(s.red, s.green, s.blue);
      pHOST->Fill();
    }
    pHOST->GRestore();
  }
  benchmark::DoNotOptimize(host.Sum());
  state.counters["items"] = double(images.size());
}

}  // namespace

BENCHMARK(GradientSystem)->Name("Gradient/system")->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(GradientFloor)->Name("Gradient/floor")->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);

// The distortion's three runs (bench/distortion_runs.h) timed without
// Google Benchmark, so that the i386 tree, where that library is not to be
// had, measures the deliverable's own code: for each effect and size the
// fastest of several batches, per element, and the ratios to both floors.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdio>

#include "bench/distortion_runs.h"

namespace {

using CRun = void (CDistortionRuns::*)();

// Nanoseconds per element of one batch: the run repeated until it has taken
// about 20 ms.
double Batch(CDistortionRuns& runs, CRun run) {
  using CClock = std::chrono::steady_clock;
  long nRuns = 0;
  const CClock::time_point start = CClock::now();
  CClock::duration elapsed{};
  do {
    (runs.*run)();
    ++nRuns;
    elapsed = CClock::now() - start;
  } while (elapsed < std::chrono::milliseconds(20));
  const double ns = std::chrono::duration<double, std::nano>(elapsed).count();
  return ns / double(nRuns) / double(runs.Elements());
}

// The fastest of seven batches of each run, the runs taking turns batch by
// batch, so that a slow spell on a shared machine falls on all of them.
template <std::size_t N>
std::array<double, N> Time(CDistortionRuns& runs, const std::array<CRun, N>& aRuns) {
  std::array<double, N> best;
  best.fill(1e300);
  for (int batch = 0; batch < 7; ++batch)
    for (std::size_t i = 0; i < N; ++i) best[i] = std::min(best[i], Batch(runs, aRuns[i]));
  return best;
}

}  // namespace

int main() {
  const char* const aEffects[][2] = {{"SlantUp", "SlantUp"}, {"ChevronUp", "ChevronUp"}, {"Plain", ""}};
  const long aSizes[] = {1000, 10000, 100000, 1000000};
  std::printf("%s distortion, ns per element\n", sizeof(void*) == 4 ? "i386" : "x86-64");
  std::printf("%-10s %8s %8s %8s %8s %7s %7s\n", "effect", "size", "system", "floor", "fair", "/floor", "/fair");
  double sum = 0;
  for (const auto& effect : aEffects)
    for (long size : aSizes) {
      CDistortionRuns runs(effect[1], size_t(size));
      const auto [system, floor, fair] = Time(
          runs, std::array<CRun, 3>{&CDistortionRuns::System, &CDistortionRuns::Floor, &CDistortionRuns::FairFloor});
      sum += runs.Sum();
      std::printf("%-10s %8ld %8.3f %8.3f %8.3f %7.3f %7.3f\n", effect[0], size, system, floor, fair,
                  system / floor, system / fair);
    }
  // The host's sum, so that no run can be left out unseen.
  return sum == 0.5 ? 1 : 0;
}

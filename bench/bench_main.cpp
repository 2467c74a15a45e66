// Runs the benchmarks, then prints each beside its floor with the goals.

#include <benchmark/benchmark.h>

#include <iostream>

#include "bench/floor_table.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CFloorTable table;
  benchmark::RunSpecifiedBenchmarks(&table);
  table.Print(std::cout);
  benchmark::Shutdown();
  return 0;
}

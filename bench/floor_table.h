#ifndef PATHTEST_BENCH_FLOOR_TABLE_H
#define PATHTEST_BENCH_FLOOR_TABLE_H

// A console reporter that also keeps the time per item of every benchmark
// and, at the end, prints each "Name/system/N" beside its "Name/floor/N" (and
// "Name/fair/N" where there is one) with the ratios, and the goals that
// follow: the ratio to a floor at every size, and for some the system's cost
// per item flat from the smallest size to the largest.
//
// Every benchmark sets the counter "items": the elements, strips or runs of
// one iteration. Of several repetitions the fastest counts.

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>
#include <utility>

class CFloorTable : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override;
  // Prints the table and the goals; false when a goal is missed.
  bool Print(std::ostream& out) const;

private:
  // Nanoseconds per item, by (name, size).
  std::map<std::pair<std::string, long>, double> m_PerItem;
  double PerItem(const std::string& name, long size) const;
};

#endif

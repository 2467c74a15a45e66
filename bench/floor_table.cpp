/*
 * Keeps the fastest time per item of each benchmark while runs are reported, then sets systems
 * beside their floors and judges the goals. ReportRuns fills the map and Print reads it through
 * PerItem, so the benchmarks must have run before Print has anything to show. A missing entry
 * reads as NaN: the fair column stays blank, and a goal that needs the entry counts as missed,
 * because comparisons with NaN are false.
 */
#include "bench/floor_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace {

struct CGoal {
  const char* szName;
  const char* szFloor;  // "floor" or "fair"
  double dMaxRatio;     // system over that floor, at every size
  bool bFlat;           // the system's cost per item is flat across the sizes too
};

// Every distortion measured against the fair floor, which pays for the same
// fresh array and bounds pass as any distortion must; the gradient against
// its calls.
const CGoal aGoals[] = {
    {"SlantUp", "fair", 1.1, false},
    {"ChevronUp", "fair", 1.1, false},
    {"Plain", "fair", 1.1, false},
    {"Gradient", "floor", 1.05, true},
};

// The system's cost per item may differ by this much between the smallest
// and the largest size.
constexpr double dFlatness = 0.15;

// The format must take exactly one double; text beyond 79 characters is cut off.
std::string Format(const char* format, double value) {
  char text[80];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

void CFloorTable::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    // Aggregates over repetitions, such as a mean, are passed over so that they don't compete with
    // real runs for the minimum; a run that failed has no time worth keeping.
    if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
    const auto items = run.counters.find("items");
    if (items == run.counters.end() || items->second.value <= 0) continue;
    // The adjusted time is in the run's own unit, and the multiplier is that unit's count per
    // second: 2.5 ms gives 2.5 * 1e9 / 1e3 = 2500000 ns.
    const double ns = run.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    // A benchmark without arguments is filed under size 0.
    const long size = run.run_name.args.empty() ? 0 : std::stol(run.run_name.args);
    const auto key = std::make_pair(run.run_name.function_name, size);
    const double perItem = ns / items->second.value;
    const auto found = m_PerItem.find(key);
    m_PerItem[key] = found == m_PerItem.end() ? perItem : std::min(found->second, perItem);
  }
}

double CFloorTable::PerItem(const std::string& name, long size) const {
  const auto found = m_PerItem.find({name, size});
  return found == m_PerItem.end() ? NAN : found->second;
}

bool CFloorTable::Print(std::ostream& out) const {
  std::map<std::string, std::set<long>> sizes;  // by group, of the pairs
  for (const auto& [key, perItem] : m_PerItem) {
    const std::string& name = key.first;
    // Only a name ending in the seven characters of "/system" opens a group: in "Gradient/system"
    // the slash is at 8, and 8 + 7 is the length 15. The set keeps the sizes ascending, which the
    // flatness test relies on for its first and last.
    const auto slash = name.rfind("/system");
    if (slash != std::string::npos && slash + 7 == name.size()) sizes[name.substr(0, slash)].insert(key.second);
  }
  bool bMet = true;
  out << "\n";
  char line[200];
  std::snprintf(line, sizeof line, "%-12s %10s %12s %12s %12s %8s %8s\n", "benchmark", "size", "system",
                "floor", "fair floor", "/floor", "/fair");
  out << line;
  std::snprintf(line, sizeof line, "%-12s %10s %12s %12s %12s\n", "", "", "ns/item", "ns/item", "ns/item");
  out << line;
  for (const auto& [group, groupSizes] : sizes) {
    for (long size : groupSizes) {
      const double system = PerItem(group + "/system", size);
      const double floor = PerItem(group + "/floor", size);
      const double fair = PerItem(group + "/fair", size);
      // The strings from Format live until the end of this whole statement, so their c_str()
      // pointers stay valid during the call.
      std::snprintf(line, sizeof line, "%-12s %10ld %12.3f %12.3f %12s %8.3f %8s\n", group.c_str(), size, system,
                    floor, std::isnan(fair) ? "" : Format("%.3f", fair).c_str(), system / floor,
                    std::isnan(fair) ? "" : Format("%.3f", system / fair).c_str());
      out << line;
    }
  }
  for (const auto& [key, perItem] : m_PerItem) {
    // Names without a slash have no floor to stand beside.
    if (key.first.find('/') != std::string::npos) continue;
    std::snprintf(line, sizeof line, "%-12s %10ld %16.1f ns per run\n", key.first.c_str(), key.second, perItem);
    out << line;
  }
  out << "\ngoals:\n";
  for (const CGoal& goal : aGoals) {
    const auto found = sizes.find(goal.szName);
    // A goal whose system benchmark did not run, for instance because it was filtered out, is
    // skipped and does not count as missed.
    if (found == sizes.end()) continue;
    for (long size : found->second) {
      const double ratio = PerItem(std::string(goal.szName) + "/system", size) /
                           PerItem(std::string(goal.szName) + "/" + goal.szFloor, size);
      const bool bOK = ratio <= goal.dMaxRatio;
      bMet = bMet && bOK;
      std::snprintf(line, sizeof line, "  %-10s at %7ld: ratio to %-5s %.3f, goal %.2f: %s", goal.szName, size,
                    goal.szFloor, ratio, goal.dMaxRatio, bOK ? "met" : "missed");
      out << line;
      // The excess is relative to the goal, not to the floor: a ratio of 1.21 against 1.1 misses
      // by 10 %.
      if (!bOK) out << Format(" by %.1f %%", (ratio / goal.dMaxRatio - 1) * 100);
      out << "\n";
    }
    if (!goal.bFlat) continue;
    const std::string system = std::string(goal.szName) + "/system";
    const double first = PerItem(system, *found->second.begin());
    const double last = PerItem(system, *found->second.rbegin());
    // Relative to the smallest size: 10 ns there and 11 ns at the largest give 0.1, within the
    // limit. The absolute value below makes a large drop miss as well as a large rise.
    const double change = last / first - 1;
    const bool bFlat = std::fabs(change) <= dFlatness;
    bMet = bMet && bFlat;
    std::snprintf(line, sizeof line, "  %-10s per item from %ld to %ld: %+.1f %%, goal within %.0f %%: %s\n",
                  goal.szName, *found->second.begin(), *found->second.rbegin(), change * 100, dFlatness * 100,
                  bFlat ? "met" : "missed");
    out << line;
  }
  return bMet;
}

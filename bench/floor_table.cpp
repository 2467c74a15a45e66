#include "bench/floor_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace {

struct CGoal {
  const char* szName;
  double dMaxRatio;  // system over floor
  long nAtSize;      // 0: at every size
};

const CGoal aGoals[] = {
    {"Distortion", 1.5, 100000},
    {"Gradient", 1.2, 0},
};

// The system's cost per item may differ by this much between the smallest
// and the largest size.
constexpr double dFlatness = 0.15;

std::string Format(const char* format, double value) {
  char text[80];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

void CFloorTable::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
    const auto items = run.counters.find("items");
    if (items == run.counters.end() || items->second.value <= 0) continue;
    const double ns = run.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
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
    const auto slash = name.rfind("/system");
    if (slash != std::string::npos && slash + 7 == name.size()) sizes[name.substr(0, slash)].insert(key.second);
  }
  bool bMet = true;
  out << "\n";
  char line[200];
  std::snprintf(line, sizeof line, "%-12s %10s %16s %16s %8s\n", "benchmark", "size", "system ns/item",
                "floor ns/item", "ratio");
  out << line;
  for (const auto& [group, groupSizes] : sizes) {
    for (long size : groupSizes) {
      const double system = PerItem(group + "/system", size);
      const double floor = PerItem(group + "/floor", size);
      std::snprintf(line, sizeof line, "%-12s %10ld %16.3f %16.3f %8.3f\n", group.c_str(), size, system, floor,
                    system / floor);
      out << line;
    }
  }
  for (const auto& [key, perItem] : m_PerItem) {
    if (key.first.find('/') != std::string::npos) continue;
    std::snprintf(line, sizeof line, "%-12s %10ld %16.1f ns per run\n", key.first.c_str(), key.second, perItem);
    out << line;
  }
  out << "\ngoals:\n";
  for (const CGoal& goal : aGoals) {
    const auto found = sizes.find(goal.szName);
    if (found == sizes.end()) continue;
    for (long size : found->second) {
      if (goal.nAtSize != 0 && size != goal.nAtSize) continue;
      const double ratio = PerItem(std::string(goal.szName) + "/system", size) /
                           PerItem(std::string(goal.szName) + "/floor", size);
      const bool bOK = ratio <= goal.dMaxRatio;
      bMet = bMet && bOK;
      std::snprintf(line, sizeof line, "  %-10s at %7ld: ratio %.3f, goal %.2f: %s", goal.szName, size, ratio,
                    goal.dMaxRatio, bOK ? "met" : "missed");
      out << line;
      if (!bOK) out << Format(" by %.1f %%", (ratio / goal.dMaxRatio - 1) * 100);
      out << "\n";
    }
    const std::string system = std::string(goal.szName) + "/system";
    const double first = PerItem(system, *found->second.begin());
    const double last = PerItem(system, *found->second.rbegin());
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

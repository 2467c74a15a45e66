#ifndef PATHTEST_BENCH_NULL_HOST_H
#define PATHTEST_BENCH_NULL_HOST_H

// The cheapest host a benchmark can run against: it hands out one string
// operand and one path, and every drawing entry only folds its arguments
// into a sum, so that what is measured is the caller's own work plus the
// bare cost of a call through the record. One is in use at a time.

#include <string>
#include <vector>

#include "pathtest/host.h"

class CNullHost {
public:
  CNullHost();
  ~CNullHost();
  CNullHost(const CNullHost&) = delete;
  CNullHost& operator=(const CNullHost&) = delete;

  HOST* Record() { return &m_Host; }
  void SetPath(const std::vector<HOSTPATH>& path);
  void SetCurrentPoint(double x, double y);
  // The operand every run finds on top of the stack: it is never used up.
  void SetOperand(const std::string& text);
  // The folded arguments, so that no call can be left out unseen.
  double Sum() const;

private:
  HOST m_Host;
};

#endif

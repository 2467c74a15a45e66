#ifndef PATHTEST_HOSTS_RUN_DEADLINE_H
#define PATHTEST_HOSTS_RUN_DEADLINE_H

// When work done for a caller that waits (the studio's render, and the
// reading of the artwork it bends) must stop: at a time, or as soon as a
// flag that another thread sets is set.

#include <atomic>
#include <chrono>

// Past a deadline, or once *pCancel is set, a run paints nothing more and a
// read stops.
struct CRunDeadline {
  std::chrono::steady_clock::time_point at;
  const std::atomic<bool>* pCancel = nullptr;

  bool Passed() const { return std::chrono::steady_clock::now() > at || (pCancel && pCancel->load()); }
};

#endif

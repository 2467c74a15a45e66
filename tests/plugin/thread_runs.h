#ifndef PATHTEST_TESTS_PLUGIN_THREAD_RUNS_H
#define PATHTEST_TESTS_PLUGIN_THREAD_RUNS_H

// How many runs each thread of a concurrency test makes. Valgrind runs a
// program's threads one at a time, so under it the runs overlap no more and
// only cost time: scripts/memcheck.sh asks for fewer through
// PATHTEST_THREAD_RUNS. Every other run makes the test's own count.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

constexpr const char* szThreadRunsVariable = "PATHTEST_THREAD_RUNS";

// The count a value of the variable asks for: normal when it is not set, a
// positive whole number as it stands, nothing for any other text.
inline std::optional<int> ThreadRunsFrom(const char* value, int normal) {
  if (!value) return normal;
  char* end = nullptr;
  errno = 0;
  const long runs = std::strtol(value, &end, 10);
  if (end == value || *end != '\0' || errno != 0 || runs < 1 || runs > normal) return std::nullopt;
  return int(runs);
}

// The count for this process; a value that asks for none fails the test
// rather than quietly running the normal count.
inline int ThreadRuns(int normal) {
  const char* value = std::getenv(szThreadRunsVariable);
  const std::optional<int> runs = ThreadRunsFrom(value, normal);
  if (!runs) ADD_FAILURE() << szThreadRunsVariable << "='" << value << "' is not a count from 1 to " << normal;
  return runs.value_or(normal);
}

#endif

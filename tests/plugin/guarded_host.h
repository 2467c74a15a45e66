#ifndef PATHTEST_TESTS_PLUGIN_GUARDED_HOST_H
#define PATHTEST_TESTS_PLUGIN_GUARDED_HOST_H

#include "plugin/host.h"

// A record whose entries forward to those of pInner inside
// AllocationFault::CInsideHost, so that only the system's own allocations
// are failed. One guarded record is in use at a time.
HOST GuardedRecord(HOST* pInner);

#endif

#ifndef PATHTEST_BENCH_REPLAY_H
#define PATHTEST_BENCH_REPLAY_H

// The floors of the benchmarks: the host calls the system made once, taken
// from a recording host's log, made again through a record with nothing
// computed in between.

#include <vector>

#include "hosts/recording_host.h"
#include "pathtest/host.h"

struct CCallImage {
  int nSlot;  // the HOST slot of the call
  double args[6];
};

std::vector<CCallImage> Capture(const CRecordingHost& host);

// Makes the captured calls from first up to last again; buffer receives
// what GetPath writes.
void Replay(HOST* pHOST, const CCallImage* first, const CCallImage* last, HOSTPATH* buffer);

#endif

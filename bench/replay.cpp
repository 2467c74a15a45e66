/*
 * Turns a recorded log of host calls into a flat array of slot numbers and arguments, then makes
 * the same calls in the same order through a host record. Capture does the name lookups and the
 * allocation beforehand, which leaves Replay's loop a switch and the call itself. The two agree
 * only through the slot numbers, so a new kind of call needs its enum value, table entry and case
 * together.
 */
#include "bench/replay.h"

#include <cassert>
#include <cstddef>
#include <map>
#include <string>

namespace {

// Slots of the calls that a distortion or a gradient makes.
enum {
  nMoveTo = 7,
  nLineTo = 8,
  nCurveTo = 10,
  nNewPath = 15,
  nSetLineWidth = 16,
  nClosePath = 24,
  nStroke = 25,
  nFill = 26,
  nClip = 28,
  nGSave = 30,
  nGRestore = 31,
  nSetRGBColor = 34,
  nPathLength = 65,
  nGetPath = 66,
  nCurrentPoint = 6,
};

}  // namespace

std::vector<CCallImage> Capture(const CRecordingHost& host) {
  static const std::map<std::string, int> aSlots = {
      {"MoveTo", nMoveTo},       {"LineTo", nLineTo},         {"CurveTo", nCurveTo},
      {"NewPath", nNewPath},     {"SetLineWidth", nSetLineWidth}, {"ClosePath", nClosePath},
      {"Stroke", nStroke},       {"Fill", nFill},             {"Clip", nClip},
      {"GSave", nGSave},         {"GRestore", nGRestore},     {"SetRGBColor", nSetRGBColor},
      {"PathLength", nPathLength}, {"GetPath", nGetPath},     {"CurrentPoint", nCurrentPoint},
  };
  std::vector<CCallImage> calls;
  calls.reserve(host.Calls().size());
  for (const CHostCall& call : host.Calls()) {
    const auto slot = aSlots.find(call.name);
    assert(slot != aSlots.end() && "a call the floors do not make");
    // The empty braces zero all six arguments, so a SetLineWidth logged with 1.5 becomes slot 16
    // with 1.5, 0, 0, 0, 0, 0.
    CCallImage image{slot->second, {}};
    for (std::size_t i = 0; i < call.args.size() && i < 6; ++i) image.args[i] = call.args[i];
    calls.push_back(image);
  }
  return calls;
}

void Replay(HOST* pHOST, const CCallImage* first, const CCallImage* last, HOSTPATH* buffer) {
  // PathLength and CurrentPoint need somewhere to write; their results are dropped, since later
  // calls use the captured arguments.
  int count = 0;
  double x = 0, y = 0;
  for (const CCallImage* c = first; c != last; ++c) {
    const double* a = c->args;
    switch (c->nSlot) {
      case nMoveTo: pHOST->MoveTo(a[0], a[1]); break;
      case nLineTo: pHOST->LineTo(a[0], a[1]); break;
      case nCurveTo: pHOST->CurveTo(a[0], a[1], a[2], a[3], a[4], a[5]); break;
      case nNewPath: pHOST->NewPath(); break;
      case nSetLineWidth: pHOST->SetLineWidth(a[0]); break;
      case nClosePath: pHOST->ClosePath(); break;
      case nStroke: pHOST->Stroke(); break;
      case nFill: pHOST->Fill(); break;
      case nClip: pHOST->Clip(); break;
      case nGSave: pHOST->GSave(); break;
      case nGRestore: pHOST->GRestore(); break;
      case nSetRGBColor: pHOST->SetRGBColor(a[0], a[1], a[2]); break;
      case nPathLength: pHOST->PathLength(&count); break;
      // No length is passed, so buffer must have room for the whole path pHOST returns here.
      case nGetPath: pHOST->GetPath(buffer); break;
      case nCurrentPoint: pHOST->CurrentPoint(&x, &y); break;
    }
  }
}

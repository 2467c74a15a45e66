#ifndef PATHTEST_PICTURE_MEASURED_RUN_H
#define PATHTEST_PICTURE_MEASURED_RUN_H

// How large a drawing is, measured by a run of the command on cairo.

#include <string>
#include <vector>

#include "hosts/run_deadline.h"
#include "picture/page_fit.h"
#include "plugin/exports.h"

// What one run of the command paints, measured rather than drawn on an
// unbounded surface with the current point at the origin. The outlines may
// lie anywhere: the command moves them to the current point.
CMeasuredRun MeasureRun(PLUGINENTRY entry, const std::vector<HOSTPATH>& outlines,
                        const std::string& parameters, const CRunDeadline* deadline = nullptr);

// The box of the parameter string and what the command paints, together:
// the measured run with the box added to what it painted (rcEmpty when the
// string has no box and nothing was painted).
CMeasuredRun DrawingExtent(PLUGINENTRY entry, const std::vector<HOSTPATH>& outlines,
                           const std::string& parameters, const CRunDeadline* deadline = nullptr);

#endif

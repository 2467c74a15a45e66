#ifndef PATHTEST_PICTURE_RUN_H
#define PATHTEST_PICTURE_RUN_H

// One run of the command as a host program makes it.

#include <string>
#include <vector>

#include "hosts/cairo_host.h"
#include "plugin/exports.h"

// Sets the host's current path to the outlines followed by a move to
// (x, y), which makes (x, y) the current point, pushes the parameter string
// as the one operand and runs the command; returns its result.
int RunOnOutlines(CCairoHost& host, PLUGINENTRY entry, const std::vector<HOSTPATH>& outlines, double x, double y,
                  const std::string& parameters);

#endif

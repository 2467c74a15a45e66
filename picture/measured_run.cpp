/*
 * Runs the command once on a cairo recording surface to learn how far its painting reaches, and
 * keeps no picture. DrawingExtent builds on MeasureRun and widens its result by the box of the
 * parameter string.
 */
#include "picture/measured_run.h"

#include <cairo.h>

#include "hosts/cairo_host.h"
#include "picture/run.h"

CMeasuredRun MeasureRun(PLUGINENTRY entry, const std::vector<HOSTPATH>& outlines,
                        const std::string& parameters, const CRunDeadline* deadline) {
  cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  cairo_t* cr = cairo_create(surface);
  CMeasuredRun run;
  {
    // The host has a block of its own so that it is gone before the context it draws with is
    // destroyed.
    CCairoHost host(cr, 0);
    host.SetMeasuring(true);
    if (deadline) host.SetDeadline(deadline->at, deadline->pCancel);
    run.nResult = RunOnOutlines(host, entry, outlines, 0, 0, parameters);
    run.painted = host.PaintedBox();
    run.bAbandoned = host.Abandoned();
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return run;
}

CMeasuredRun DrawingExtent(PLUGINENTRY entry, const std::vector<HOSTPATH>& outlines,
                           const std::string& parameters, const CRunDeadline* deadline) {
  CMeasuredRun run = MeasureRun(entry, outlines, parameters, deadline);
  if (const std::optional<CRealRect> box = ParameterBox(parameters)) run.painted |= *box;
  return run;
}

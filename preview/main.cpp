// pathtest-preview: loads the plug-in, runs its command "pathtest" on text
// outlines through the cairo host and writes the picture.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/cairo_host.h"
#include "pathtest/version.h"
#include "preview/artwork_preview.h"
#include "hosts/subdivide.h"
#include "hosts/text_path.h"
#include "pathtest/host.h"
#include "explain/diagnosis.h"
#include "preview/exit_codes.h"
#include "picture/file_output.h"
#include "picture/font_warning.h"
#include "preview/gallery.h"
#include "picture/merge_outlines.h"
#include "explain/messages.h"
#include "preview/options.h"
#include "picture/page.h"
#include "picture/page_fit.h"
#include "picture/page_limits.h"
#include "picture/plugin_loader.h"
#include "picture/run.h"
#include "preview/run_report.h"

namespace {

const char* const szProgram = "pathtest-preview";

int Fail(int status, const std::string& message) {
  std::cerr << szProgram << ": " << message << "\n";
  return status;
}

std::string Size(double width, double height) {
  std::ostringstream text;
  text << width << " by " << height;
  return text.str();
}

// Why the page cannot be drawn, said of what the user gave: the page and
// the scale, or else the box, to which alone a page is fitted before it is
// refused.
std::string PageRefusal(const CPreviewOptions& options, double width, double height, double scale) {
  const CRealRect box = ParameterBox(options.parameters).value_or(CRealRect(0, 0, 0, 0));
  const std::string pixels = Size(std::ceil(width * scale), std::ceil(height * scale)) + " pixels";
  std::string text;
  if (options.bPage)
    text = "--page " + Size(width, height) + " at " + options.szScaleOption + " makes a PNG of " + pixels;
  else if (options.bGallery)
    text = "the gallery's cells need a page of " + Size(width, height) + " units" +
           (scale != 1 ? ", a PNG of " + pixels : "");
  else
    text = "the box " + Size(box.Width(), box.Height()) + " needs a page of " + Size(width, height) +
           " units with its margin" + (scale != 1 ? ", a PNG of " + pixels : "");
  text += ", past the page limit: " + PageLimitText();
  if (scale != 1) return text + "; choose a smaller " + options.szScaleOption;
  if (!options.bGallery && !options.bPage) text += "; make the box smaller, or give --page to draw a part of it";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  CPreviewOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::cerr << szProgram << ": " << error << "\n" << UsageLine() << "\n";
    return nExitUsage;
  }
  if (options.bHelp) {
    std::cout << HelpText();
    return nExitOK;
  }
  if (options.bListEffects) {
    std::cout << EffectListText();
    return nExitOK;
  }
  if (options.bListFonts) {
    std::cout << FontListText();
    return nExitOK;
  }
  if (options.bVersion) {
    std::cout << szProgram << " " << PATHTEST_PROJECT_VERSION << "\n";
    return nExitOK;
  }
  // Without a picture to write the page is drawn all the same, for the trace.
  EFormat format = EFormat::png;
  if (!options.bNoOutput && !FormatOf(options.output, format))
    return Fail(nExitOutput, "cannot tell the format of '" + options.output + "': name it " + FormatsText(EFormats::all, "or", true));

  CPlugin plugin;
  if (!plugin.Load(options.plugin.empty() ? DefaultPluginPath() : options.plugin, "pathtest", error, "the preview"))
    return Fail(nExitPlugin, error);
  if (!options.svgIn.empty()) return PreviewArtwork(options, plugin.Entry(), szProgram);

  // A host program holds the selected text's outlines where the text stands;
  // they are laid out once, at the origin, and moved there.
  int unknownGlyphs = 0;
  std::vector<HOSTPATH> outlines = TextPath(options.text, options.font, 0, 0, options.align, &unknownGlyphs);
  if (options.bMergeOutlines) outlines = MergedOutlines(outlines);

  // The page: the gallery's cells, the page given, or the drawing and a
  // margin around it; and the current point on it.
  CGalleryLayout gallery;
  CRealRect extent = rcEmpty;
  double width = options.pageWidth, height = options.pageHeight;
  bool bFitted = false;
  if (options.bGallery) {
    gallery = LayOutGallery(plugin.Entry(), outlines, options.subdivide);
    width = gallery.Width();
    height = gallery.Height();
  } else if (!options.bPage) {
    // A string the command rejects draws nothing to fit a page to; the run
    // on the page says why.
    const CMeasuredRun drawing = DrawingExtent(plugin.Entry(), outlines, options.subdivide, options.parameters);
    extent = drawing.painted;
    bFitted = drawing.nResult == PATHTEST_RESULT_OK && IsFinite(extent);
  }
  const double scale = ScaleFor(format, options.scale);
  double x = options.bAt ? options.atX : dPageMargin, y = options.bAt ? options.atY : height - dPageMargin;
  if (bFitted) {
    const CPlacement fit =
        FitDrawing(extent, ParameterBox(options.parameters), dPageMargin, scale,
                   options.bAt ? std::optional<std::pair<double, double>>({x, y}) : std::nullopt);
    width = fit.width;
    height = fit.height;
    x = fit.x;
    y = fit.y;
  }
  if (!PageWithinLimits(width * scale, height * scale)) return Fail(nExitUsage, PageRefusal(options, width, height, scale));
  for (HOSTPATH& e : outlines) {
    e.x += x;
    e.y += y;
  }

  if (const std::optional<std::string> warning = FontWarning(options.font))
    std::cerr << szProgram << ": warning: " << *warning << "\n";
  if (const std::optional<std::string> warning = MissingGlyphWarning(unknownGlyphs))
    std::cerr << szProgram << ": warning: " << *warning << "\n";
  if (!options.bGallery)
    if (const std::optional<std::string> warning = EffectNameWarning(options.parameters))
      std::cerr << szProgram << ": warning: " << *warning << "\n";
  if (options.subdivide > 0) {
    const double longest = LongestSubdividedPiece(outlines, options.subdivide);
    if (longest > options.subdivide)
      std::cerr << szProgram << ": warning: --subdivide " << options.subdivide
                << ": a segment needed more than " << nMaxPiecesPerSegment
                << " pieces, the most one is split into, so some pieces are up to " << longest
                << " long\n";
  }

  CPage page(format, width, height, options.background, scale);
  std::vector<std::string> runs;  // the parameter string of every run
  std::vector<int> results;       // and its result
  std::vector<std::string> trace, problems;
  bool bNonFinite = false, bOffPage = false, bClamped = false;
  CRealRect painted = rcEmpty;
  {
    CCairoHost host(page.Context(), height);
    host.SetTracing(!options.trace.empty());
    if (options.bGallery) {
      runs = GalleryParameters();
      results = DrawGallery(page, host, plugin.Entry(), gallery, outlines, options.subdivide, options.background);
    } else {
      runs = {options.parameters};
      results = {RunOnOutlines(host, plugin.Entry(), outlines, options.subdivide, x, y, options.parameters)};
    }
    trace = host.Trace();
    problems = host.Problems();
    bNonFinite = host.SawNonFinite();
    bOffPage = host.PaintCount() > 0 && !host.ReachedPage();
    bClamped = host.ClampedStroke();
    painted = host.PaintedBox();
  }

  if (!options.trace.empty() && !WriteTrace(options.trace, trace, error)) return Fail(nExitOutput, error);
  if (ReportFailedRuns(std::cerr, szProgram, runs, results, options.bGallery)) return nExitCommandFailed;
  if (bNonFinite)
    std::cerr << szProgram << ": warning: the command gave paths with coordinates that are not finite "
                 "(is the text empty?); they were not painted\n";
  // An outline drawn narrower than asked was said to reach past the page.
  if (options.bPage && !options.bGallery && !bClamped &&
      !LiesOnPage(painted, options.parameters, {width, height, x, y}))
    extent = DrawingExtent(plugin.Entry(), outlines, options.subdivide, options.parameters).painted;
  const std::string overhang = options.bGallery || bClamped ? "" : Overhang(extent, x, y, width, height);
  // Text of blanks alone, or at a size of nothing, is no shape that could
  // miss the page.
  if (outlines.empty())
    std::cerr << szProgram << ": warning: the text has no outlines, so the command had nothing to bend or fill\n";
  else if (const std::optional<std::string> size = NoSizeWarning(outlines, options.font))
    std::cerr << szProgram << ": warning: " << *size << "\n";
  else if (bOffPage)
    std::cerr << szProgram << ": warning: nothing of the drawing lies on the page\n";
  else if (!overhang.empty())
    std::cerr << szProgram << ": warning: the drawing reaches past the page, " << overhang << ", and is cut there; "
              << "the page is " << width << " by " << height << " units and the drawing " << extent.Width()
              << " by " << extent.Height() << " (leave out --page" << (options.bAt ? " and --at" : "")
              << " to fit the page to the drawing)\n";
  if (bClamped) std::cerr << szProgram << ": warning: " << ClampedStrokeText(dStrokeDiagonals) << "\n";
  if (!options.bNoOutput && !page.WriteTo(options.output, error)) return Fail(nExitOutput, error);
  for (const std::string& p : problems) std::cerr << szProgram << ": the command misused the host: " << p << "\n";
  return problems.empty() ? nExitOK : nExitHostMisuse;
}

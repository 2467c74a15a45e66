/*
 * Bends an SVG artwork with the plug-in's command and writes the picture. The artwork's shapes are
 * joined into one path, the parameter string and the page are settled from its bounds and the
 * options, and the command runs over that path on a cairo host. If the string has no fill colours,
 * the bent path is split back into shapes, which keep their own paint under whatever the command
 * painted; otherwise the command's painting is the picture. SVG with the shapes' own paint is
 * written as text, other output through the cairo page.
 */
#include "tools/artwork_preview.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>

#include "hosts/cairo_host.h"
#include "hosts/subdivide.h"
#include "tools/artwork.h"
#include "tools/artwork_paint.h"
#include "tools/diagnosis.h"
#include "tools/exit_codes.h"
#include "tools/file_output.h"
#include "tools/page.h"
#include "tools/page_limits.h"
#include "tools/run.h"
#include "tools/run_report.h"

namespace {

// Fail returns the status it is given, so a caller can print and return in one statement; with
// status 0 it just prints a line. The program name is held by reference and must outlive the
// reporter.
struct CReporter {
  const std::string& program;
  int Fail(int status, const std::string& message) const {
    std::cerr << program << ": " << message << "\n";
    return status;
  }
  void Warn(const std::string& message) const { std::cerr << program << ": warning: " << message << "\n"; }
};

}  // namespace

bool ReadInput(const std::string& path, std::size_t limit, std::string& bytes, std::string& error) {
  const bool bStdin = path == "-";
  std::FILE* file = bStdin ? stdin : std::fopen(path.c_str(), "rb");
  const std::string name = bStdin ? "standard input" : "'" + path + "'";
  if (!file) {
    error = "cannot read " + name + ": " + std::strerror(errno);
    return false;
  }
  bytes.clear();
  // Reading stops once more than limit bytes are held, so an endless stream costs at most limit
  // plus one buffer and is still seen to be too large. Exactly limit bytes are accepted.
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 && bytes.size() <= limit) bytes.append(buffer, n);
  // The error flag must be read before fclose, which ends the stream's life. Standard input was
  // not opened here and stays open.
  const bool bError = std::ferror(file) != 0;
  if (!bStdin) std::fclose(file);
  if (bError) {
    error = "cannot read " + name;
    return false;
  }
  if (bytes.size() > limit) {
    error = name + " is larger than " + std::to_string(limit / (1024 * 1024)) + " MiB, the most the reader takes";
    return false;
  }
  return true;
}

int PreviewArtwork(const CPreviewOptions& options, PLUGINENTRY entry, const std::string& program) {
  const CReporter report{program};
  EFormat format = EFormat::png;
  if (!options.bNoOutput && !FormatOf(options.output, format))
    return report.Fail(nExitOutput, "cannot tell the format of '" + options.output + "': name it .png, .svg or .pdf");

  if (options.bInPlace && (options.bNoOutput || format != EFormat::svg))
    return report.Fail(nExitUsage, "--in-place writes SVG only: name the output .svg");

  std::string text, error;
  if (!ReadInput(options.svgIn, nMaxArtworkBytes, text, error)) return report.Fail(nExitArtwork, error);
  CArtwork artwork;
  const std::string name = options.svgIn == "-" ? "standard input" : options.svgIn;
  if (!ReadArtwork(text, artwork, error)) return report.Fail(nExitArtwork, name + ": " + error + "; no picture written");
  for (const std::string& warning : artwork.warnings) report.Warn(name + ": " + warning);
  if (artwork.shapes.empty()) report.Warn(name + ": the artwork has no shapes to bend");

  // The command gets all shapes as one path, so they bend together; the subpaths kept beside it
  // are what later splits the result back into shapes.
  const CArtworkPath whole = ArtworkPath(artwork);
  if (options.subdivide > 0) {
    // The bound is checked before anything is cut, so a tiny length is refused without first
    // building the huge path.
    if (SubdividedPiecesAtMost(whole.path, options.subdivide) > double(nMaxArtworkPathElements))
      return report.Fail(nExitUsage, "--subdivide " + std::to_string(options.subdivide) +
                                         ": the artwork would be cut into more than " +
                                         std::to_string(nMaxArtworkPathElements) +
                                         " pieces, the most the reader takes; choose a longer length");
    const double longest = LongestSubdividedPiece(whole.path, options.subdivide);
    if (longest > options.subdivide)
      report.Warn("--subdivide: a segment needed more than " + std::to_string(nMaxPiecesPerSegment) +
                  " pieces, the most one is split into, so some pieces are up to " + std::to_string(longest) +
                  " long");
  }

  // The string as given, with the height the artwork's proportions ask, or
  // in place with the artwork's own bounds.
  std::string parameters = options.parameters;
  // A string that cannot be summarized skips the size steps below and goes to the command as
  // given, whose result is then reported.
  std::optional<CParameterSummary> summary = SummarizeParameters(parameters);
  const CRealRect bounds = PathBounds(whole.path);
  // Both comparisons are strict, so a flat or empty artwork does not count as bounded. This also
  // keeps the division by the width below from dividing by zero.
  const bool bBounded = bounds.right > bounds.left && bounds.top > bounds.bottom;
  if (options.bInPlace) {
    if (summary && summary->nColors > 0)
      return report.Fail(nExitUsage, "--in-place keeps each shape's own paint: give the string no fill colours");
    if (!bBounded) return report.Fail(nExitArtwork, name + ": the artwork has no width or height to bend in place");
    if (summary) {
      parameters = WithSize(parameters, summary->nSizeAt, bounds.Width(), bounds.Height());
      summary = SummarizeParameters(parameters);
    }
  } else if (options.bKeepAspect && summary) {
    if (bBounded) {
      // A box 200 wide and an artwork of 50 by 20 give a height of 200 * 20 / 50 = 80. The summary
      // is then read again, as the old one describes the string before the change.
      parameters = WithSize(parameters, summary->nSizeAt, summary->dWidth,
                            summary->dWidth * bounds.Height() / bounds.Width());
      summary = SummarizeParameters(parameters);
    } else {
      report.Warn("--keep-aspect: the artwork has no width or height, so the box is kept as given");
    }
  }
  if (const std::optional<std::string> warning = EffectNameWarning(parameters)) report.Warn(*warning);

  // The page: as given, or the box with the margin around it; in place the
  // artwork's own user space, where y is the host's turned over.
  double width = options.pageWidth, height = options.pageHeight;
  if (options.bInPlace) {
    width = height = 1;
  } else if (!options.bPage && summary && summary->dWidth > 0 && summary->dHeight > 0) {
    width = std::ceil(summary->dWidth + 2 * dPageMargin);
    height = std::ceil(summary->dHeight + 2 * dPageMargin);
    if (!PageWithinLimits(width, height))
      return report.Fail(nExitUsage, "the box with its margin makes a page of " + std::to_string(int(width)) + "x" +
                                         std::to_string(int(height)) + ", past the page limit (" + PageLimitText() +
                                         "); give --page, or a smaller box");
  }
  // Host coordinates grow upward, so height - dPageMargin lies one margin below the page's top
  // edge. In place the point is the artwork's own top left corner, which keeps the result where
  // the artwork was.
  const double x = options.bInPlace ? bounds.left : options.bAt ? options.atX : dPageMargin;
  const double y = options.bInPlace ? bounds.top : options.bAt ? options.atY : height - dPageMargin;

  // With fill colours the command paints the artwork as it paints text;
  // without, each shape keeps its own paint and the command's outline, if
  // any, goes over them.
  const bool bOwnPaint = summary && summary->nColors == 0;
  CPage page(format, width, height, options.background);
  int result = 0;
  std::vector<HOSTPATH> bent;
  std::vector<std::string> problems, trace;
  bool bNonFinite = false;
  cairo_pattern_t* commandPaint = nullptr;
  {
    // The group catches what the command paints, so that the shapes can be painted first and the
    // command's marks laid over them.
    if (bOwnPaint) cairo_push_group(page.Context());
    CCairoHost host(page.Context(), height);
    host.SetTracing(!options.trace.empty());
    result = RunOnOutlines(host, entry, whole.path, options.subdivide, x, y, parameters);
    // The host ends with this block, so what is needed later is taken out of it here.
    bent = host.PathAtLastRestore();
    problems = host.Problems();
    bNonFinite = host.SawNonFinite();
    trace = host.Trace();
  }
  // The pattern belongs to this function from here on, so each way out must destroy it.
  if (bOwnPaint) commandPaint = cairo_pop_group(page.Context());
  // The trace is written before the result is looked at, so a failed run leaves its trace too.
  if (!options.trace.empty() && !WriteTrace(options.trace, trace, error)) {
    if (commandPaint) cairo_pattern_destroy(commandPaint);
    return report.Fail(nExitOutput, error);
  }
  if (ReportFailedRuns(std::cerr, program, {parameters}, {result}, false)) {
    if (commandPaint) cairo_pattern_destroy(commandPaint);
    return nExitCommandFailed;
  }
  if (bNonFinite) report.Warn("the command gave paths with coordinates that are not finite; they were not painted");

  if (bOwnPaint) {
    // Piece i belongs to shape i, and a shape that did not come back leaves an empty piece, which
    // keeps the others in step. With one of three pieces empty, kept is 2 and the warning says 1
    // of 3.
    const std::vector<std::vector<HOSTPATH>> pieces = SplitBySubpaths(bent, whole.subpaths);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) kept += !pieces[i].empty();
    if (kept < pieces.size())
      report.Warn("the bent path came back with " + std::to_string(pieces.size() - kept) + " of " +
                  std::to_string(pieces.size()) + " shapes missing (a bent point overflowed)");
    if (format == EFormat::svg && !options.bNoOutput) {
      // This branch describes the outline from the summary instead of using the painted group. The
      // summary is present here, since bOwnPaint requires it.
      cairo_pattern_destroy(commandPaint);
      COutline outline;
      outline.bStroke = summary->bOutline;
      outline.red = summary->adOutline[0];
      outline.green = summary->adOutline[1];
      outline.blue = summary->adOutline[2];
      outline.width = summary->dLineWidth;
      // The outline strokes the bent path as the command left it, the move
      // to the current point at its end taking no part.
      outline.path = bent;
      CSvgFrame frame{width, height, 0, 0, height};
      if (options.bInPlace) {
        // The document spans what was bent, in the artwork's user space.
        std::vector<HOSTPATH> all;
        // The bounds are taken from the pieces, as the whole bent path also ends with the move to
        // the current point.
        for (const std::vector<HOSTPATH>& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
        const CRealRect bent = PathBounds(all);
        // A result bent flat, with equal left and right, still sets the frame. Turning y over
        // about 0 negates it, so a top of 30 becomes -30.
        if (bent.right >= bent.left) frame = {bent.Width(), bent.Height(), bent.left, -bent.top, 0};
      }
      const std::string svg = ShapesSvg(frame, options.background, artwork.shapes, pieces, outline);
      if (!WriteWholeFile(options.output, svg, error))
        return report.Fail(nExitOutput, "cannot write '" + options.output + "': " + error);
      // Misuse does not hold back the picture, which is already written; it is listed and changes
      // the exit status.
      for (const std::string& p : problems) report.Fail(0, "the command misused the host: " + p);
      return problems.empty() ? nExitOK : nExitHostMisuse;
    }
    PaintShapes(page.Context(), height, artwork.shapes, pieces);
    // cairo_set_source takes its own reference to the pattern, so this function's can be dropped
    // after the paint.
    cairo_set_source(page.Context(), commandPaint);
    cairo_paint(page.Context());
    cairo_pattern_destroy(commandPaint);
  }
  if (!options.bNoOutput && !page.WriteTo(options.output, error)) return report.Fail(nExitOutput, error);
  for (const std::string& p : problems) report.Fail(0, "the command misused the host: " + p);
  return problems.empty() ? nExitOK : nExitHostMisuse;
}

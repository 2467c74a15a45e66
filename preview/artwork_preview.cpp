/*
 * Reads an SVG file or standard input, hands its shapes and the command-line settings to
 * BendArtwork for the run of the command, and writes the resulting bytes. PreviewArtwork goes
 * through these stages in order and returns at the first failure with the exit status for it, so a
 * picture is written only after a run that succeeded. Messages go to standard error through one
 * small reporter, and warnings leave the exit status as it is.
 */
#include "preview/artwork_preview.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>

#include "artwork/artwork.h"
#include "picture/artwork_bend.h"
#include "preview/exit_codes.h"
#include "picture/file_output.h"
#include "preview/run_report.h"

namespace {

// Fail hands its status back unchanged, so a caller can print and return in one statement. The
// program name is held by reference and must outlive the reporter.
struct CReporter {
  const std::string& program;
  int Fail(int status, const std::string& message) const {
    std::cerr << program << ": " << message << "\n";
    return status;
  }
  void Warn(const std::string& message) const { std::cerr << program << ": warning: " << message << "\n"; }
};

}  // namespace

// Reads in blocks of 64 KiB and stops appending once bytes has passed limit, so an endless input
// ends too and bytes holds at most limit plus one block. A file of exactly limit bytes is
// accepted.
bool ReadInput(const std::string& path, std::size_t limit, std::string& bytes, std::string& error) {
  const bool bStdin = path == "-";
  std::FILE* file = bStdin ? stdin : std::fopen(path.c_str(), "rb");
  const std::string name = bStdin ? "standard input" : "'" + path + "'";
  if (!file) {
    error = "cannot read " + name + ": " + std::strerror(errno);
    return false;
  }
  bytes.clear();
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 && bytes.size() <= limit) bytes.append(buffer, n);
  // Asked before fclose, after which the stream may no longer be used. Standard input is left
  // open, since it was not opened here.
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
  CArtworkSettings settings;
  if (!options.bNoOutput && !FormatOf(options.output, settings.format))
    return report.Fail(nExitOutput, "cannot tell the format of '" + options.output + "': name it " + FormatsText(EFormats::all, "or", true));
  // With bNoOutput the format was never derived from a name, so that case is refused before
  // settings.format counts.
  if (options.bInPlace && (options.bNoOutput || settings.format != EFormat::svg))
    return report.Fail(nExitUsage, "--in-place writes SVG only: name the output .svg");

  std::string text, error;
  if (!ReadInput(options.svgIn, nMaxArtworkBytes, text, error)) return report.Fail(nExitArtwork, error);
  CArtwork artwork;
  const std::string name = options.svgIn == "-" ? "standard input" : options.svgIn;
  if (!ReadArtwork(text, artwork, error)) return report.Fail(nExitArtwork, name + ": " + error + "; no picture written");
  for (const std::string& warning : artwork.warnings) report.Warn(name + ": " + warning);
  if (artwork.shapes.empty()) report.Warn(name + ": the artwork has no shapes to bend");

  settings.parameters = options.parameters;
  settings.subdivide = options.subdivide;
  settings.bKeepAspect = options.bKeepAspect;
  settings.bInPlace = options.bInPlace;
  settings.bPage = options.bPage;
  settings.pageWidth = options.pageWidth;
  settings.pageHeight = options.pageHeight;
  settings.bAt = options.bAt;
  settings.atX = options.atX;
  settings.atY = options.atY;
  settings.background = options.background;
  settings.scale = options.scale;
  settings.bTrace = !options.trace.empty();
  const CArtworkPicture picture = BendArtwork(artwork, settings, entry);
  if (picture.refusal != ERefusal::none) return report.Fail(ExitStatusFor(picture.refusal), picture.sReason);
  // Written before the result is checked, so a run that failed still leaves its trace.
  if (settings.bTrace && !WriteTrace(options.trace, picture.trace, error)) return report.Fail(nExitOutput, error);
  if (ReportFailedRuns(std::cerr, program, {picture.sParameters}, {picture.nResult}, false)) return nExitCommandFailed;
  for (const std::string& warning : picture.warnings) report.Warn(warning);
  if (!options.bNoOutput && !WriteWholeFile(options.output, picture.sBytes, error))
    return report.Fail(nExitOutput, "cannot write '" + options.output + "': " + error);
  // Misuse is reported after the picture is written: the file stays and only the exit status
  // changes. The 0 given to Fail is discarded.
  for (const std::string& p : picture.problems) report.Fail(0, "the command misused the host: " + p);
  return picture.problems.empty() ? nExitOK : nExitHostMisuse;
}

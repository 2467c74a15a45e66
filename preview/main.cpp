// pathtest-preview: loads the plug-in, runs its command "pathtest" on text
// outlines or an SVG file's shapes through the cairo host and writes the
// picture.

#include <iostream>
#include <string>

#include "pathtest/version.h"
#include "picture/file_output.h"
#include "picture/font_warning.h"
#include "picture/job.h"
#include "picture/plugin_loader.h"
#include "artwork/artwork.h"
#include "preview/input_file.h"
#include "preview/exit_codes.h"
#include "preview/options.h"
#include "preview/run_report.h"

namespace {

const char* const szProgram = "pathtest-preview";

// Hands the status back so that main can report and leave in one return statement.
int Fail(int status, const std::string& message) {
  std::cerr << szProgram << ": " << message << "\n";
  return status;
}

// The picture the options ask for, as every tool describes one.
CPictureJob JobOf(const CPreviewOptions& options, EFormat format) {
  CPictureJob job;
  job.sText = options.text;
  job.sFont = options.font;
  job.align = options.align;
  job.bMergeOutlines = options.bMergeOutlines;
  job.bKeepAspect = options.bKeepAspect;
  job.bInPlace = options.bInPlace;
  job.sParameters = options.parameters;
  job.bPage = options.bPage;
  job.dPageWidth = options.pageWidth;
  job.dPageHeight = options.pageHeight;
  job.bAt = options.bAt;
  job.dAtX = options.atX;
  job.dAtY = options.atY;
  job.format = format;
  job.dScale = options.scale;
  job.background = options.background;
  job.subdivision = options.subdivision;
  job.bTrace = !options.trace.empty();
  job.sFitHint = options.bAt ? "leave out --page and --at" : "leave out --page";
  // szScaleOption is null when neither --scale nor --dpi was given, and a std::string must not be
  // assigned a null pointer; the job then keeps the name it was built with.
  if (options.szScaleOption) job.sScaleName = options.szScaleOption;
  job.bGallery = options.bGallery;
  return job;
}

}  // namespace

int main(int argc, char** argv) {
  CPreviewOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::cerr << szProgram << ": " << error << "\n" << UsageLine() << "\n";
    return nExitUsage;
  }
  // The four options that just print something return before the plug-in is loaded, so they work
  // without one. Given together, the first in this order wins: help, effects, fonts, version.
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
  // Tested ahead of the plug-in and the drawing, so an unusable name costs no work. With bNoOutput
  // the name is not looked at and format stays png.
  if (!options.bNoOutput && !FormatOf(options.output, format))
    return Fail(nExitOutput, "cannot tell the format of '" + options.output + "': name it " +
                                 FormatsText(EFormats::all, "or", true));

  CPlugin plugin;
  if (!plugin.Load(options.plugin.empty() ? DefaultPluginPath() : options.plugin, "pathtest", error, "the preview"))
    return Fail(nExitPlugin, error);
  CPictureJob job = JobOf(options, format);
  if (!options.svgIn.empty()) {
    // This can be checked only once the format is known, which is why ParseOptions leaves it to
    // main.
    if (options.bInPlace && (options.bNoOutput || format != EFormat::svg))
      return Fail(nExitUsage, "--in-place writes SVG only: name the output .svg");
    if (!ReadInput(options.svgIn, nMaxArtworkBytes, job.sSvg, error)) return Fail(nExitArtwork, error);
    job.bArtwork = true;
    job.sSvgName = options.svgIn == "-" ? "standard input" : options.svgIn;
  }

  const CPicture picture = MakePicture(job, plugin.Entry());
  if (picture.refusal == ERefusal::input)
    return Fail(nExitArtwork, job.sSvgName + ": " + picture.sReason + "; no picture written");
  // A refusal of the input was handled above because its message needs the artwork's name in
  // front; the others bring their own reason and get their status from ExitStatusFor.
  if (picture.refusal != ERefusal::none) return Fail(ExitStatusFor(picture.refusal), picture.sReason);
  for (const std::string& warning : picture.warnings) std::cerr << szProgram << ": warning: " << warning << "\n";
  // The trace goes out before the command's result is examined, so a run that failed still leaves
  // its trace to look into.
  if (!options.trace.empty() && !WriteTrace(options.trace, picture.trace, error)) return Fail(nExitOutput, error);
  // A gallery has a run for each cell; a single picture is put into a list of one, so that one
  // report serves both.
  const std::vector<CCommandRun> runs =
      job.bGallery ? picture.cells : std::vector<CCommandRun>{{picture.sParameters, picture.nResult}};
  // Leaving here means that a failed command writes no picture.
  if (ReportFailedRuns(std::cerr, szProgram, runs, job.bGallery)) return nExitCommandFailed;
  if (!options.bNoOutput && !WriteWholeFile(options.output, picture.sBytes, error))
    return Fail(nExitOutput, "cannot write '" + options.output + "': " + error);
  // Misuse of the host does not hold the picture back: it has been written by now, and the
  // problems show in the messages and the exit status.
  for (const std::string& p : picture.problems) std::cerr << szProgram << ": the command misused the host: " << p << "\n";
  return picture.problems.empty() ? nExitOK : nExitHostMisuse;
}

// The split that follows the bend beside the uniform one at the same
// accuracy: for each picture, the segments the command is handed and the
// largest distance of what it draws from the exact bend of the outlines,
// measured densely. The uniform split's pieces are the longest (in steps of
// a tenth of a power of two) whose drawing comes as close.
//
//   pathtest_subdivision SOURCE_DIR

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "artwork/artwork.h"
#include "artwork/paint.h"
#include "hosts/subdivide.h"
#include "hosts/text_path.h"
#include "preview/input_file.h"
#include "picture/gallery.h"
#include "preview/options.h"
#include "tests/support/bend_error.h"

namespace {

// One picture of the table: the outlines before any split, and the parameter string that both the
// adaptive split and every error measurement use, so that all figures of a row belong to the same
// bend.
struct CRow {
  std::string sName;
  std::vector<HOSTPATH> path;
  std::string sParameters;
};

// Steps of 2^(-1/10) from 64 units down: the longest pieces as close as
// the error, or 0 if none to 1/64 is.
double UniformAsClose(const CRow& row, double error, int& segments) {
  // Lengths fall as k grows, so the first hit is the longest on the grid: k = 0 gives 64, k = 10
  // gives 32, and k = 120 gives 64 / 2^12 = 1/64, the last one tried.
  for (int k = 0; k <= 120; ++k) {
    const double length = 64 * std::pow(2.0, -k / 10.0);
    const std::vector<HOSTPATH> split = SubdividePath(row.path, length);
    // The reference is the unsplit path, as it is for the adaptive split, which makes the two
    // errors comparable.
    if (BendError(row.path, split, row.sParameters) <= error) {
      segments = SegmentCount(split);
      return length;
    }
  }
  segments = 0;
  return 0;
}

// The adaptive split comes first because its measured error, not the flatness asked for, is the
// target the uniform split has to meet. Without such a uniform split the row shows length,
// segments and ratio as 0 and adds nothing to uniformTotal.
void PrintRow(const CRow& row, double flatness, long& adaptiveTotal, long& uniformTotal) {
  const CSplitPath split = SplitPath(row.path, {ESubdivision::adaptive, flatness}, row.sParameters);
  const int adaptive = SegmentCount(split.path);
  const double error = BendError(row.path, split.path, row.sParameters);
  int uniform = 0;
  const double length = UniformAsClose(row, error, uniform);
  adaptiveTotal += adaptive;
  uniformTotal += uniform;
  // Measuring the path against itself gives the error of bending the outlines with no split at
  // all.
  std::printf("| %-34s | %8d | %8.3f | %8d | %6.3f | %8.3f | %8d | %5.1f |\n", row.sName.c_str(), SegmentCount(row.path),
              BendError(row.path, row.path, row.sParameters), adaptive, error, length, uniform,
              adaptive > 0 ? double(uniform) / adaptive : 0.0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pathtest_subdivision SOURCE_DIR\n");
    return 2;
  }
  const std::string source = argv[1];
  std::vector<CRow> rows;
  const std::vector<HOSTPATH> envelope = TextPath("Envelope", szGalleryFont, 0, 0);
  // The name starts two characters past the last ')': "();SlantUp;.5" gives "SlantUp;.5". A cell
  // needs at least one character after that bracket, or substr throws.
  for (const std::string& cell : GalleryParameters())
    rows.push_back({"gallery " + cell.substr(cell.rfind(')') + 2), envelope, cell});
  const std::vector<HOSTPATH> headline =
      TextPath("Every glyph of a long headline, line after line:\nCafé naïve Ünïcödé · Καλημέρα · Привет · שלום\n"
               "你好世界 · नमस्ते · مرحبا · and back to Latin again",
               "Sans Bold 40", 0, 0);
  for (const char* effect : {"ChevronUp;.4 .5", "CascadeUp;.3 1", "FadeRight;.3"})
    rows.push_back({std::string("headline ") + effect, headline,
                    std::string("860 260;0 0 0;1;(1 .3 0;.9 .1 .5;.2 .3 .9;)h;") + effect});
  for (const char* file : {"logo.svg", "shapes.svg", "path_commands.svg"}) {
    std::string text, error;
    CArtwork artwork;
    // ReadArtwork runs only once the file has been read, so error holds the message of whichever
    // step failed. All rows are gathered before printing starts, so a failure here leaves no
    // partial table.
    if (!ReadInput(source + "/fuzz/corpus/artwork/" + file, nMaxArtworkBytes, text, error) || !ReadArtwork(text, artwork, error)) {
      std::fprintf(stderr, "pathtest_subdivision: %s: %s\n", file, error.c_str());
      return 1;
    }
    const std::vector<HOSTPATH> path = ArtworkPath(artwork).path;
    for (const char* effect : {"ChevronUp;.5 .3", "CascadeUp;.2 1", "TriangleDown;.3 .6"})
      rows.push_back({std::string(file) + " " + effect, path, std::string("300 150;;();") + effect});
  }

  const double flatness = dDefaultFlatness;
  std::printf("\nSplitting before the bend, within a flatness of %g: the segments handed to the command and the\n"
              "largest distance of the drawing from the exact bend; the uniform split as close.\n\n", flatness);
  std::printf("| %-34s | %8s | %8s | %8s | %6s | %8s | %8s | %5s |\n", "picture", "unsplit", "its error", "adaptive",
              "error", "uniform", "segments", "ratio");
  // Each rule is two wider than its column, for the spaces beside the bars: 34 + 2 = 36, 8 + 2 =
  // 10.
  std::printf("|%s|%s|%s|%s|%s|%s|%s|%s|\n", std::string(36, '-').c_str(), std::string(10, '-').c_str(),
              std::string(10, '-').c_str(), std::string(10, '-').c_str(), std::string(8, '-').c_str(),
              std::string(10, '-').c_str(), std::string(10, '-').c_str(), std::string(7, '-').c_str());
  long adaptive = 0, uniform = 0;
  for (const CRow& row : rows) PrintRow(row, flatness, adaptive, uniform);
  // The ratio is of the totals, so pictures with many segments weigh more: 10 against 20 and 100
  // against 300 give 320 / 110 = 2.9, not the mean 2.5.
  std::printf("\nIn all: %ld segments following the bend, %ld split uniformly as close (%.1f times as many).\n",
              adaptive, uniform, adaptive > 0 ? double(uniform) / adaptive : 0.0);
  return 0;
}

// pathtest-preview --svg-in --in-place with the empty effect gives the file
// back: the same points in the file's own user space, under the file's own
// size and viewBox; an effect bends the artwork within its own bounds.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/tool_files.h"

namespace {

class InPlaceTest : public ::testing::Test {
protected:
  InPlaceTest() {
    char pattern[] = "/tmp/pathtest-in-place-test.XXXXXX";
    dir = mkdtemp(pattern);
  }
  ~InPlaceTest() override {
    if (!HasFailure()) std::system(("rm -rf " + Quoted(dir)).c_str());
    else std::fprintf(stderr, "files kept in %s\n", dir.c_str());
  }

  // The SVG the preview writes of the fixture bent in place by the string.
  std::string Bent(const std::string& fixture, const std::string& parameters) {
    const std::string out = dir + "/bent.svg";
    const std::string command = std::string(PREVIEW) + " --plugin " + Quoted(PLUGIN) + " --svg-in " +
                                Quoted(std::string(FIXTURES) + "/" + fixture) + " --in-place --background none -o " +
                                Quoted(out) + " -- " + Quoted(parameters) + " 2>" + Quoted(dir + "/err");
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadFile(dir + "/err");
    return ReadFile(out);
  }

  std::string dir;
};

// The root's size, viewBox and preserveAspectRatio, as written.
std::string RootSize(const std::string& svg) {
  std::smatch root;
  if (!std::regex_search(svg, root, std::regex("<svg[^>]*>"))) return "";
  const std::string tag = root.str();
  std::string size;
  const std::regex attribute(" (width|height|viewBox|preserveAspectRatio)=\"[^\"]*\"");
  for (auto it = std::sregex_iterator(tag.begin(), tag.end(), attribute); it != std::sregex_iterator(); ++it)
    size += it->str();
  return size;
}

std::vector<std::string> PathData(const std::string& svg) {
  std::vector<std::string> paths;
  const std::regex d(" d=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), d); it != std::sregex_iterator(); ++it)
    paths.push_back((*it)[1]);
  return paths;
}

TEST_F(InPlaceTest, AShapeStartingAtTheCornerComesBackWhereItWas) {
  const std::string svg = Bent("corner.svg", "1 1;;();");
  EXPECT_EQ(RootSize(svg), " width=\"200\" height=\"120\"");
  EXPECT_EQ(PathData(svg), std::vector<std::string>{"M10 10 L100 100 L190 10"});
}

TEST_F(InPlaceTest, AnEffectBendsTheArtworkWithinItsOwnBounds) {
  const std::string svg = Bent("corner.svg", "1 1;;();SlantUp;0.5");
  const std::vector<std::string> paths = PathData(svg);
  ASSERT_EQ(paths.size(), 1u);
  // The stroke's pen is sheared with the line: the path is written in the
  // pen's space, which its transform takes to the document's.
  double m[6] = {1, 0, 0, 1, 0, 0};
  std::smatch transform;
  if (std::regex_search(svg, transform, std::regex(" transform=\"matrix\\(([^)]*)\\)\"")))
    std::sscanf(transform[1].str().c_str(), "%lf %lf %lf %lf %lf %lf", &m[0], &m[1], &m[2], &m[3], &m[4], &m[5]);
  std::vector<double> xs;
  const std::regex point("[ML](-?[0-9.]+) (-?[0-9.]+)");
  for (auto it = std::sregex_iterator(paths[0].begin(), paths[0].end(), point); it != std::sregex_iterator(); ++it)
    xs.push_back(m[0] * std::stod((*it)[1]) + m[2] * std::stod((*it)[2]) + m[4]);
  ASSERT_EQ(xs.size(), 3u) << paths[0];
  EXPECT_NEAR(xs.front(), 10, 1e-6) << paths[0];
  EXPECT_NEAR(xs.back(), 190, 1e-6) << paths[0];
}

TEST_F(InPlaceTest, TheFilesOwnSizeAndViewBoxAreKept) {
  const std::string svg = Bent("units.svg", "1 1;;();");
  EXPECT_EQ(RootSize(svg), " width=\"80mm\" height=\"40mm\" viewBox=\"0 0 80 40\"");
  ASSERT_FALSE(PathData(svg).empty());
  EXPECT_EQ(PathData(svg)[0], "M8 4 L28 4 L28 24 L8 24 Z");
}

// What has no width or no area bends all the same, and with nothing drawn
// the document comes back empty.
TEST_F(InPlaceTest, ALevelLineAndAnEmptyDocumentComeBack) {
  EXPECT_EQ(PathData(Bent("level_line.svg", "1 1;;();")), std::vector<std::string>{"M10 10 L90 10"});
  const std::string empty = Bent("empty.svg", "1 1;;();");
  EXPECT_EQ(RootSize(empty), " width=\"40\" height=\"20\" viewBox=\"0 0 40 20\"");
  EXPECT_TRUE(PathData(empty).empty()) << empty;
}

}  // namespace

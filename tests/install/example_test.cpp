// The C host of examples/, built against the installed package by both
// routes and run on the installed plug-in, traces exactly the calls the
// recording host logs for the same path, point and string, draws one SVG
// path per Fill and Stroke, and its picture shows the same in other
// renderers.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/recording_host.h"
#include "plugin/exports.h"

namespace {

struct CCase {
  const char* what;
  std::vector<HOSTPATH> path;  // as the example's path file lists it
  double atX, atY;
  const char* parameters;
  int status;  // of the example
};

std::vector<HOSTPATH> Rectangles() {
  return {MakeElement('m', 0, 0),   MakeElement('l', 100, 0),  MakeElement('l', 100, 40),
          MakeElement('l', 0, 40),  MakeElement('h', 0, 0),    MakeElement('m', 120, 0),
          MakeElement('l', 170, 0), MakeElement('l', 170, 40), MakeElement('l', 120, 40),
          MakeElement('h', 120, 0)};
}

std::vector<HOSTPATH> CurvedShape() {
  return {MakeElement('m', 0, 0),   MakeElement('1', 10, 20), MakeElement('2', 30, 20),
          MakeElement('c', 40, 0),  MakeElement('l', 40, -10), MakeElement('h', 0, 0)};
}

const CCase aCases[] = {
    {"vertical gradient and outline", Rectangles(), 20, 220, "200 100;0 0 0;2;(1 0 0;1 1 0;0 0 1;)v;SlantUp;0.5", 0},
    {"curve, solid fill", CurvedShape(), 30, 200, "150 60;;(0 0.5 1;);ChevronUp;0.5 0.5", 0},
    {"horizontal gradient", CurvedShape(), 10, 100, "80 40;;(1 0 0;0 1 0;0 0 1;)h;FadeLeft;0.25", 0},
    {"nothing painted", Rectangles(), 0, 50, "100 50;;();", 0},
    {"rejected string", Rectangles(), 0, 50, "100;;();", 1},
};

std::string PathFileText(const std::vector<HOSTPATH>& path) {
  std::ostringstream text;
  text.precision(17);
  for (size_t i = 0; i < path.size(); ++i) {
    const HOSTPATH& e = path[i];
    if (e.cmd == '1')
      text << "c " << e.x << ' ' << e.y << ' ' << path[i + 1].x << ' ' << path[i + 1].y << ' ' << path[i + 2].x
           << ' ' << path[i + 2].y << '\n', i += 2;
    else if (e.cmd == 'h')
      text << "h\n";
    else
      text << e.cmd << ' ' << e.x << ' ' << e.y << '\n';
  }
  return text.str();
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Each host names its operand its own way.
std::string WithoutHandle(const std::string& call) {
  static const std::regex handle("^(GetString|StringLength)\\([0-9-]+");
  return std::regex_replace(call, handle, "$1(H");
}

// The calls the recording host logs, the command linked in, for the path the
// example builds: the elements, then a move to the current point.
std::vector<std::string> RecordedCalls(const CCase& c) {
  CRecordingHost host;
  std::vector<HOSTPATH> path = c.path;
  path.push_back(MakeElement('m', c.atX, c.atY));
  host.SetPath(path);
  host.SetCurrentPoint(c.atX, c.atY);
  host.PushOperand(c.parameters);
  pathtest(host.Record());
  std::vector<std::string> calls;
  for (const std::string& call : host.CallTexts()) calls.push_back(WithoutHandle(call));
  return calls;
}

size_t Count(const std::vector<std::string>& lines, const std::string& line) {
  size_t n = 0;
  for (const std::string& l : lines) n += l == line;
  return n;
}

class ExampleHost : public ::testing::TestWithParam<const char*> {};

TEST_P(ExampleHost, TracesTheRecordingHostsCallsAndDrawsEachPaint) {
  // A folder of its own, since other runs of this test may share the
  // temporary folder.
  std::string dir = ::testing::TempDir() + "example_host_XXXXXX";
  ASSERT_NE(mkdtemp(&dir[0]), nullptr) << dir;
  dir += '/';
  for (const CCase& c : aCases) {
    const std::string pathFile = dir + "example_path.txt", trace = dir + "example_trace.txt",
                      svg = dir + "example.svg";
    std::ofstream(pathFile) << PathFileText(c.path);
    std::remove(svg.c_str());
    std::ostringstream command;
    command << GetParam() << " --path " << pathFile << " --at " << c.atX << ',' << c.atY << " --trace " << trace
            << " -o " << svg << " '" << c.parameters << "' 2>/dev/null";
    const int status = std::system(command.str().c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command.str();
    ASSERT_EQ(WEXITSTATUS(status), c.status) << c.what << ": " << command.str();

    std::vector<std::string> traced;
    for (const std::string& call : Lines(ReadFile(trace))) traced.push_back(WithoutHandle(call));
    const std::vector<std::string> recorded = RecordedCalls(c);
    ASSERT_EQ(traced.size(), recorded.size()) << c.what;
    for (size_t i = 0; i < recorded.size(); ++i) ASSERT_EQ(traced[i], recorded[i]) << c.what << ", call " << i;

    if (c.status != 0) {
      EXPECT_TRUE(ReadFile(svg).empty()) << c.what << ": a failed run writes no picture";
      continue;
    }
    const std::string drawing = ReadFile(svg);
    size_t paths = 0, clips = 0;
    for (const std::string& line : Lines(drawing)) {
      paths += line.rfind("<path ", 0) == 0;
      clips += line.rfind("<clipPath ", 0) == 0;
    }
    EXPECT_EQ(paths, Count(recorded, "Fill()") + Count(recorded, "Stroke()")) << c.what;
    EXPECT_EQ(clips, Count(recorded, "Clip()")) << c.what;
    EXPECT_EQ(drawing.rfind("<svg ", 0), 0u) << c.what;
  }
  for (const char* name : {"example_path.txt", "example_trace.txt", "example.svg"}) std::remove((dir + name).c_str());
  rmdir(dir.c_str());
}

// One pixel of a binary PPM file, as pdftoppm writes it.
struct CPixel {
  int red, green, blue;
};

bool ReadPixel(const std::string& ppm, int x, int y, CPixel& pixel) {
  std::istringstream in(ppm);
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  in >> magic >> width >> height >> maximum;
  in.get();
  if (magic != "P6" || x >= width || y >= height || maximum != 255) return false;
  const size_t at = size_t(in.tellg()) + 3 * (size_t(y) * size_t(width) + size_t(x));
  if (at + 3 > ppm.size()) return false;
  pixel = {(unsigned char)ppm[at], (unsigned char)ppm[at + 1], (unsigned char)ppm[at + 2]};
  return true;
}

// The picture as other programs draw it: rsvg-convert turns the SVG into a
// PDF (96 units to the inch) and pdftoppm rasterises that at one pixel per
// unit. Two rectangles with the plain effect keep their size and lie with
// their top-left corner on the current point (20, 220), 20 units below the
// page's top edge.
TEST_P(ExampleHost, DrawingShowsInOtherRenderers) {
  std::string dir = ::testing::TempDir() + "example_render_XXXXXX";
  ASSERT_NE(mkdtemp(&dir[0]), nullptr) << dir;
  dir += '/';
  const std::string svg = dir + "drawn.svg", pdf = dir + "drawn.pdf", ppm = dir + "drawn";
  const std::string command = std::string(GetParam()) + " --rect 0,0,100,40 --rect 120,0,50,40 --at 20,220 -o " +
                              svg + " '100 50;;(0 0.5 1;);' && rsvg-convert -f pdf -o " + pdf + " " + svg +
                              " && pdftoppm -r 96 -singlefile " + pdf + " " + ppm;
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  const std::string image = ReadFile(ppm + ".ppm");
  struct CProbe {
    int x, y;
    CPixel expected;
    const char* where;
  } probes[] = {{70, 40, {0, 128, 255}, "inside the first rectangle"},
                {165, 40, {0, 128, 255}, "inside the second rectangle"},
                {130, 40, {255, 255, 255}, "between the rectangles"},
                {70, 100, {255, 255, 255}, "below them"}};
  for (const CProbe& p : probes) {
    CPixel pixel{};
    ASSERT_TRUE(ReadPixel(image, p.x, p.y, pixel)) << "no pixel " << p.x << "," << p.y << " in " << ppm;
    EXPECT_NEAR(pixel.red, p.expected.red, 2) << p.where;
    EXPECT_NEAR(pixel.green, p.expected.green, 2) << p.where;
    EXPECT_NEAR(pixel.blue, p.expected.blue, 2) << p.where;
  }
  for (const std::string& name : {svg, pdf, ppm + ".ppm"}) std::remove(name.c_str());
  rmdir(dir.c_str());
}

INSTANTIATE_TEST_SUITE_P(BothRoutes, ExampleHost, ::testing::Values(SVG_HOST_CMAKE, SVG_HOST_PKGCONFIG),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return info.index == 0 ? std::string("FoundByCMake") : std::string("FoundByPkgConfig");
                         });

}  // namespace

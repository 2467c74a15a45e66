// pathtest-preview from the command line: exit status, messages, the files
// it writes, and its trace beside the recording host's log.

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <regex>
#include <string>
#include <vector>

#include <cairo.h>
#include <strings.h>

#include "hosts/recording_host.h"
#include "hosts/subdivide.h"
#include "hosts/text_path.h"
#include "pathtest/version.h"
#include "plugin/exports.h"
#include "tests/support/tool_files.h"

extern char** environ;

namespace {

struct CRun {
  int status = -1;
  std::string out, err;
};

// A call's text with the handle that StringLength and GetString take first
// written as "h".
std::string WithoutHandle(const std::string& call) {
  if (call.rfind("StringLength(", 0) != 0 && call.rfind("GetString(", 0) != 0) return call;
  const size_t open = call.find('(');
  const size_t end = call.find_first_of(",)", open);
  return call.substr(0, open + 1) + "h" + call.substr(end);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class PreviewTest : public ::testing::Test {
protected:
  PreviewTest() {
    char pattern[] = "/tmp/pathtest-preview-test.XXXXXX";
    dir = mkdtemp(pattern);
  }
  ~PreviewTest() override {
    for (const std::string& name : Files()) unlink(In(name).c_str());
    rmdir(dir.c_str());
  }

  std::string In(const std::string& name) const { return dir + "/" + name; }

  // The names in the test's directory, hidden ones too.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
      while (const dirent* entry = readdir(d))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
          names.push_back(entry->d_name);
      closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Runs the tool in the test's directory.
  CRun Preview(const std::vector<std::string>& args) { return Spawn(PREVIEW, args); }

  // Runs the tool where a file may grow to at most one block of 1024 bytes,
  // as on a disk that is full, with the signal for a larger write ignored
  // so that the write fails instead.
  CRun PreviewOnFullDisk(const std::vector<std::string>& args) {
    std::vector<std::string> shell = {"-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"", PREVIEW};
    shell.insert(shell.end(), args.begin(), args.end());
    return Spawn("/bin/sh", shell);
  }

  CRun Spawn(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string name = program;
    argv.push_back(&name[0]);
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, In("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, In("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string cwd = dir;
    CRun run;
    pid_t pid;
    char* here = getcwd(nullptr, 0);
    EXPECT_EQ(chdir(cwd.c_str()), 0);
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    EXPECT_EQ(chdir(here), 0);
    free(here);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0) << "cannot start " << program;
    if (spawned != 0) return run;
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(In("out"));
    run.err = ReadFile(In("err"));
    return run;
  }

  std::string dir;
};

const std::string szWorked = "200 100;0 0 0;2;(1 0 0;1 1 0;0 0 1;)v;SlantUp;0.5";

std::string Fake(const char* name) { return std::string(FAKE_DIR) + "/libfake_" + name + ".so"; }

TEST_F(PreviewTest, ErrorsGiveTheirExitStatusAndSayWhatIsWrong) {
  struct CCase {
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {{"--bogus", szWorked}, 2, "unknown option '--bogus'\nusage: pathtest-preview"},
      {{}, 2, "no parameter string\nusage:"},
      {{szWorked, "second"}, 2, "more than one parameter string"},
      {{"--gallery", szWorked}, 2, "--gallery takes no parameter string"},
      {{"--page", "300", szWorked}, 2, "--page wants WxH"},
      {{"--page", "20000x20000", szWorked}, 2,
       "--page 20000x20000 is past the page limit: at most 4000 on a side and 4000000 in area"},
      {{"--page", "4001x10", szWorked}, 2, "--page 4001x10 is past the page limit"},
      {{"--page", "10x4001", szWorked}, 2, "--page 10x4001 is past the page limit"},
      {{"--page", "2001x2000", szWorked}, 2, "--page 2001x2000 is past the page limit"},
      {{"--subdivide", "0", szWorked}, 2, "--subdivide wants a length above 0"},
      {{"--flatness", "0", szWorked}, 2, "--flatness wants a distance above 0, not '0'"},
      {{"--flatness", "1", "--no-subdivide", szWorked}, 2, "give --flatness or --no-subdivide, not both"},
      {{"--subdivide", "2", "--flatness=1", szWorked}, 2, "give --subdivide or --flatness, not both"},
      {{"--svg-in", "x.svg", "--text", "Hi", szWorked}, 2,
       "--text does not apply to --svg-in, which bends the file's shapes, not text"},
      {{"--font", "Serif 20", "--svg-in", "x.svg", szWorked}, 2, "--font does not apply to --svg-in"},
      {{"--svg-in", "x.svg", "--merge-outlines", szWorked}, 2, "--merge-outlines does not apply to --svg-in"},
      {{"--svg-in", "x.svg", "--align", "center", szWorked}, 2, "--align does not apply to --svg-in"},
      {{"--at", "1;2", szWorked}, 2, "--at wants X,Y"},
      {{"--background", "#12345g", szWorked}, 2, "--background wants"},
      {{"--background", "#ff", szWorked}, 2, "--background wants"},
      {{"--background", "#fg0", szWorked}, 2, "--background wants"},
      {{"--align", "middle", szWorked}, 2, "--align wants left, center or right, not 'middle'"},
      {{"--scale", "0", szWorked}, 2, "--scale wants a number above 0, not '0'"},
      {{"--dpi", "-72", szWorked}, 2, "--dpi wants a number above 0"},
      {{"--scale", "2", "--dpi", "144", szWorked}, 2, "give --scale or --dpi, not both"},
      {{"--page", "2000x2000", "--scale", "1.01", szWorked}, 2,
       "the page 2000 by 2000 at a scale of 1.01 makes a PNG of 2020 by 2020 pixels, past the page limit"},
      {{"--scale", "20", szWorked}, 2,
       "the box 200 by 100 needs a page of 240 by 140 units with its margin, a PNG of 4800 by 2800 pixels, past the "
       "page limit: at most 4000 on a side and 4000000 in area; choose a smaller --scale"},
      {{"--dpi", "1440", szWorked}, 2, "a PNG of 4800 by 2800 pixels, past the page limit: at most 4000 on a side and "
                                       "4000000 in area; choose a smaller --dpi"},
      {{"--gallery", "--scale", "40"}, 2, "the gallery's cells need a page of 700 by 987 units, a PNG of 28000 by "
                                          "39480 pixels, past the page limit"},
      {{"5000 100;;(0 0 1;);SlantUp;.5"}, 2,
       "the box 5000 by 100 needs a page of 5040 by 140 units with its margin, past the page limit: at most 4000 on "
       "a side and 4000000 in area; make the box smaller, or give a page to draw a part of it"},
      {{"-o"}, 2, "option '-o' needs a value"},
      {{"-o", "", szWorked}, 2, "-o '': name a .png, .svg or .pdf file, or /dev/null"},
      {{"--font", "", szWorked}, 2, "--font '' names no font; give one such as \"Sans Bold 72\""},
      {{"--font=", szWorked}, 2, "--font '' names no font"},
      {{"--trace", "", szWorked}, 2, "--trace '': name a file, or '-' for standard output"},
      {{"--plugin", "", szWorked}, 2, "--plugin '': name the plug-in's file"},
      {{"--gallery=yes"}, 2, "option '--gallery' takes no value"},
      {{"--gallery", "--page", "300x200"}, 2, "--page does not apply to --gallery"},
      {{"--gallery", "--at", "1,2"}, 2, "--at does not apply to --gallery"},
      {{"--plugin", "/nonexistent/libpathtest.so", szWorked}, 3, "no plug-in at '/nonexistent/libpathtest.so'"},
      {{"--plugin", Fake("no_names"), szWorked}, 3, "is not a plug-in: it exports no 'Names'"},
      {{"--plugin", Fake("other_command"), szWorked}, 3, "has no command \"pathtest\" among its 1 command"},
      {{"--plugin", Fake("old_version"), szWorked}, 3, "reports version 629, not 630"},
      {{"--plugin", "lib32.so", szWorked}, 3,
       "cannot load 'lib32.so': this is a 32-bit library; the preview is 64-bit, use " PLUGIN},
      {{"-o", "x.bmp", szWorked}, 4, "cannot tell the format of 'x.bmp': name it .png, .svg or .pdf"},
      {{"-o", "x", szWorked}, 4, "cannot tell the format of 'x'"},
      {{"-o", "no/such/dir/x.png", szWorked}, 4, "cannot write 'no/such/dir/x.png': No such file or directory"},
      {{"--trace", "no/such/dir/t.txt", "-o", "x.png", szWorked}, 4,
       "cannot write the trace 'no/such/dir/t.txt': No such file or directory"},
      {{"--trace", "/dev/full", "-o", "x.png", szWorked}, 4, "cannot write the trace '/dev/full': No space left"},
  };
  // The start of a 32-bit library is all the loader reads before it refuses one.
  std::ofstream(In("lib32.so")) << std::string("\x7f" "ELF\x01\x01\x01", 7) << std::string(57, '\0');
  for (const CCase& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += " '" + a + "'";
    const CRun run = Preview(c.args);
    EXPECT_EQ(run.status, c.status) << "pathtest-preview" << line << "\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos)
        << "pathtest-preview" << line << "\nwanted: " << c.message << "\ngot: " << run.err;
  }
}

TEST_F(PreviewTest, RejectedStringSaysWhereAndWritesNothing) {
  const CRun run = Preview({"-o", "x.png", "100;;();"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("the command rejected the parameter string (result -120)\n"
                         "pathtest-preview: item 1 (size) \"100\": expected two numbers: width and height; "
                         "the item has one number\n"
                         "  100;;();\n"
                         "     ^\n"
                         "A parameter string reads: "),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("no picture written"), std::string::npos) << run.err;
  EXPECT_FALSE(Exists(In("x.png")));
}

// The caret stands under the character, however many bytes the characters
// before it take, and a long string is shown around it.
TEST_F(PreviewTest, CaretStandsUnderThePlaceInTheString) {
  std::string list = "100 50;;(";
  for (int i = 0; i < 30; ++i) list += "1 0 0;";
  struct CCase {
    std::string params;
    std::string lines;
  } cases[] = {
      {"100 50;;(1 0 0;\xc3\xa9 0 0;);", "  100 50;;(1 0 0;\xc3\xa9 0 0;);\n                 ^\n"},
      {"100 50;;(\t1 0;);", "  100 50;;( 1 0;);\n               ^\n"},
      // The list is not closed before the effect's name: the ';' is missing before the ')'.
      {"300 80;;(0 0 1);SlantUp;0.5", "  300 80;;(0 0 1);SlantUp;0.5\n                ^\n"},
      // A byte that begins no character is shown as \xHH and takes four columns.
      {"100 50;;(1 0 0;)\xe2\x82h;Stop", "  100 50;;(1 0 0;)\\xE2\\x82h;Stop\n                  ^\n"},
      {"100 50;;\xff(1 0 0;);", "  100 50;;\\xFF(1 0 0;);\n          ^\n"},
      {list + ");SlantUp;q", "  ..." + list.substr(list.size() - 38) + ");SlantUp;q\n  " +
                                         std::string(3 + 38 + 10, ' ') + "^\n"},
  };
  for (const CCase& c : cases) {
    const CRun run = Preview({"-o", "x.png", c.params});
    EXPECT_EQ(run.status, 1) << c.params;
    EXPECT_NE(run.err.find(c.lines), std::string::npos) << "wanted:\n" << c.lines << "got:\n" << run.err;
  }
}

TEST_F(PreviewTest, HelpShowsTheGrammar) {
  const CRun run = Preview({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("A parameter string is ';'-separated"), std::string::npos) << run.out;
  std::string text = run.out;
  std::replace(text.begin(), text.end(), '\n', ' ');
  EXPECT_NE(text.find("Stop takes one and an optional second"), std::string::npos) << run.out;
}

TEST_F(PreviewTest, WarnsOfAnUnknownEffectNameAndDrawsThePlainEffect) {
  struct CCase {
    std::string name;
    std::string warning;  // empty: none
  } cases[] = {
      {"slantup", "pathtest-preview: warning: 'slantup' is not an effect name; did you mean 'SlantUp'? Drawing the "
                  "plain effect.\n"},
      {"SlantUp 0.2", "pathtest-preview: warning: 'SlantUp 0.2' is not an effect name; did you mean 'SlantUp;0.2'? "
                      "The effect's numbers follow its name after a ';'. Drawing the plain effect.\n"},
      {"ChevronUp,.5 .5", "pathtest-preview: warning: 'ChevronUp,.5 .5' is not an effect name; did you mean "
                          "'ChevronUp;.5 .5'? The effect's numbers follow its name after a ';'. Drawing the plain "
                          "effect.\n"},
      {"SlantUp ", "pathtest-preview: warning: 'SlantUp ' is not an effect name; did you mean 'SlantUp'? Drawing the "
                   "plain effect.\n"},
      {"", ""},
      {"SlantUp", ""},
  };
  for (const CCase& c : cases) {
    const CRun run = Preview({"-o", "x.png", "300 100;;(1 0 0;);" + c.name + ";0.5"});
    EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
    EXPECT_EQ(run.err, c.warning) << c.name;
    EXPECT_TRUE(Exists(In("x.png"))) << c.name;
  }
}

TEST_F(PreviewTest, NonZeroResultsAreReportedWithTheirMeaning) {
  struct CCase {
    const char* result;
    const char* meaning;
  } cases[] = {
      {"-1", "found no operand on the stack (result -1)"},
      {"-122", "an exception escaped it (result -122)"},
      {"7", "the host could not hand over the operand: its own error code (result 7)"},
  };
  for (const CCase& c : cases) {
    const CRun run = Preview({"--plugin", Fake("echo"), "-o", "x.png", c.result});
    EXPECT_EQ(run.status, 1) << c.result;
    EXPECT_NE(run.err.find(c.meaning), std::string::npos) << c.result << ": " << run.err;
    EXPECT_EQ(run.err.find("A parameter string is"), std::string::npos) << "grammar only for -120: " << run.err;
  }
}

// Every number reads, but the box, a band's colour step or a bent point does not fit in a double.
TEST_F(PreviewTest, RejectedShapeThatOverflowsIsToldApartFromAMisreadString) {
  for (const char* params : {"1e308 1e308;;(0 0 0;1 1 1;)h;SlantUp;0.5", "100 50;;(1 0 0;);SlantUp;1e308",
                             "100 50;;(-1e308 0 0;1e308 0 0;)h;;"}) {
    const CRun run = Preview({"-o", "x.png", params});
    EXPECT_EQ(run.status, 1) << params;
    EXPECT_NE(run.err.find("(result -120)\npathtest-preview: the string reads well, but the shape it asks for "
                           "cannot be represented on this text"),
              std::string::npos)
        << params << ": " << run.err;
    EXPECT_EQ(run.err.find("A parameter string reads"), std::string::npos) << params << ": " << run.err;
    EXPECT_FALSE(Exists(In("x.png"))) << params;
  }
}

TEST_F(PreviewTest, MisuseOfTheHostIsReported) {
  const CRun run = Preview({"--plugin", Fake("echo"), "-o", "x.png", "misuse"});
  EXPECT_EQ(run.status, 5) << run.err;
  EXPECT_NE(run.err.find("the command misused the host: unexpected slot 12"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("the command misused the host: GRestore without GSave"), std::string::npos) << run.err;
}

TEST_F(PreviewTest, WritesTheFormatTheExtensionNames) {
  struct CCase {
    const char* file;
    std::string magic;
  } cases[] = {{"x.png", "\x89PNG"}, {"x.svg", "<?xml"}, {"x.pdf", "%PDF-"}};
  for (const CCase& c : cases) {
    const CRun run = Preview({"--page", "300x150", "--background", "none", "-o", c.file, szWorked});
    ASSERT_EQ(run.status, 0) << c.file << ": " << run.err;
    const std::string bytes = ReadFile(In(c.file));
    EXPECT_EQ(bytes.compare(0, c.magic.size(), c.magic), 0) << c.file << " starts " << bytes.substr(0, 8);
  }
  // The PNG header holds the page size, big-endian, from byte 16.
  const std::string png = ReadFile(In("x.png"));
  ASSERT_GE(png.size(), 24u);
  auto word = [&](size_t at) {
    return (unsigned char)png[at] << 24 | (unsigned char)png[at + 1] << 16 | (unsigned char)png[at + 2] << 8 |
           (unsigned char)png[at + 3];
  };
  EXPECT_EQ(word(16), 300);
  EXPECT_EQ(word(20), 150);
}

TEST_F(PreviewTest, HelpAndVersionExitZero) {
  const CRun help = Preview({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Exit status: 0 done"), std::string::npos) << help.out;
  const CRun version = Preview({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "pathtest-preview " PATHTEST_PROJECT_VERSION "\n");
}

// The same text, point and string in the recording host, the command linked
// in: the trace lists the same calls, handles aside (each host names its
// operands its own way).
TEST_F(PreviewTest, TraceMatchesTheRecordingHostCallForCall) {
  struct CCase {
    const char* trace;
    const char* szSplit;  // the option, or null for the default
    CSubdivision how;
  } cases[] = {{"trace.txt", "--no-subdivide", {}},
               {"-", nullptr, {ESubdivision::adaptive, dDefaultFlatness}},
               {"trace.txt", "--subdivide=6", {ESubdivision::uniform, 6}},
               {"trace.txt", "--flatness=0.05", {ESubdivision::adaptive, 0.05}}};
  // A string whose bend needs the split.
  const std::string szBent = "200 100;0 0 0;2;(1 0 0;1 1 0;0 0 1;)v;ChevronUp;0.5 0.3";
  for (const CCase& c : cases) {
    std::vector<std::string> args = {"--text", "Hi", "--font", "Sans Bold 40", "--at", "20,200",
                                     "--trace", c.trace, "-o", "x.png", szBent};
    const std::string split = c.szSplit ? c.szSplit : "the default split";
    if (c.szSplit) args.insert(args.begin(), c.szSplit);
    const CRun run = Preview(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> traced = Lines(c.trace == std::string("-") ? run.out : ReadFile(In(c.trace)));

    // The text is laid out and split where it stands, then moved.
    CRecordingHost host;
    std::vector<HOSTPATH> path = SplitPath(TextPath("Hi", "Sans Bold 40", 0, 0), c.how, szBent).path;
    for (HOSTPATH& e : path) e.x += 20, e.y += 200;
    path.push_back(MakeElement('m', 20, 200));
    host.SetPath(path);
    host.SetCurrentPoint(20, 200);
    host.PushOperand(szBent);
    ASSERT_EQ(pathtest(host.Record()), 0);
    std::vector<std::string> recorded = host.CallTexts();

    ASSERT_GT(recorded.size(), 100u);
    ASSERT_EQ(traced.size(), recorded.size()) << "trace " << c.trace << ", " << split;
    for (size_t i = 0; i < recorded.size(); ++i)
      ASSERT_EQ(WithoutHandle(traced[i]), WithoutHandle(recorded[i]))
          << "call " << i << ", trace " << c.trace << ", " << split;
  }
}

TEST_F(PreviewTest, GalleryRunsEveryCellOnOnePage) {
  const CRun run = Preview({"--gallery", "--trace", "trace.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Exists(In("gallery.png"))) << "the gallery's default name";
  size_t runs = 0;
  for (const std::string& line : Lines(ReadFile(In("trace.txt")))) runs += line == "OperandCount()";
  EXPECT_EQ(runs, 14u) << "thirteen effects and the identity";
}

// As SVG the gallery names its text and every cell's string, one a line,
// and its record holds no one string to open as a design.
TEST_F(PreviewTest, GallerySvgNamesItsTextAndEveryString) {
  ASSERT_EQ(Preview({"--gallery", "--text", "A&B", "-o", "gallery.svg"}).status, 0);
  const std::string svg = ReadFile(In("gallery.svg"));
  EXPECT_NE(svg.find("role=\"img\" aria-label=\"The effects on A&amp;B\">\n<title>The effects on A&amp;B</title>"),
            std::string::npos)
      << svg.substr(0, 400);
  const size_t desc = svg.find("<desc>"), end = svg.find("</desc>");
  ASSERT_NE(end, std::string::npos) << svg.substr(0, 400);
  const std::string cells = svg.substr(desc + 6, end - desc - 6);
  size_t lines = 1;
  for (size_t at = cells.find("&#10;"); at != std::string::npos; at = cells.find("&#10;", at + 1)) ++lines;
  EXPECT_EQ(lines, 14u) << cells;
  EXPECT_NE(cells.find("&#10;280 90;0 0 0;1;(1 0 0;1 1 0;0 0 1;)h;ChevronUp;.6 .5&#10;"), std::string::npos) << cells;
  const size_t record = svg.find("<pathtest:design ");
  ASSERT_NE(record, std::string::npos);
  const std::string attributes = svg.substr(record, svg.find("/>", record) - record);
  EXPECT_NE(attributes.find(" text=\"A&amp;B\" "), std::string::npos) << attributes;
  EXPECT_NE(attributes.find(" gallery=\"true\""), std::string::npos) << attributes;
  EXPECT_EQ(attributes.find(" params="), std::string::npos) << attributes;
}

TEST_F(PreviewTest, WarnsWhenTheFontAskedForIsReplaced) {
  struct CCase {
    std::string font;
    std::string warning;  // empty: none
  } cases[] = {
      {"NoSuchFamilyAtAll Bold 40",
       "pathtest-preview: warning: the font family 'NoSuchFamilyAtAll' is not installed; the text is drawn in '"},
      {"NoSuchFamilyAtAll,Serif 40", "the font family 'NoSuchFamilyAtAll' is not installed"},
      {"Sans Bold 40", ""},
      {"Monospace 30", ""},
      {"DejaVu Serif Italic 40", ""},
      {"dejavu serif 40", ""},
      {"文泉驿微米黑 40", ""},  // a family's name in its own script
      {"40", ""},
  };
  for (const CCase& c : cases) {
    const CRun run = Preview({"--font", c.font, "-o", "x.png", szWorked});
    EXPECT_EQ(run.status, 0) << c.font << ": " << run.err;
    if (c.warning.empty())
      EXPECT_EQ(run.err, "") << c.font;
    else
      EXPECT_NE(run.err.find(c.warning), std::string::npos)
          << c.font << "\nwanted: " << c.warning << "\ngot: " << run.err;
  }
}

// U+10FFFD and U+10FFFC are private characters that no installed font draws.
TEST_F(PreviewTest, WarnsOfCharactersThatNoInstalledFontDraws) {
  struct CCase {
    std::string text;
    std::string warning;  // empty: none
  } cases[] = {
      {"Caf\xc3\xa9 \xce\x9a\xce\xb1\xce\xbb\xce\xb7\n\xd0\x9f\xd1\x80\xd0\xb8 \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d "
       "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7\n\xe4\xbd\xa0\xe5\xa5\xbd \xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8",
       ""},
      {"A\xf4\x8f\xbf\xbd" "B",
       "pathtest-preview: warning: 1 character of the text has no glyph in the installed fonts and is drawn as "
       "a box\n"},
      {"\xf4\x8f\xbf\xbd\nline \xf4\x8f\xbf\xbc",
       "pathtest-preview: warning: 2 characters of the text have no glyph in the installed fonts and are drawn "
       "as boxes\n"},
  };
  for (const CCase& c : cases) {
    const CRun run = Preview({"--text", c.text, "-o", "x.png", szWorked});
    EXPECT_EQ(run.status, 0) << c.text << ": " << run.err;
    EXPECT_EQ(run.err, c.warning) << c.text;
    EXPECT_TRUE(Exists(In("x.png"))) << c.text;
  }
}

// An outline far wider than the page is drawn as wide as the page needs,
// at once, and said so; one that fits draws no warning.
TEST_F(PreviewTest, WarnsOfAnOutlineWiderThanThePageNeeds) {
  struct CCase {
    std::string params;
    std::string warning;  // empty: none
  } cases[] = {
      {"300 110;0 0 0;1e12;(1 0 0;);SlantUp;0.5",
       "pathtest-preview: warning: the outline's line width is wider than the page needs; it was drawn 4 "
       "diagonals of the page wide, which covers the same\n"},
      {"300 110;0 0 0;40;(1 0 0;);SlantUp;0.5", ""},
  };
  for (const CCase& c : cases) {
    const CRun run = Preview({"-o", "x.png", c.params});
    EXPECT_EQ(run.status, 0) << c.params << ": " << run.err;
    EXPECT_EQ(run.err, c.warning) << c.params;
  }
}

// A write that fails leaves the file that was there as it was, and no file
// beside it.
TEST_F(PreviewTest, FailedWriteKeepsTheOldFileAndLeavesNoOther) {
  struct CCase {
    std::vector<std::string> args;
    std::string target, message;
  } cases[] = {
      {{"-o", "x.png", szWorked}, "x.png", "cannot write 'x.png': File too large"},
      {{"-o", "x.svg", szWorked}, "x.svg", "cannot write 'x.svg': File too large"},
      {{"--trace", "trace.txt", "-o", "/dev/null", szWorked}, "trace.txt",
       "cannot write the trace 'trace.txt': File too large"},
  };
  for (const CCase& c : cases) {
    { std::ofstream(In(c.target)) << "the old picture"; }
    const CRun run = PreviewOnFullDisk(c.args);
    EXPECT_EQ(run.status, 4) << c.target << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << "wanted: " << c.message << "\ngot: " << run.err;
    EXPECT_EQ(ReadFile(In(c.target)), "the old picture") << c.target;
    const std::vector<std::string> expected = {"err", "out", c.target};
    EXPECT_EQ(Files(), expected) << c.target;
    unlink(In(c.target).c_str());
  }
}

TEST_F(PreviewTest, WrittenFilesReplaceTheOldOnesWhole) {
  { std::ofstream(In("x.png")) << "the old picture"; }
  chmod(In("x.png").c_str(), 0640);
  const CRun run = Preview({"--trace", "trace.txt", "-o", "x.png", szWorked});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(In("x.png")).compare(0, 4, "\x89PNG"), 0);
  struct stat st;
  ASSERT_EQ(stat(In("x.png").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file keeps its permissions";
  const std::vector<std::string> expected = {"err", "out", "trace.txt", "x.png"};
  EXPECT_EQ(Files(), expected);
}

TEST_F(PreviewTest, TraceOnlyRunsWriteNoPicture) {
  for (const std::vector<std::string>& output : {std::vector<std::string>{"-o", "/dev/null"},
                                                  std::vector<std::string>{"--no-output"}}) {
    std::vector<std::string> args = {"--trace", "trace.txt", szWorked};
    args.insert(args.begin(), output.begin(), output.end());
    const CRun run = Preview(args);
    ASSERT_EQ(run.status, 0) << output[0] << ": " << run.err;
    EXPECT_GT(Lines(ReadFile(In("trace.txt"))).size(), 100u) << output[0];
    const std::vector<std::string> expected = {"err", "out", "trace.txt"};
    EXPECT_EQ(Files(), expected) << output[0];
  }
}

// Each default that --help tells is the one the program uses: the picture
// drawn with the option left out is the one drawn with the told default.
TEST_F(PreviewTest, HelpTellsTheDefaultsInUse) {
  const std::string help = Preview({"--help"}).out;
  // The quoted values in the "(default ...)" of an option's entry.
  auto defaults = [&](const std::string& option) {
    std::vector<std::string> values;
    const size_t entry = help.find("\n  " + option);
    const size_t next = help.find("\n  -", entry + 1);
    std::string text = help.substr(entry, next - entry);
    std::replace(text.begin(), text.end(), '\n', ' ');
    size_t at = text.find("(default ");
    while (at != std::string::npos && (at = text.find('"', at)) != std::string::npos) {
      const size_t end = text.find('"', at + 1);
      values.push_back(text.substr(at + 1, end - at - 1));
      at = end + 1;
    }
    return values;
  };
  for (const char* option : {"--text", "--font", "--align", "--background", "--scale", "--flatness"}) {
    const std::vector<std::string> told = defaults(option);
    ASSERT_FALSE(told.empty()) << option << " tells no default in:\n" << help;
    ASSERT_EQ(Preview({"-o", "x.png", szWorked}).status, 0);
    const std::string left = ReadFile(In("x.png"));
    ASSERT_EQ(Preview({"-o", "x.png", option, told[0], szWorked}).status, 0) << option << " " << told[0];
    EXPECT_EQ(ReadFile(In("x.png")), left) << option << " " << told[0] << " is not the default";
  }
  const std::vector<std::string> fonts = defaults("--font");
  ASSERT_EQ(fonts.size(), 2u) << "one font for a picture, one for the gallery";
  ASSERT_EQ(Preview({"--gallery", "-o", "x.png"}).status, 0);
  const std::string gallery = ReadFile(In("x.png"));
  ASSERT_EQ(Preview({"--gallery", "-o", "x.png", "--font", fonts[1]}).status, 0);
  EXPECT_EQ(ReadFile(In("x.png")), gallery) << fonts[1] << " is not the gallery's font";

  const std::vector<std::string> outputs = defaults("-o, --output");
  ASSERT_EQ(outputs.size(), 2u);
  ASSERT_EQ(Preview({szWorked}).status, 0);
  EXPECT_TRUE(Exists(In(outputs[0]))) << outputs[0];
  ASSERT_EQ(Preview({"--gallery"}).status, 0);
  EXPECT_TRUE(Exists(In(outputs[1]))) << outputs[1];
}

// The labels under the gallery's cells are seen on a dark background as on
// a light one: counted in the band below the first cell's box.
TEST_F(PreviewTest, GalleryLabelsStandOutFromTheBackground) {
  struct CCase {
    const char* background;
    bool bLightLabel;
  } cases[] = {{"black", true}, {"#202040", true}, {"white", false}, {"none", false}};
  for (const CCase& c : cases) {
    const CRun run = Preview({"--gallery", "--background", c.background, "-o", "x.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    cairo_surface_t* image = cairo_image_surface_create_from_png(In("x.png").c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    int standing = 0;
    for (int y = 114; y < 126; ++y)
      for (int x = 25; x < 300; ++x) {
        const unsigned char* pixel = data + y * stride + x * 4;  // premultiplied B, G, R, A
        const int alpha = pixel[3], grey = pixel[1];
        standing += c.bLightLabel ? grey > 160 : alpha > 100 && grey < alpha / 2;
      }
    cairo_surface_destroy(image);
    EXPECT_GT(standing, 100) << c.background << ": too few label pixels stand out";
  }
}

// A box so large that the bent text lies wholly below the page: the run
// ends at once, says so, and still writes the (empty) picture; a drawing on
// the page says nothing.
TEST_F(PreviewTest, SaysWhenNothingOfTheDrawingLiesOnThePage) {
  const std::string szMessage = "pathtest-preview: warning: nothing of the drawing lies on the page\n";
  for (const char* format : {"x.png", "x.svg", "x.pdf"}) {
    const CRun off = Preview({"1e15 1e15;;(1 0 0;0 0 1;)h;SlantUp;.5", "--page", "400x240", "-o", format});
    EXPECT_EQ(off.status, 0) << off.err;
    EXPECT_EQ(off.err, szMessage) << format;
    EXPECT_TRUE(Exists(In(format))) << format;
    const CRun on = Preview({"1e3 1e3;;(1 0 0;0 0 1;)h;SlantUp;.5", "--page", "400x240", "-o", format});
    EXPECT_EQ(on.status, 0) << on.err;
    EXPECT_EQ(on.err.find("nothing of the drawing"), std::string::npos)
        << format << ": part of a box a thousand units tall lies on the page";
  }
}

TEST_F(PreviewTest, PagesUpToTheLimitAreDrawn) {
  for (const char* page : {"4000x1000", "1000x4000", "2000x2000", "1x1"}) {
    const CRun run = Preview({"--page", page, "-o", "x.png", szWorked});
    EXPECT_EQ(run.status, 0) << page << ": " << run.err;
    EXPECT_TRUE(Exists(In("x.png"))) << page;
  }
}

// Past the most pieces one segment is split into, the pieces are longer than
// asked; the preview says how long, as the subdivision measures them.
TEST_F(PreviewTest, SaysWhenASegmentNeedsMorePiecesThanItIsSplitInto) {
  struct CCase {
    const char* length;
    bool bWarned;
  } cases[] = {{"0.001", true}, {"0.0001", true}, {"0.05", false}, {"4", false}};
  for (const CCase& c : cases) {
    const CRun run =
        Preview({"--text", "l", "--at", "20,200", "--subdivide", c.length, "-o", "/dev/null", szWorked});
    EXPECT_EQ(run.status, 0) << c.length << ": " << run.err;
    std::ostringstream warning;
    if (c.bWarned) {
      const double longest =
          LongestSubdividedPiece(TextPath("l", "Sans Bold 72", 20, 200), std::strtod(c.length, nullptr));
      warning << "pathtest-preview: warning: subdividing: a segment needed more than "
              << nMaxPiecesPerSegment << " pieces, the most one is split into, so some pieces are up to "
              << longest << " long\n";
    }
    EXPECT_EQ(run.err, warning.str()) << "--subdivide " << c.length;
  }
}

TEST_F(PreviewTest, SaysWhenTheTextHasNoOutlines) {
  for (const char* text : {"", " ", "\n\t\n"}) {
    const CRun run = Preview({"--text", text, "-o", "x.png", szWorked});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err,
              "pathtest-preview: warning: the text has no outlines, so the command had nothing to bend or fill\n")
        << "text '" << text << "'";
    EXPECT_TRUE(Exists(In("x.png"))) << "text '" << text << "'";
  }
}

// A PNG as its pixels, and where they differ from the background.
struct CImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // premultiplied ARGB, row by row

  explicit CImage(const std::string& path) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
      cairo_surface_flush(image);
      width = cairo_image_surface_get_width(image);
      height = cairo_image_surface_get_height(image);
      const int stride = cairo_image_surface_get_stride(image);
      const unsigned char* data = cairo_image_surface_get_data(image);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(*reinterpret_cast<const uint32_t*>(data + y * stride + x * 4));
    }
    cairo_surface_destroy(image);
  }
  uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  // The smallest box of pixels that are not the background's, as
  // left, top, right, bottom (exclusive), y downward; all -1 when none.
  std::vector<int> Ink(uint32_t background = 0xffffffff) const {
    std::vector<int> box = {width, height, -1, -1};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (At(x, y) != background)
          box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1), std::max(box[3], y + 1)};
    return box[2] < 0 ? std::vector<int>{-1, -1, -1, -1} : box;
  }
  int InkCount(uint32_t background = 0xffffffff) const {
    return int(std::count_if(pixels.begin(), pixels.end(), [&](uint32_t p) { return p != background; }));
  }
};

// Without --page the page is the drawing with a margin of 20 units on every
// side, whatever reaches past the box: a plain effect keeps the text's size,
// a wide outline stands out, a negative width hangs the box to the left.
// Where the drawing is the box, the page is the box's size and the margins;
// no ink ever lies in the margin, and where the ink is the drawing it stands
// at the margin on every side.
TEST_F(PreviewTest, PageFitsTheDrawingWithItsMargin) {
  struct CCase {
    std::vector<std::string> args;
    double scale;
    int width, height;  // the page in pixels; 0: the ink's with its margins
  } cases[] = {
      {{"300 80;;(0 0 1;);SlantUp;0.5"}, 1, 340, 120},
      {{"300 80;0 0 0;12;(1 1 0;);ChevronUp;0.6 0.5"}, 1, 352, 125},
      {{"10 10;;(0 0 1;);;", "--font", "Sans Bold 100"}, 1, 0, 0},
      {{"10 10;;(0 0 1;);;", "--text", "Wide line\nnarrow", "--align", "right"}, 1, 0, 0},
      {{"-300 -80;;(0 0 1;);FadeUp;0.4"}, 1, 340, 120},
      {{"400 200;;(1 0 0;0 0 1;)v;Stop;0.4", "--text", "Sale\nNow on", "--align", "center"}, 1, 440, 240},
      {{"300 80;;(0 0 1;);SlantUp;0.5", "--scale", "3"}, 3, 1020, 360},
      {{"300 80;;(0 0 1;);SlantUp;0.5", "--dpi", "144"}, 2, 680, 240},
  };
  for (const CCase& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", "x.png"});
    const CRun run = Preview(args);
    ASSERT_EQ(run.status, 0) << c.args[0] << ": " << run.err;
    EXPECT_EQ(run.err, "") << c.args[0];
    const CImage image(In("x.png"));
    const std::vector<int> ink = image.Ink();
    ASSERT_GE(ink[0], 0) << c.args[0] << ": nothing drawn";
    if (c.width > 0) EXPECT_EQ(image.width, c.width) << c.args[0];
    if (c.height > 0) EXPECT_EQ(image.height, c.height) << c.args[0];
    const double margin = 20 * c.scale, slack = 1.5 * c.scale;
    const int margins[] = {ink[0], ink[1], image.width - ink[2], image.height - ink[3]};
    const bool tight[] = {c.width == 0, c.height == 0, c.width == 0, c.height == 0};
    for (int side = 0; side < 4; ++side) {
      EXPECT_GE(margins[side], margin - slack) << c.args[0] << ": ink in the margin, side " << side;
      if (tight[side]) EXPECT_LE(margins[side], margin + slack) << c.args[0] << ": side " << side;
    }
  }
}

// A drawing that reaches past a page given is cut, and the warning says by
// how much on which side; one that fits says nothing. The box is filled in
// one colour, so the drawing is the box.
TEST_F(PreviewTest, WarnsHowFarTheDrawingReachesPastAGivenPage) {
  const std::string box = "400 80;;(0 0 1;);SlantUp;0.5";
  struct CCase {
    std::vector<std::string> args;
    std::string warning;  // empty: none
  } cases[] = {
      {{"--page", "300x100"}, "warning: the drawing reaches past the page, 120 units past the right edge, and is cut "
                              "there; the page is 300 by 100 units and the drawing 400 by 80 (leave out --page to "
                              "fit the page to the drawing)\n"},
      {{"--page", "300x60"}, "120 units past the right edge and 40 past the bottom, and is cut there"},
      {{"--page", "500x60", "--at", "-10,70"}, "10 units past the left edge, 10 past the top and 10 past the bottom"},
      // The page reaches from (0, 0) to the drawing and its margin.
      {{"--at", "-10,70"}, "10 units past the left edge and 10 past the bottom, and is cut there; the page is 410 by "
                          "90 units and the drawing 400 by 80 (leave out --page and --at"},
      {{"--page", "440x120"}, ""},
      {{"--at", "30,100"}, ""},
  };
  for (const CCase& c : cases) {
    for (const char* format : {"x.png", "x.svg", "x.pdf"}) {
      std::vector<std::string> args = c.args;
      args.insert(args.end(), {"-o", format, box});
      const CRun run = Preview(args);
      EXPECT_EQ(run.status, 0) << c.args[1] << ": " << run.err;
      EXPECT_TRUE(Exists(In(format))) << c.args[1];
      if (c.warning.empty())
        EXPECT_EQ(run.err, "") << c.args[1] << " " << format;
      else
        EXPECT_NE(run.err.find(c.warning), std::string::npos)
            << c.args[1] << " " << format << "\nwanted: " << c.warning << "\ngot: " << run.err;
    }
  }
}

// The box lies on the page with its margin; only an outline wider than twice
// the margin reaches past it, and is warned of, however close a thinner one
// comes to the edge.
TEST_F(PreviewTest, WarnsOfAnOutlineThatAloneReachesPastAGivenPage) {
  const struct {
    const char* width;
    bool bWarned;
  } cases[] = {{"2", false}, {"36", false}, {"60", true}};
  for (const auto& c : cases) {
    const CRun run = Preview({"--page", "440x120", "-o", "x.png",
                              std::string("400 80;0 0 0;") + c.width + ";(0 0 1;);SlantUp;0.5"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("reaches past the page") != std::string::npos, c.bWarned)
        << "outline " << c.width << ": " << run.err;
  }
}

// --scale and --dpi draw the same picture on more pixels; SVG and PDF keep
// their units and take no scale.
TEST_F(PreviewTest, ScaleDrawsThePngOnMorePixelsOnly) {
  const std::string params = "300 80;0 0 0;2;(1 0 0;0 0 1;)h;SlantUp;0.5";
  ASSERT_EQ(Preview({"-o", "one.png", params}).status, 0);
  ASSERT_EQ(Preview({"--scale", "3", "-o", "three.png", params}).status, 0);
  ASSERT_EQ(Preview({"--dpi", "216", "-o", "dpi.png", params}).status, 0);
  const CImage one(In("one.png")), three(In("three.png"));
  EXPECT_EQ(three.width, 3 * one.width);
  EXPECT_EQ(three.height, 3 * one.height);
  EXPECT_EQ(ReadFile(In("dpi.png")), ReadFile(In("three.png"))) << "--dpi 216 is --scale 3";
  // The drawing covers nine times the pixels, and the colours stand where
  // they stood: sampled at the centres of a coarse grid.
  // (fewer: the pixels that antialiasing touches along the edges weigh less)
  EXPECT_GT(three.InkCount(), 8 * one.InkCount());
  EXPECT_LT(three.InkCount(), 9 * one.InkCount());
  int differing = 0, samples = 0;
  for (int y = 2; y < one.height; y += 5)
    for (int x = 2; x < one.width; x += 5) {
      const uint32_t a = one.At(x, y), b = three.At(3 * x + 1, 3 * y + 1);
      ++samples;
      for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 48) {
          ++differing;
          break;
        }
    }
  EXPECT_LT(differing, samples / 50) << "of " << samples << " samples";
  // A PDF carries the second it was made, which two runs may straddle.
  const auto undated = [](std::string text) {
    const size_t at = text.find("/CreationDate (");
    if (at != std::string::npos) text.erase(at, text.find(')', at) + 1 - at);
    return text;
  };
  for (const char* file : {"x.svg", "x.pdf"}) {
    ASSERT_EQ(Preview({"-o", file, params}).status, 0);
    const std::string plain = undated(ReadFile(In(file)));
    ASSERT_EQ(Preview({"--scale", "3", "-o", file, params}).status, 0);
    EXPECT_EQ(undated(ReadFile(In(file))), plain) << file;
  }
}

// The gallery drawn at twice the pixels is the gallery doubled, labels and
// all: a label laid out for other pixels than its own would run wider, to
// the page's right edge.
TEST_F(PreviewTest, GalleryScalesWholeWithItsLabels) {
  for (const char* scale : {"1", "2"}) {
    ASSERT_EQ(Preview({"--gallery", "--scale", scale, "-o", "x.png"}).status, 0) << scale;
    const CImage image(In("x.png"));
    const int n = std::atoi(scale);
    EXPECT_EQ(image.width % n, 0) << scale;
    int edge = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = image.width - 4 * n; x < image.width; ++x) edge += image.At(x, y) != 0xffffffff;
    EXPECT_EQ(edge, 0) << "--scale " << scale << ": the drawing reaches the page's right edge";
  }
}

TEST_F(PreviewTest, ListsTheEffectsAndTheFonts) {
  const CRun effects = Preview({"--list-effects"});
  ASSERT_EQ(effects.status, 0) << effects.err;
  const std::vector<std::string> lines = Lines(effects.out);
  const struct {
    const char* name;
    const char* parameters;
    const char* summary;
  } wanted[] = {
      {"''", "-", "keeping its size"},
      {"SlantUp", "p e.g. .5", "sheared to rise to the right"},
      {"ChevronDown", "p turn e.g. .6 .5", "a V"},
      {"Stop", "p [ramp] e.g. .4 .3", "an octagon"},
      {"FadeLeft", "p e.g. .3", "the columns shorten to the left"},
  };
  ASSERT_GT(lines.size(), 15u) << effects.out;
  EXPECT_EQ(lines[14], "") << "the effects, then what a parameter left out means:\n" << effects.out;
  // As the command reads them: SlantUp rejects a string without its p, and
  // Stop without its ramp ramps over half the width.
  std::string note;
  for (size_t i = 15; i < lines.size(); ++i) note += lines[i] + " ";
  EXPECT_NE(note.find("is required, and a string that leaves one out is rejected"), std::string::npos) << note;
  EXPECT_NE(note.find("but Stop's ramp, which left out is .5."), std::string::npos) << note;
  EXPECT_EQ(Preview({"-o", "x.png", "100 50;;();SlantUp"}).status, 1);
  ASSERT_EQ(Preview({"-o", "x.png", "100 50;;(0 0 0;);Stop;.4"}).status, 0);
  const std::string omitted = ReadFile(In("x.png"));
  ASSERT_EQ(Preview({"-o", "x.png", "100 50;;(0 0 0;);Stop;.4 .5"}).status, 0);
  EXPECT_EQ(ReadFile(In("x.png")), omitted) << "a ramp left out is not .5";
  ASSERT_EQ(Preview({"-o", "x.png", "100 50;;(0 0 0;);Stop;.4 .3"}).status, 0);
  EXPECT_NE(ReadFile(In("x.png")), omitted) << "the ramp makes no difference";
  for (const auto& w : wanted) {
    const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.compare(0, std::strlen(w.name) + 1, std::string(w.name) + " ") == 0;
    });
    ASSERT_NE(line, lines.end()) << w.name << " not listed:\n" << effects.out;
    std::string words = std::regex_replace(*line, std::regex(" +"), " ");
    EXPECT_NE(words.find(std::string(" ") + w.parameters + " "), std::string::npos) << *line;
    EXPECT_NE(line->find(w.summary), std::string::npos) << *line;
  }

  const CRun fonts = Preview({"--list-fonts"});
  ASSERT_EQ(fonts.status, 0) << fonts.err;
  const std::vector<std::string> families = Lines(fonts.out);
  for (const char* family : {"DejaVu Sans", "DejaVu Serif", "Lohit Devanagari"})
    EXPECT_NE(std::find(families.begin(), families.end(), family), families.end()) << family << "\n" << fonts.out;
  EXPECT_TRUE(std::is_sorted(families.begin(), families.end(), [](const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  })) << fonts.out;
}

// The short form of a colour is each digit twice.
TEST_F(PreviewTest, BackgroundsOfEveryFormPaintThePage) {
  struct CCase {
    const char* background;
    uint32_t pixel;  // ARGB
  } cases[] = {{"#ff0", 0xffffff00}, {"#FF0", 0xffffff00}, {"#ffff00", 0xffffff00}, {"1,1,0", 0xffffff00},
               {"#08c", 0xff0088cc}, {"black", 0xff000000}, {"none", 0x00000000}};
  for (const CCase& c : cases) {
    const CRun run = Preview({"--background", c.background, "-o", "x.png", szWorked});
    ASSERT_EQ(run.status, 0) << c.background << ": " << run.err;
    EXPECT_EQ(CImage(In("x.png")).At(0, 0), c.pixel) << c.background;
  }
}

TEST_F(PreviewTest, SaysTheTextIsEmptyAtASizeOfNothing) {
  const CRun run = Preview({"--font", "Sans 0", "-o", "x.png", szWorked});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "pathtest-preview: warning: the text is empty at the font's size, 0: its outlines cover no area, so the "
            "command had nothing to bend or fill; give the font a size above 0\n");
  const CRun small = Preview({"--font", "Sans 1", "-o", "x.png", szWorked});
  EXPECT_EQ(small.err, "") << "a text one unit tall is drawn";
}

// The gallery's cells are as large as the largest drawing among them: the
// plain effect's text, long and large, stays in its cell, clear of the
// next one's column.
TEST_F(PreviewTest, GalleryCellsFitTheirText) {
  const CRun run = Preview({"--gallery", "--text", "Привет 你好", "--font", "Serif Bold 40", "-o", "x.png"});
  ASSERT_EQ(run.status, 0) << run.err;
  const CImage image(In("x.png"));
  const std::vector<HOSTPATH> text = TextPath("Привет 你好", "Serif Bold 40", 0, 0);
  double left = 1e9, right = -1e9;
  for (const HOSTPATH& e : text) left = std::min(left, e.x), right = std::max(right, e.x);
  EXPECT_GE(image.width, 2 * (right - left)) << "two columns of cells as wide as the text";
  // No ink in the columns where one cell meets the next, down the first row.
  const int boundary = image.width / 2;
  int touching = 0;
  for (int y = 0; y < 140; ++y)
    for (int x = boundary - 3; x < boundary + 3; ++x) touching += image.At(x, y) != 0xffffffff;
  EXPECT_EQ(touching, 0) << "the plain cell's text runs into the next cell";
}

// In joined scripts the glyphs overlap where they meet, and each glyph's
// own contour is stroked inside its neighbour. The union of the contours has
// no strokes inside the letters: counted where the filled text is solid
// well around a pixel. The filled shape stays the same.
TEST_F(PreviewTest, MergedOutlinesStrokeOnlyTheOuterEdge) {
  for (const char* text : {"नमस्ते दुनिया", "مرحبا بالعالم"}) {
    auto draw = [&](const std::string& params, bool bMerge) {
      std::vector<std::string> args = {"--text", text,    "--font", "Sans 60", "--page", "700x160",
                                       "--scale", "3", "-o",   "x.png",   params};
      if (bMerge) args.insert(args.begin(), "--merge-outlines");
      const CRun run = Preview(args);
      EXPECT_EQ(run.status, 0) << run.err;
      return CImage(In("x.png"));
    };
    const std::string outline = "600 100;0 0 0;1;();;", fill = "600 100;;(0 0 0;);;";
    const CImage solid = draw(fill, false), merged = draw(outline, true), separate = draw(outline, false);
    auto inside = [&](const CImage& strokes) {
      int n = 0;
      for (int y = 4; y + 4 < solid.height; ++y)
        for (int x = 4; x + 4 < solid.width; ++x) {
          bool bDeep = true;
          for (int dy = -4; dy <= 4 && bDeep; ++dy)
            for (int dx = -4; dx <= 4 && bDeep; ++dx) bDeep = solid.At(x + dx, y + dy) == 0xff000000;
          n += bDeep && (strokes.At(x, y) & 0xff) < 128;
        }
      return n;
    };
    EXPECT_GT(inside(separate), 20) << text << ": the glyphs of this text do not overlap";
    EXPECT_LE(inside(merged), 2) << text << ": strokes remain inside the letters";
    EXPECT_NEAR(draw(fill, true).InkCount(), solid.InkCount(), 0.01 * solid.InkCount()) << text << ": the shape changed";
  }
  std::string help = Preview({"--help"}).out;
  std::replace(help.begin(), help.end(), '\n', ' ');
  EXPECT_NE(help.find("short straight segments"), std::string::npos) << "--help says what merging costs";
}

}  // namespace

// pathtest-preview from the command line: exit status, messages, the files
// it writes, and its trace beside the recording host's log.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/recording_host.h"
#include "hosts/subdivide.h"
#include "hosts/text_path.h"
#include "pathtest/version.h"
#include "plugin/exports.h"

// Runs the preview tool as a child process in a scratch directory and judges it from outside, by
// exit status, captured output and the files left behind. The tests call Preview, which waits for
// the child and returns a CRun, then look for message fragments or file bytes. The tool starts
// inside the scratch directory, so relative names in its arguments land there, and In gives their
// full path. One test also runs the command in this process and compares the two call lists.
extern char** environ;

namespace {

// The status stays -1 when the tool could not be started or did not exit by itself, so such a run
// matches none of the statuses the tests expect.
struct CRun {
  int status = -1;
  std::string out, err;
};

// A file that cannot be opened reads as an empty string, just like an empty file; Exists tells the
// two apart.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// A call's text with the handle that StringLength and GetString take first
// written as "h".
std::string WithoutHandle(const std::string& call) {
  // rfind with position 0 matches only at the start of the text. The handle runs up to the first
  // comma or closing bracket, so "StringLength(7)" becomes "StringLength(h)" and later arguments
  // stay to be compared.
  if (call.rfind("StringLength(", 0) != 0 && call.rfind("GetString(", 0) != 0) return call;
  const size_t open = call.find('(');
  const size_t end = call.find_first_of(",)", open);
  return call.substr(0, open + 1) + "h" + call.substr(end);
}

// A newline at the end of the text adds no empty line: "a\nb\n" gives two lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class PreviewTest : public ::testing::Test {
protected:
  PreviewTest() {
    // mkdtemp writes the directory's real name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/pathtest-preview-test.XXXXXX";
    dir = mkdtemp(pattern);
  }
  ~PreviewTest() override {
    std::vector<std::string> files = {"out", "err"};
    // rmdir removes only an empty directory, so a test that makes the tool write a file of another
    // name must add that name here. Names that were not written make unlink fail, which is
    // ignored.
    for (const char* name : {"x.png", "x.svg", "x.pdf", "trace.txt", "gallery.png"}) files.push_back(name);
    for (const std::string& f : files) unlink((dir + "/" + f).c_str());
    rmdir(dir.c_str());
  }

  std::string In(const std::string& name) const { return dir + "/" + name; }

  // Runs the tool in the test's directory.
  CRun Preview(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string program = PREVIEW;
    argv.push_back(&program[0]);
    // argv points into these strings, so the copies are complete before the first pointer is taken
    // and live until the child has started.
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child writes to files, not pipes, so long output cannot block it while the parent sits
    // in waitpid. O_TRUNC drops what an earlier run in the same test left.
    posix_spawn_file_actions_addopen(&actions, 1, In("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, In("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string cwd = dir;
    CRun run;
    pid_t pid;
    char* here = getcwd(nullptr, 0);
    // The child inherits the working directory, so the parent changes its own around the spawn and
    // goes back. That directory belongs to the whole process, so no other thread may rely on it
    // meanwhile, and PREVIEW must be an absolute path.
    EXPECT_EQ(chdir(cwd.c_str()), 0);
    const int spawned = posix_spawn(&pid, PREVIEW, &actions, nullptr, argv.data(), environ);
    EXPECT_EQ(chdir(here), 0);
    free(here);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0) << "cannot start " << PREVIEW;
    // Without a child, pid was never set and there is nothing to wait for.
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

// A string the command accepts, so a failing case that carries it fails for its other arguments.
// Its first item is the box, 200 wide and 100 high.
const std::string szWorked = "200 100;0 0 0;2;(1 0 0;1 1 0;0 0 1;)v;SlantUp;0.5";

std::string Fake(const char* name) { return std::string(FAKE_DIR) + "/libfake_" + name + ".so"; }

// The cases run by exit status: 2 for the command line, 3 for the plug-in, 4 for the output. Each
// message is looked for as a part of standard error, so a case needs only the telling words.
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
      {{"--subdivide", "0", szWorked}, 2, "--subdivide wants a length above 0"},
      {{"--at", "1;2", szWorked}, 2, "--at wants X,Y"},
      {{"--background", "#12345g", szWorked}, 2, "--background wants"},
      {{"-o"}, 2, "option '-o' needs a value"},
      {{"--plugin", "/nonexistent/libpathtest.so", szWorked}, 3, "no plug-in at '/nonexistent/libpathtest.so'"},
      {{"--plugin", Fake("no_names"), szWorked}, 3, "is not a plug-in: it exports no 'Names'"},
      {{"--plugin", Fake("other_command"), szWorked}, 3, "has no command \"pathtest\" among its 1 command"},
      {{"--plugin", Fake("old_version"), szWorked}, 3, "reports version 629, not 630"},
      {{"-o", "x.bmp", szWorked}, 4, "cannot tell the format of 'x.bmp': name it .png, .svg or .pdf"},
      {{"-o", "x", szWorked}, 4, "cannot tell the format of 'x'"},
      {{"-o", "no/such/dir/x.png", szWorked}, 4, "cannot write 'no/such/dir/x.png': No such file or directory"},
      {{"--trace", "no/such/dir/t.txt", "-o", "x.png", szWorked}, 4, "cannot write the trace"},
  };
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
  // The caret marks the end of item 1, where the second number is missing: two spaces of indent
  // and the three characters of "100" put five spaces before it.
  EXPECT_NE(run.err.find("the command rejected the parameter string (result -120)\n"
                         "pathtest-preview: item 1 (size) \"100\": expected two numbers: width and height; "
                         "the item has one number\n"
                         "  100;;();\n"
                         "     ^\n"
                         "A parameter string reads: "),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("nothing written"), std::string::npos) << run.err;
  EXPECT_FALSE(Exists(In("x.png")));
}

// The caret stands under the character, however many bytes the characters
// before it take, and a long string is shown around it.
TEST_F(PreviewTest, CaretStandsUnderThePlaceInTheString) {
  // The loop makes the string long enough to be cut: 9 characters and 30 times 6 give 189.
  std::string list = "100 50;;(";
  for (int i = 0; i < 30; ++i) list += "1 0 0;";
  // In the first case 15 characters stand before the bad one, so with the indent of two the caret
  // follows 17 spaces. In the second the tab is shown as one space, and 13 characters and the
  // indent give 15. In the third "..." replaces the start; its 3 characters, 38 of the list and
  // the 10 of ");SlantUp;" put the caret under the q.
  struct CCase {
    std::string params;
    std::string lines;
  } cases[] = {
      {"100 50;;(1 0 0;\xc3\xa9 0 0;);", "  100 50;;(1 0 0;\xc3\xa9 0 0;);\n                 ^\n"},
      {"100 50;;(\t1 0;);", "  100 50;;( 1 0;);\n               ^\n"},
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
  EXPECT_NE(run.out.find("Stop takes one and an optional second"), std::string::npos) << run.out;
}

TEST_F(PreviewTest, WarnsOfAnUnknownEffectNameAndDrawsThePlainEffect) {
  struct CCase {
    std::string name;
    std::string warning;  // empty: none
  } cases[] = {
      {"slantup", "pathtest-preview: warning: 'slantup' is not an effect name; did you mean 'SlantUp'? Drawing the "
                  "plain effect.\n"},
      {"", ""},
      {"SlantUp", ""},
  };
  for (const CCase& c : cases) {
    const CRun run = Preview({"-o", "x.png", "300 100;;(1 0 0;);" + c.name + ";0.5"});
    EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
    // All of standard error is compared, so a warning for the empty or the exact name fails the
    // case, and so does any extra line.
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
  // The parameter string is the result the fake plug-in is to return, which lets each code be
  // tried without provoking its cause.
  for (const CCase& c : cases) {
    const CRun run = Preview({"--plugin", Fake("echo"), "-o", "x.png", c.result});
    EXPECT_EQ(run.status, 1) << c.result;
    EXPECT_NE(run.err.find(c.meaning), std::string::npos) << c.result << ": " << run.err;
    EXPECT_EQ(run.err.find("A parameter string is"), std::string::npos) << "grammar only for -120: " << run.err;
  }
}

TEST_F(PreviewTest, MisuseOfTheHostIsReported) {
  // One run commits two faults and both must be listed, so the report may not stop at the first.
  // Status 5 keeps misuse apart from a command that failed.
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
  // The casts keep bytes from 0x80 up from turning negative and filling the higher bits. A width
  // of 300 is stored as 00 00 01 2c: 1 << 8 is 256, and 0x2c adds 44.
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
  // A trace of "-" goes to standard output. A subdivide of 0 means the option is left out, as the
  // tool refuses that value.
  struct CCase {
    const char* trace;
    double subdivide;
  } cases[] = {{"trace.txt", 0}, {"-", 0}, {"trace.txt", 6}};
  for (const CCase& c : cases) {
    std::vector<std::string> args = {"--text", "Hi", "--font", "Sans Bold 40", "--at", "20,200",
                                     "--trace", c.trace, "-o", "x.png", szWorked};
    if (c.subdivide > 0) args.insert(args.begin(), {"--subdivide", std::to_string(c.subdivide)});
    const CRun run = Preview(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> traced = Lines(c.trace == std::string("-") ? run.out : ReadFile(In(c.trace)));

    CRecordingHost host;
    std::vector<HOSTPATH> path = TextPath("Hi", "Sans Bold 40", 20, 200);
    if (c.subdivide > 0) path = SubdividePath(path, c.subdivide);
    // The move to the current point is added after the cutting, so the path ends with it whether
    // or not the outline was subdivided.
    path.push_back(MakeElement('m', 20, 200));
    host.SetPath(path);
    host.SetCurrentPoint(20, 200);
    host.PushOperand(szWorked);
    ASSERT_EQ(pathtest(host.Record()), 0);
    std::vector<std::string> recorded = host.CallTexts();

    // Two empty or very short lists would agree without proving anything. The sizes are then
    // compared before the loop, which indexes both lists by the length of one.
    ASSERT_GT(recorded.size(), 100u);
    ASSERT_EQ(traced.size(), recorded.size()) << "trace " << c.trace << " subdivide " << c.subdivide;
    for (size_t i = 0; i < recorded.size(); ++i)
      ASSERT_EQ(WithoutHandle(traced[i]), WithoutHandle(recorded[i]))
          << "call " << i << ", trace " << c.trace << " subdivide " << c.subdivide;
  }
}

TEST_F(PreviewTest, GalleryRunsEveryCellOnOnePage) {
  const CRun run = Preview({"--gallery", "--trace", "trace.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Exists(In("gallery.png"))) << "the gallery's default name";
  size_t runs = 0;
  // A run asks for the operand count once, so these lines count the runs; each comparison adds 0
  // or 1.
  for (const std::string& line : Lines(ReadFile(In("trace.txt")))) runs += line == "OperandCount()";
  EXPECT_EQ(runs, 14u) << "thirteen effects and the identity";
}

}  // namespace

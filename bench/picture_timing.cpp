// pathtest_pictures: what the preview and the studio spend on a picture,
// stage by stage, beside the floor: the same picture (the same bent path,
// colours and outline) drawn with cairo directly, without the plug-in and
// without the host's holding back, on the same page and written by the
// same PNG encoder. Three pictures (a word, a three-line headline, 1,000
// characters) in PNG, SVG and PDF, then the studio, run as a program, over
// loopback HTTP.
//
// Every measurement is the fastest of its repetitions, and the repetitions
// of all of them take turns, so that a slow spell on a shared machine falls
// on a stage and its floor alike.

#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "hosts/cairo_host.h"
#include "hosts/recording_host.h"
#include "hosts/text_path.h"
#include "plugin/exports.h"
#include "explain/diagnosis.h"
#include "picture/file_output.h"
#include "picture/font_warning.h"
#include "preview/options.h"
#include "picture/page.h"
#include "picture/measured_run.h"
#include "picture/run.h"
#include "studio/render_reply.h"

extern char** environ;

namespace {

using CClock = std::chrono::steady_clock;

double Milliseconds(CClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct CColour {
  double red, green, blue;
};

struct CPicture {
  const char* szName;
  std::string text, font;
  int width, height;
  std::string parameters;
  // What the parameters say, for the floor: the box, the fill colours
  // (left to right), the outline's colour and width.
  double boxWidth;
  std::vector<CColour> colours;
  CColour outline;
  double lineWidth;
};

std::string ThousandCharacters() {
  const std::string line = "Sphinx of black quartz, judge my vow; pack my box with five dozen liquor jugs. How vexingly q";
  std::string text;
  for (int i = 0; i < 10; ++i) text += line.substr(0, 99) + (i < 9 ? "\n" : "!");
  return text;
}

const std::vector<CPicture>& Pictures() {
  static const std::vector<CPicture> pictures = {
      {"word", "Envelope", szDefaultFont, 340, 150,
       "300 110;0.12 0.14 0.19;1.5;(0.91 0.25 0.17;0.96 0.77 0;0.18 0.36 0.83;)h;ChevronUp;0.6 0.5", 300,
       {{0.91, 0.25, 0.17}, {0.96, 0.77, 0}, {0.18, 0.36, 0.83}}, {0.12, 0.14, 0.19}, 1.5},
      {"headline",
       "Every glyph of a long headline, line after line:\nCafé naïve Ünïcödé · Καλημέρα · Привет · שלום\n"
       "你好世界 · नमस्ते · مرحبا · and back to Latin again",
       "Sans Bold 40", 900, 300, "860 260;0 0 0;1;(1 .3 0;.9 .1 .5;.2 .3 .9;)h;SlantUp;.4", 860,
       {{1, 0.3, 0}, {0.9, 0.1, 0.5}, {0.2, 0.3, 0.9}}, {0, 0, 0}, 1},
      {"1000 chars", ThousandCharacters(), "Sans Bold 24", 1840, 340,
       "1800 300;0 0 0;.5;(1 0 0;1 1 0;0 0 1;)h;SlantUp;.5", 1800, {{1, 0, 0}, {1, 1, 0}, {0, 0, 1}}, {0, 0, 0},
       0.5},
  };
  return pictures;
}

const char* Extension(EFormat format) { return format == EFormat::png ? "png" : format == EFormat::svg ? "svg" : "pdf"; }

PLUGINENTRY Entry() {
  FuncInfo* info = nullptr;
  PLUGINENTRY entry = nullptr;
  Names(0, &info, &entry);
  return entry;
}

double BoxLeft() { return dPageMargin; }
double BoxTop(const CPicture& p) { return p.height - dPageMargin; }

// The bent path as the command hands it to the host: the calls between its
// NewPath and its first save, from a run on the recording host.
std::vector<HOSTPATH> BentPath(const CPicture& p) {
  std::vector<HOSTPATH> source = TextPath(p.text, p.font, BoxLeft(), BoxTop(p));
  source.push_back(MakeElement('m', BoxLeft(), BoxTop(p)));
  CRecordingHost host;
  host.SetPath(source);
  host.SetCurrentPoint(BoxLeft(), BoxTop(p));
  host.PushOperand(p.parameters);
  Entry()(host.Record());
  std::vector<HOSTPATH> bent;
  bool bIn = false;
  for (const CHostCall& call : host.Calls()) {
    if (call.name == "GetPath") bIn = true;
    else if (bIn && call.name == "GSave") break;
    else if (bIn && call.name == "MoveTo") bent.push_back(MakeElement('m', call.args[0], call.args[1]));
    else if (bIn && call.name == "LineTo") bent.push_back(MakeElement('l', call.args[0], call.args[1]));
    else if (bIn && call.name == "CurveTo") {
      bent.push_back(MakeElement('1', call.args[0], call.args[1]));
      bent.push_back(MakeElement('2', call.args[2], call.args[3]));
      bent.push_back(MakeElement('c', call.args[4], call.args[5]));
    } else if (bIn && call.name == "ClosePath") {
      bent.push_back(MakeElement('h', 0, 0));
    }
  }
  return bent;
}

// The floor: the bent path filled with one gradient of the colours at the
// bands' boundaries and stroked, with cairo alone, on the tools' page.
size_t DrawDirectly(const CPicture& p, EFormat format, const std::vector<HOSTPATH>& bent) {
  CPage page(format, p.width, p.height, CPreviewOptions().background);
  cairo_t* cr = page.Context();
  cairo_translate(cr, 0, p.height);
  cairo_scale(cr, 1, -1);
  AppendPath(cr, bent);
  cairo_pattern_t* gradient = cairo_pattern_create_linear(BoxLeft(), 0, BoxLeft() + p.boxWidth, 0);
  const size_t n = p.colours.size() - 1;
  for (size_t i = 0; i <= n; ++i)
    cairo_pattern_add_color_stop_rgb(gradient, double(i) / double(n), p.colours[i].red, p.colours[i].green,
                                     p.colours[i].blue);
  cairo_set_source(cr, gradient);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(gradient);
  cairo_set_source_rgb(cr, p.outline.red, p.outline.green, p.outline.blue);
  cairo_set_line_width(cr, p.lineWidth);
  cairo_stroke(cr);
  std::string error;
  page.Finish(error);
  return page.Bytes().size();
}

// The preview's own stages, as preview/main.cpp runs them.
std::vector<HOSTPATH> LayOut(const CPicture& p) {
  int unknown = 0;
  std::vector<HOSTPATH> outlines = TextPath(p.text, p.font, BoxLeft(), BoxTop(p), ETextAlign::left, &unknown);
  (void)FontWarning(p.font);
  (void)MissingGlyphWarning(unknown);
  (void)EffectNameWarning(p.parameters);
  return outlines;
}

void RunOn(cairo_t* cr, const CPicture& p, const std::vector<HOSTPATH>& outlines) {
  CCairoHost host(cr, p.height);
  RunOnOutlines(host, Entry(), outlines, BoxLeft(), BoxTop(p), p.parameters);
}

// The command on the host with cairo recording what it is asked to paint
// instead of painting it.
void RunRecorded(const CPicture& p, const std::vector<HOSTPATH>& outlines) {
  const cairo_rectangle_t extents{0, 0, double(p.width), double(p.height)};
  cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
  cairo_t* cr = cairo_create(surface);
  RunOn(cr, p, outlines);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

// One picture in one format: the page drawn, encoded, written.
struct CPageRun {
  double draw = 0, encode = 0, write = 0;
  size_t bytes = 0;
};

CPageRun RunPage(const CPicture& p, EFormat format, const std::vector<HOSTPATH>& outlines, const std::string& file) {
  CPageRun run;
  const CClock::time_point start = CClock::now();
  CPage page(format, p.width, p.height, CPreviewOptions().background);
  RunOn(page.Context(), p, outlines);
  const CClock::time_point drawn = CClock::now();
  std::string error;
  page.Finish(error);
  const CClock::time_point encoded = CClock::now();
  WriteWholeFile(file, page.Bytes(), error);
  run.draw = Milliseconds(drawn - start);
  run.encode = Milliseconds(encoded - drawn);
  run.write = Milliseconds(CClock::now() - encoded);
  run.bytes = page.Bytes().size();
  return run;
}

// The whole preview as a process, from its start to its exit.
double RunPreview(const CPicture& p, const std::string& file) {
  std::vector<std::string> args = {PREVIEW,  "--plugin",   PLUGIN, "--font", p.font, "--text", p.text,
                                   "--page", std::to_string(p.width) + "x" + std::to_string(p.height),
                                   "-o",     file,         p.parameters};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  const CClock::time_point start = CClock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, PREVIEW, nullptr, nullptr, argv.data(), environ) != 0) return NAN;
  int status = 0;
  waitpid(pid, &status, 0);
  const double ms = Milliseconds(CClock::now() - start);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : NAN;
}

// The fastest of the repetitions of each figure, by name. A measurement
// gives one figure or several (the stages of one run).
class CFastest {
public:
  using CFigures = std::vector<std::pair<std::string, double>>;
  void Add(const std::string& name, std::function<double()> measure) {
    m_Measures.push_back([name, measure] { return CFigures{{name, measure()}}; });
  }
  void AddStages(std::function<CFigures()> measure) { m_Measures.push_back(measure); }
  void Run(int repetitions) {
    std::mt19937 random(21);
    for (int r = 0; r < repetitions; ++r) {
      std::shuffle(m_Measures.begin(), m_Measures.end(), random);
      for (auto& measure : m_Measures)
        for (const auto& [name, ms] : measure()) {
          auto found = m_Best.find(name);
          if (found == m_Best.end() || ms < found->second) m_Best[name] = ms;
        }
    }
  }
  double operator[](const std::string& name) const {
    auto found = m_Best.find(name);
    return found == m_Best.end() ? NAN : found->second;
  }

private:
  std::vector<std::function<CFigures()>> m_Measures;
  std::map<std::string, double> m_Best;
};

double Time(const std::function<void()>& f) {
  const CClock::time_point start = CClock::now();
  f();
  return Milliseconds(CClock::now() - start);
}

// The studio on loopback: the program as a person starts it, with the
// memory settings of its own start, and a client on one kept-alive
// connection.
class CStudio {
public:
  CStudio() {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {STUDIO, "--listen", "127.0.0.1:0", "--plugin", PLUGIN};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    if (posix_spawn(&m_nPid, STUDIO, &actions, nullptr, argv.data(), environ) != 0) m_nPid = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    // It says where it listens once it does: "... open http://127.0.0.1:PORT/ ...".
    std::string line;
    char c = 0;
    while (m_nPid && line.find('\n') == std::string::npos && ::read(out[0], &c, 1) == 1) line += c;
    close(out[0]);
    const size_t at = line.find("127.0.0.1:");
    if (at == std::string::npos) return;
    m_pClient.reset(new httplib::Client("127.0.0.1", std::atoi(line.c_str() + at + 10)));
    m_pClient->set_keep_alive(true);
    // As a browser sends a request: headers and body at once, not the body
    // held back until the headers are acknowledged.
    m_pClient->set_tcp_nodelay(true);
  }
  ~CStudio() {
    m_pClient.reset();
    if (m_nPid) {
      kill(m_nPid, SIGTERM);
      waitpid(m_nPid, nullptr, 0);
    }
  }
  // Milliseconds from the request to the answer's last byte; NaN unless 200.
  double Render(const std::string& body) {
    if (!m_pClient) return NAN;
    const CClock::time_point start = CClock::now();
    const httplib::Result result = m_pClient->Post("/api/render", body, "application/json");
    const double ms = Milliseconds(CClock::now() - start);
    return result && result->status == 200 ? ms : NAN;
  }

private:
  pid_t m_nPid = 0;
  std::unique_ptr<httplib::Client> m_pClient;
};

std::string RenderBody(const CPicture& p, EFormat format) {
  auto quoted = [](const std::string& s) {
    std::string q = "\"";
    for (char c : s) q += c == '\n' ? std::string("\\n") : c == '"' ? std::string("\\\"") : std::string(1, c);
    return q + "\"";
  };
  return "{\"params\": " + quoted(p.parameters) + ", \"text\": " + quoted(p.text) + ", \"font\": " + quoted(p.font) +
         ", \"page\": [" + std::to_string(p.width) + ", " + std::to_string(p.height) + "], \"format\": \"" +
         Extension(format) + "\"}";
}

struct CGoal {
  std::string what;
  double value, limit;
  bool bAtMost;  // else at least
};

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  char dir[] = "/tmp/pathtest-pictures.XXXXXX";
  const std::string out = mkdtemp(dir);
  const EFormat formats[] = {EFormat::png, EFormat::svg, EFormat::pdf};
  CFastest fastest;
  std::map<std::string, size_t> bytes;
  std::map<std::string, std::vector<HOSTPATH>> outlines, bent;
  CStudio studio;
  int nRequests = 0;

  for (const CPicture& p : Pictures()) {
    outlines[p.szName] = LayOut(p);
    bent[p.szName] = BentPath(p);
    const std::string name = p.szName;
    fastest.Add(name + " layout", [&p] { return Time([&] { LayOut(p); }); });
    fastest.Add(name + " recorded", [&, name] { return Time([&] { RunRecorded(p, outlines[name]); }); });
    // Without a page given, the preview and the studio measure the drawing
    // first, to fit a page to it; on a page given, as here, only a drawing
    // that may reach past it is measured.
    fastest.Add(name + " fit", [&, name] {
      return Time([&] { DrawingExtent(Entry(), outlines[name], p.parameters); });
    });
    for (const EFormat f : formats) {
      const std::string key = name + " " + Extension(f);
      const std::string file = out + "/" + name.substr(0, name.find(' ')) + "." + Extension(f);
      fastest.Add(key + " floor", [&, f, key, name] {
        size_t n = 0;
        const double ms = Time([&] { n = DrawDirectly(p, f, bent[name]); });
        bytes[key + " floor"] = n;
        return ms;
      });
      fastest.AddStages([&, f, key, name, file] {
        const CPageRun run = RunPage(p, f, outlines[name], file);
        bytes[key + " page"] = run.bytes;
        return CFastest::CFigures{{key + " page", run.draw}, {key + " encode", run.encode}, {key + " write", run.write}};
      });
      fastest.Add(key + " process", [&, f, file] { return RunPreview(p, file + ".process." + Extension(f)); });
      // Every request differs from the others by a tail to the parameter
      // string, which the command ignores, so that the studio draws each.
      fastest.Add(key + " studio", [&, f] {
        CPicture asked = p;
        asked.parameters += ";" + std::to_string(++nRequests);
        return studio.Render(RenderBody(asked, f));
      });
      fastest.Add(key + " handler", [&, f] {
        const std::string body = RenderBody(p, f);
        int status = 0;
        const double ms = Time([&] { status = RenderReply(body, Entry()).nStatus; });
        // The studio takes at most 400 bytes of text.
        return status == 200 ? ms : NAN;
      });
    }
  }
  // The studio's large picture and a slider's drag over it.
  const CPicture box = {"box", "A headline\nin three lines\nat studio size", szDefaultFont, 1200, 500,
                        "1160 460;0 0 0;2;(1 .3 0;.9 .1 .5;.2 .3 .9;)h;ChevronUp;.6 .5", 1160, {}, {}, 2};
  fastest.Run(repetitions);
  // Every request a new parameter, as a slider sends; the median. The
  // studio's own page fits the drawing, as it does where none is given.
  const auto Drag = [&](std::string body) {
    std::vector<double> drag;
    for (int i = 0; i < 120; ++i) {
      std::string asked = body;
      asked.replace(asked.find(";.6 .5"), 6, ";.6 ." + std::to_string(100 + i));
      drag.push_back(studio.Render(asked));
    }
    std::sort(drag.begin(), drag.end());
    return drag[drag.size() / 2];
  };
  std::string boxBody = RenderBody(box, EFormat::png);
  const double dragMedian = Drag(boxBody);
  boxBody.erase(boxBody.find(", \"page\""), boxBody.find(", \"format\"") - boxBody.find(", \"page\""));
  const double fittedMedian = Drag(boxBody);

  std::vector<CGoal> goals;
  std::printf("\npictures: the preview's and the studio's stages beside the floor, ms (fastest of %d)\n", repetitions);
  std::printf("%-11s %-4s %8s %8s %8s %8s %8s %8s %8s %8s | %8s %8s %7s | %8s %8s %7s | %9s %9s %6s\n", "picture",
              "fmt", "start-up", "layout", "fit", "command", "raster", "encode", "write", "process", "floor",
              "drawing", "ratio", "handler", "studio", "ratio", "floor KB", "file KB", "size");
  for (const CPicture& p : Pictures()) {
    const std::string name = p.szName;
    for (const EFormat f : formats) {
      const std::string key = name + " " + Extension(f);
      const double layout = fastest[name + " layout"];
      const double page = fastest[key + " page"];
      const double encode = fastest[key + " encode"], write = fastest[key + " write"];
      // On an image the command paints as it goes: what painting costs is
      // the run on the image less the run that cairo only records.
      const bool bRaster = f == EFormat::png;
      const double command = bRaster ? std::min(page, fastest[name + " recorded"]) : page;
      const double raster = bRaster ? page - command : 0;
      const double process = fastest[key + " process"];
      const double fit = fastest[name + " fit"];
      const double startUp = process - (layout + page + encode + write);
      const double floor = fastest[key + " floor"];
      const double drawing = page + encode;
      const double studioMs = fastest[key + " studio"];
      const double floorKB = double(bytes[key + " floor"]) / 1024, fileKB = double(bytes[key + " page"]) / 1024;
      std::printf("%-11s %-4s %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f | %8.2f %8.2f %7.3f | %8.2f %8.2f %7.3f | "
                  "%9.1f %9.1f %6.3f\n",
                  name.c_str(), Extension(f), startUp, layout, fit, command, raster, encode, write, process, floor,
                  drawing,
                  drawing / floor, fastest[key + " handler"], studioMs, studioMs / (floor + layout), floorKB, fileKB,
                  fileKB / floorKB);
      if (bRaster && name != "word") {
        goals.push_back({key + ": the preview's drawing over the floor", drawing / floor, 1.15, true});
        // The studio takes at most 400 bytes of text.
        if (std::isfinite(studioMs))
          goals.push_back({key + ": the studio, request to last byte, over the floor and the layout",
                           studioMs / (floor + layout), 1.15, true});
      }
      if (!bRaster && name == "1000 chars") {
        goals.push_back({key + ": time over the floor", drawing / floor, 1.25, true});
        goals.push_back({key + ": file size over the floor's", fileKB / floorKB, 1.25, true});
      }
    }
  }
  const double word = fastest["word png studio"];
  std::printf("studio: 1200 x 500 three-colour headline, a new parameter each request: median %.2f ms, %.1f pictures a second\n",
              dragMedian, 1000 / dragMedian);
  std::printf("studio: the same with the page fitted to the drawing: median %.2f ms, %.1f pictures a second\n",
              fittedMedian, 1000 / fittedMedian);
  goals.push_back({"studio: 1200 x 500 headline, pictures a second", 1000 / dragMedian, 60, false});
  goals.push_back({"studio: the 340 x 150 picture, ms from request to last byte", word, 3, true});

  std::printf("\ngoals:\n");
  bool bMet = true;
  for (const CGoal& g : goals) {
    const bool bOK = g.bAtMost ? g.value <= g.limit : g.value >= g.limit;
    bMet = bMet && bOK;
    std::printf("  %-78s %8.3f, goal %s %.2f: %s", g.what.c_str(), g.value, g.bAtMost ? "at most" : "at least",
                g.limit, bOK ? "met" : "missed");
    if (!bOK) std::printf(" by %.1f %%", (g.bAtMost ? g.value / g.limit - 1 : 1 - g.value / g.limit) * 100);
    std::printf("\n");
  }
  std::system(("rm -rf '" + out + "'").c_str());
  return 0;
}

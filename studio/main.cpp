// pathtest-studio: a local web page to design a text effect, drawn by the
// real plug-in through the cairo host.

#include <httplib.h>
#include <malloc.h>
#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "pathtest/version.h"
#include "picture/plugin_loader.h"
#include "studio/http/request_guard.h"
#include "studio/routes.h"
#include "studio/http/studio_server.h"
#include "studio/http/web_folder.h"

namespace {

const char* const szProgram = "pathtest-studio";
constexpr int nDefaultPort = 8080;

struct CStudioOptions {
  std::string sHost = "127.0.0.1";
  int nPort = nDefaultPort;
  std::string sPlugin;  // empty: the plug-in built or installed beside the program
  std::string sWeb;     // empty: the page's folder beside the program or installed
  double dRenderLimit = dRenderSeconds;
  bool bHelp = false, bVersion = false;
};

std::string HelpText() {
  return std::string("usage: ") + szProgram + " [--listen ADDR:PORT] [--plugin FILE] [--web DIR] [--render-seconds S]\n"
         "\n"
         "Serves a page on which to design a parameter string of the plug-in command\n"
         "\"pathtest\", drawn live by the real plug-in through the cairo host.\n"
         "\n"
         "  --listen ADDR:PORT  address to listen on (default 127.0.0.1:8080; port 0: any\n"
         "                      free port); anything but loopback is reachable from other\n"
         "                      machines, which may then use the page too; only pages\n"
         "                      the studio serves may drive it, wherever it listens\n"
         "  --plugin FILE       plug-in to load (default: libpathtest.so beside the program,\n"
         "                      or the installed one)\n"
         "  --web DIR           the page's folder (default: studio-web beside the program,\n"
         "                      or the installed one)\n"
         "  --render-seconds S  abandon a render that takes longer, with status 503\n"
         "                      (default 5)\n"
         "  --help, --version\n";
}

bool ReadListen(const std::string& text, CStudioOptions& options) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  char* end = nullptr;
  const long port = std::strtol(text.c_str() + colon + 1, &end, 10);
  if (colon + 1 == text.size() || *end != '\0' || port < 0 || port > 65535) return false;
  options.sHost = host;
  options.nPort = int(port);
  return true;
}

bool ParseOptions(int argc, char** argv, CStudioOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--help" || name == "-h") {
      options.bHelp = true;
      continue;
    }
    if (name == "--version") {
      options.bVersion = true;
      continue;
    }
    if (name != "--listen" && name != "--plugin" && name != "--web" && name != "--render-seconds") {
      error = "unknown option '" + name + "'";
      return false;
    }
    if (i + 1 >= argc || argv[i + 1][0] == '\0') {
      error = "option '" + name + "' needs a value";
      return false;
    }
    const std::string value = argv[++i];
    if (name == "--plugin") options.sPlugin = value;
    else if (name == "--web") options.sWeb = value;
    else if (name == "--render-seconds") {
      char* end = nullptr;
      options.dRenderLimit = std::strtod(value.c_str(), &end);
      if (*end != '\0' || !(options.dRenderLimit > 0) || options.dRenderLimit > 3600) {
        error = "--render-seconds takes a number of seconds above 0 and at most 3600, not '" + value + "'";
        return false;
      }
    }
    else if (!ReadListen(value, options)) {
      error = "--listen takes ADDR:PORT, for example 127.0.0.1:8080, not '" + value + "'";
      return false;
    }
  }
  return true;
}

bool IsLoopback(const std::string& host) {
  return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  CStudioOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::cerr << szProgram << ": " << error << "\n" << HelpText();
    return 2;
  }
  if (options.bHelp) {
    std::cout << HelpText();
    return 0;
  }
  if (options.bVersion) {
    std::cout << szProgram << " " << PATHTEST_PROJECT_VERSION << "\n";
    return 0;
  }

  CPlugin plugin;
  if (!plugin.Load(options.sPlugin.empty() ? DefaultPluginPath() : options.sPlugin, "pathtest", error)) {
    std::cerr << szProgram << ": " << error << "\n";
    return 3;
  }
  CWebFolder web;
  const std::string dir = options.sWeb.empty() ? DefaultWebFolder() : options.sWeb;
  if (!web.Open(dir)) {
    std::cerr << szProgram << ": the page's folder '" << dir << "' is missing; name it with --web DIR\n";
    return 3;
  }

  // Interrupts and terminations wait for a thread of their own, which stops
  // the server, so that no handler runs inside a signal.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);

  if (!IsLoopback(options.sHost))
    std::cerr << szProgram << ": warning: listening on " << options.sHost
              << ", which other machines can reach; the studio has no access control beyond answering "
                 "only its own address and pages\n";

  // A picture's buffers go back to the system when they are freed. By
  // itself glibc raises its threshold for that after the first large block
  // is freed, and then keeps the pages of every thread's pictures in its
  // arenas, where what stays alive among them holds them: 32 clients of
  // random requests for ten minutes left the studio at 771 MB, and 537 MB
  // idle, instead of 449 and 292 MB. It costs a 1200 x 500 picture about
  // 0.7 ms.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);

  CStudioServer server;
  const int port = server.Bind(options.sHost, options.nPort);
  if (port <= 0) {
    std::cerr << szProgram << ": cannot listen on " << options.sHost << ":" << options.nPort << "\n";
    return 4;
  }
  CRequestGuard(options.sHost, port).Guard(server);
  CRenderBudget budget;
  budget.dSeconds = options.dRenderLimit;
  budget.pCancel = server.StopFlag();
  MountRoutes(server, plugin.Entry(), web, budget);

  const std::string host = options.sHost.find(':') != std::string::npos ? "[" + options.sHost + "]" : options.sHost;
  std::cout << szProgram << ": open http://" << host << ":" << port << "/ (page from " << web.Dir() << ")"
            << std::endl;

  std::thread stopper([&server, stops] {
    int signal = 0;
    sigwait(&stops, &signal);
    server.Stop();
  });
  const bool bServed = server.listen_after_bind();
  if (!bServed) pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  return bServed ? 0 : 4;
}

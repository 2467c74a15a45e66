/*
 * Finds the plug-in library on disk, opens it and picks one command's entry from those it lists.
 * Load goes from the file to its exports to its version, and calls Count and Names only once the
 * version matches. The library stays open as long as the CPlugin lives, so an entry taken from it
 * must not be called after that.
 */
#include "picture/plugin_loader.h"

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

bool IsFile(const std::string& path) {
  // stat follows symbolic links, so a link to a library passes as a file.
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The word size an ELF file is built for, 32 or 64; 0 when the file is no
// ELF file.
int ElfBits(const std::string& path) {
  unsigned char ident[5] = {};
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return 0;
  const size_t n = std::fread(ident, 1, sizeof ident, file);
  std::fclose(file);
  if (n != sizeof ident || std::memcmp(ident, "\x7f" "ELF", 4) != 0) return 0;
  // The fifth byte is the ELF class; a value other than 1 or 2 gives 0, as for no ELF file.
  return ident[4] == 1 ? 32 : ident[4] == 2 ? 64 : 0;
}

}  // namespace

std::string ProgramDirectory() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // readlink adds no terminating null, so the path is built from the length it returns.
  if (n <= 0) return ".";
  const std::string path(buffer, size_t(n));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

CPlugin::~CPlugin() {
  if (m_pLibrary) dlclose(m_pLibrary);
}

bool CPlugin::Load(const std::string& path, const char* command, std::string& error, const std::string& sProgram) {
  if (!IsFile(path)) {
    error = "no plug-in at '" + path + "'";
    return false;
  }
  // A name without a slash would send dlopen searching the library path.
  const std::string where = path.find('/') == std::string::npos ? "./" + path : path;
  // RTLD_NOW resolves all symbols here, so a missing one fails the load rather than a later call;
  // RTLD_LOCAL keeps the library's symbols from those loaded after it.
  m_pLibrary = dlopen(where.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!m_pLibrary) {
    // Copied at once, as a later dl call may overwrite the text.
    const std::string reason = dlerror();
    const int bits = ElfBits(path), own = int(sizeof(void*) * 8);
    if (bits != 0 && bits != own)
      error = "cannot load '" + path + "': this is a " + std::to_string(bits) + "-bit library; " + sProgram +
              " is " + std::to_string(own) + "-bit, use " + DefaultPluginPath();
    else
      error = "cannot load '" + path + "': " + reason;
    return false;
  }
  auto version = reinterpret_cast<PFNVERSION>(dlsym(m_pLibrary, "Version"));
  auto count = reinterpret_cast<PFNCOUNT>(dlsym(m_pLibrary, "Count"));
  auto names = reinterpret_cast<PFNNAMES>(dlsym(m_pLibrary, "Names"));
  const char* missing = !version ? "Version" : !count ? "Count" : !names ? "Names" : nullptr;
  if (missing) {
    error = "'" + path + "' is not a plug-in: it exports no '" + missing + "'";
    return false;
  }
  const int nVersion = version();
  if (nVersion != nPluginVersion) {
    error = "'" + path + "' reports version " + std::to_string(nVersion) + ", not " +
            std::to_string(nPluginVersion);
    return false;
  }
  const int n = count();
  for (int i = 0; i < n; ++i) {
    FuncInfo* info = nullptr;
    PLUGINENTRY entry = nullptr;
    // An index for which Names fails or gives no info or entry is passed over, and the search goes
    // on.
    if (names(i, &info, &entry) && info && entry &&
        strncmp(info->szName, command, sizeof info->szName) == 0) {
      m_pfnEntry = entry;
      return true;
    }
  }
  error = "'" + path + "' has no command \"" + command + "\" among its " + std::to_string(n) +
          (n == 1 ? " command" : " commands");
  return false;
}

std::string DefaultPluginPath() {
  const std::string dir = ProgramDirectory();
  const std::string beside = dir + "/libpathtest.so";
  if (IsFile(beside)) return beside;
  // Returned without a check that it exists; Load reports a missing file.
  return dir + "/" PATHTEST_INSTALLED_PLUGIN_DIR "/libpathtest.so";
}

// Which version of the distortion's lanes this process runs. The loader asks
// the multi-versioned function's resolver once, when the program is loaded;
// the test asks that same resolver, found in the program's own symbol table,
// and names the version it hands out. Run directly on a processor with AVX
// it must be the AVX version; run on an emulated processor without it
// (PATHTEST_EXPECT_LANES=default) the version every other x86 processor
// gets. The two runs of the same tests then cover both.

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#if defined(__x86_64__) || defined(__i386__)

namespace {

struct CSymbol {
  std::string sName;
  std::uintptr_t address = 0;
  std::uintptr_t size = 0;
  bool bResolver = false;  // an indirect function: its value is the resolver
};

// The load address of the program itself, the first object the loader lists.
std::uintptr_t ProgramBias() {
  std::uintptr_t bias = 0;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        *static_cast<std::uintptr_t*>(data) = info->dlpi_addr;
        return 1;
      },
      &bias);
  return bias;
}

// The program's function symbols whose names hold part, at their addresses
// in this process.
std::vector<CSymbol> ProgramSymbols(const char* part) {
  std::vector<CSymbol> symbols;
  const int fd = open("/proc/self/exe", O_RDONLY);
  if (fd < 0) return symbols;
  struct stat st {};
  fstat(fd, &st);
  void* map = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (map == MAP_FAILED) return symbols;
  const auto* base = static_cast<const unsigned char*>(map);
  const auto* header = reinterpret_cast<const ElfW(Ehdr)*>(base);
  const auto* sections = reinterpret_cast<const ElfW(Shdr)*>(base + header->e_shoff);
  const std::uintptr_t bias = ProgramBias();
  for (int i = 0; i < header->e_shnum; ++i) {
    if (sections[i].sh_type != SHT_SYMTAB) continue;
    const auto* table = reinterpret_cast<const ElfW(Sym)*>(base + sections[i].sh_offset);
    const char* names = reinterpret_cast<const char*>(base + sections[sections[i].sh_link].sh_offset);
    for (size_t k = 0; k < sections[i].sh_size / sizeof(ElfW(Sym)); ++k) {
      const int type = ELF64_ST_TYPE(table[k].st_info);
      const char* name = names + table[k].st_name;
      if ((type != STT_FUNC && type != STT_GNU_IFUNC) || table[k].st_value == 0 || !std::strstr(name, part))
        continue;
      symbols.push_back({name, bias + table[k].st_value, table[k].st_size, type == STT_GNU_IFUNC});
    }
  }
  munmap(map, size_t(st.st_size));
  return symbols;
}

// "avx" or "default": the version the resolver of the function named by part
// picks for this processor, or what went wrong.
std::string ResolvedVersion(const char* part) {
  const std::vector<CSymbol> symbols = ProgramSymbols(part);
  const CSymbol* resolver = nullptr;
  for (const CSymbol& s : symbols)
    if (s.bResolver) resolver = &s;
  if (!resolver) return "no multi-versioned function in the program's symbols";
  using CResolver = void* (*)();
  const auto chosen = reinterpret_cast<std::uintptr_t>(reinterpret_cast<CResolver>(resolver->address)());
  for (const CSymbol& s : symbols) {
    if (s.bResolver || chosen < s.address || chosen >= s.address + (s.size ? s.size : 1)) continue;
    for (const char* version : {"avx", "default"})
      if (s.sName.find(std::string(".") + version + ".") != std::string::npos) return version;
    return "an unnamed version " + s.sName;
  }
  return "an address outside every version";
}

TEST(LaneVersion, IsTheOneTheLoaderPicksForThisProcessor) {
  const std::string version = ResolvedVersion("EmitInLanes");
  std::printf("the distortion's lanes run their %s version\n", version.c_str());
  RecordProperty("lanes", version);
  const char* expected = std::getenv("PATHTEST_EXPECT_LANES");
  EXPECT_EQ(version, expected ? expected : __builtin_cpu_supports("avx") ? "avx" : "default")
      << (expected ? "PATHTEST_EXPECT_LANES names another version" : "the CPU's own features ask for another");
}

}  // namespace

#endif

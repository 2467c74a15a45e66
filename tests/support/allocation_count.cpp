#include "tests/support/allocation_count.h"

#include <cassert>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

// The C library's own allocator, beneath the calloc and free this program
// puts in front of it.
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void __libc_free(void* p);

namespace {

// Each block carries the serial number of the count it was made under (0
// for none) in a header that keeps the block's alignment.
union UHeader {
  std::size_t nSerial;
  std::max_align_t align;
};

std::size_t nSerial = 0;  // of the running count; 0 when none runs
std::size_t nLastSerial = 0;
std::size_t nMade = 0;
std::size_t nFailAt = 0;
std::size_t nLive = 0;
int nPaused = 0;

void* Allocate(std::size_t size) {
  const bool bCounted = nSerial != 0 && nPaused == 0;
  if (bCounted && ++nMade == nFailAt) throw std::bad_alloc();
  void* block = std::malloc(sizeof(UHeader) + size);
  if (!block) throw std::bad_alloc();
  UHeader* header = static_cast<UHeader*>(block);
  header->nSerial = bCounted ? nSerial : 0;
  if (bCounted) ++nLive;
  return header + 1;
}

void Free(void* p) {
  if (!p) return;
  UHeader* header = static_cast<UHeader*>(p) - 1;
  if (header->nSerial != 0 && header->nSerial == nSerial) --nLive;
  std::free(header);
}

// Blocks from calloc carry no header (whoever frees them calls the C
// library's free), so the counted ones are remembered by address. A run has
// only a few alive at a time.
constexpr int nMaxZeroed = 64;
void* apZeroed[nMaxZeroed] = {};
int nZeroed = 0;

void* AllocateZeroed(std::size_t count, std::size_t size) {
  const bool bCounted = nSerial != 0 && nPaused == 0;
  if (bCounted && ++nMade == nFailAt) {
    errno = ENOMEM;
    return nullptr;
  }
  void* block = __libc_calloc(count, size);
  if (block && bCounted) {
    assert(nZeroed < nMaxZeroed && "more zeroed blocks alive than a run makes");
    apZeroed[nZeroed++] = block;
    ++nLive;
  }
  return block;
}

void FreeZeroed(void* p) {
  for (int i = 0; i < nZeroed; ++i)
    if (apZeroed[i] == p) {
      apZeroed[i] = apZeroed[--nZeroed];
      --nLive;
      break;
    }
  __libc_free(p);
}

void* AllocateOrNull(std::size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

CAllocationCount::CAllocationCount(std::size_t nFail) {
  assert(nSerial == 0 && "one allocation count at a time");
  nSerial = ++nLastSerial;
  nMade = 0;
  nFailAt = nFail;
  nLive = 0;
}

CAllocationCount::~CAllocationCount() {
  nSerial = 0;
  nZeroed = 0;
}

std::size_t CAllocationCount::Made() const { return nMade; }

std::size_t CAllocationCount::Live() const { return nLive; }

CAllocationCount::CPause::CPause() { ++nPaused; }

CAllocationCount::CPause::~CPause() { --nPaused; }

// Seen by the plug-in the test opens with dlopen too (the link exports them).
extern "C" __attribute__((visibility("default"))) void* calloc(std::size_t count, std::size_t size) {
  return AllocateZeroed(count, size);
}
extern "C" __attribute__((visibility("default"))) void free(void* p) { FreeZeroed(p); }
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }

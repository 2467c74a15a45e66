#ifndef PATHTEST_FUZZ_ARTWORK_CHECK_H
#define PATHTEST_FUZZ_ARTWORK_CHECK_H

// What the artwork reader promises of any document, checked after a read:
// it reads it or refuses it with a reason, and what it reads is a list of
// whole paths of finite points within its limits, every subpath begun by a
// move, in paint it can draw. A broken promise aborts with what broke.

#include <string>

void CheckArtworkRead(const std::string& document);

#endif

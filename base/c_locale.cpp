#include "base/c_locale.h"

#include <cassert>
#include <ctype.h>

locale_t CLocale() {
  // Kept for the life of the process, never freed: a run on another thread
  // may still be reading while the process exits. The "C" locale is built
  // into the C library; only a process out of memory cannot have it.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  assert(locale != locale_t(0));
  return locale;
}

bool IsWhite(char ch) { return isspace_l(static_cast<unsigned char>(ch), CLocale()) != 0; }

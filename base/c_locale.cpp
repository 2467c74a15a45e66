#include "base/c_locale.h"

#include <cassert>
#include <ctype.h>

namespace {

class CCLocale {
public:
  CCLocale() : m_locale(newlocale(LC_ALL_MASK, "C", locale_t(0))) {
    // The "C" locale is built into the C library; only a process out of
    // memory cannot have it.
    assert(m_locale != locale_t(0));
  }
  ~CCLocale() { freelocale(m_locale); }
  CCLocale(const CCLocale&) = delete;
  CCLocale& operator=(const CCLocale&) = delete;

  const locale_t m_locale;
};

}  // namespace

locale_t CLocale() {
  static const CCLocale locale;
  return locale.m_locale;
}

bool IsWhite(char ch) { return isspace_l(static_cast<unsigned char>(ch), CLocale()) != 0; }

#include "render/gsave.h"

#include <cxxabi.h>

CGraphicsSave::CGraphicsSave(HOST* pHOST) : m_pHOST(pHOST), m_bSaved(false) {
  m_pHOST->GSave();
  m_bSaved = true;
}

CGraphicsSave::~CGraphicsSave() noexcept(false) {
  if (!m_bSaved) return;
  // Only reached while an exception passes: a second one from the host would
  // end the process, and the first one is what the caller has to hear about.
  // A thread the host ends inside GRestore must not be kept alive, though.
  try {
    m_pHOST->GRestore();
#if defined(__GLIBCXX__)
  } catch (abi::__forced_unwind&) {
    throw;
#endif
  } catch (...) {
  }
}

void CGraphicsSave::Restore() {
  m_bSaved = false;
  m_pHOST->GRestore();
}

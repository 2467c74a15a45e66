#include "render/gsave.h"

CGraphicsSave::CGraphicsSave(HOST* pHOST) : m_pHOST(pHOST), m_bSaved(false) {
  m_pHOST->GSave();
  m_bSaved = true;
}

CGraphicsSave::~CGraphicsSave() {
  if (!m_bSaved) return;
  // Only reached while an exception passes: a second one from the host would
  // end the process, and the first one is what the caller has to hear about.
  try {
    m_pHOST->GRestore();
  } catch (...) {
  }
}

void CGraphicsSave::Restore() {
  m_bSaved = false;
  m_pHOST->GRestore();
}

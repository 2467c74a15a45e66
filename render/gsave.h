#ifndef PATHTEST_RENDER_GSAVE_H
#define PATHTEST_RENDER_GSAVE_H

#include "pathtest/host.h"

// One GSave on the host, matched by exactly one GRestore: by Restore on the
// ordinary path, or by the destructor when an exception passes, so that the
// host's graphics state is never left deeper than the command found it.
class CGraphicsSave {
public:
  explicit CGraphicsSave(HOST* pHOST);
  ~CGraphicsSave() noexcept(false);
  CGraphicsSave(const CGraphicsSave&) = delete;
  CGraphicsSave& operator=(const CGraphicsSave&) = delete;

  void Restore();

private:
  HOST* m_pHOST;
  bool m_bSaved;
};

#endif

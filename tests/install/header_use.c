/* Every declaration of the installed headers, used as a host uses it; built
 * as C and as C++. */
#include <pathtest/host.h>
#include <pathtest/version.h>

#include <string.h>

static int Moves;

/* The sum grows by 1 only when the two arguments are equal, as in the MoveTo(1, 1) of RunThrough,
   and stays put otherwise. */
static int CountMove(double x, double y) {
  Moves += x == y;
  return 0;
}

static int RunThrough(HOST* record) { return record->MoveTo(1, 1); }

static int Misused(void) { return -1; }

int UseTheHeader(PFNVERSION version, PFNCOUNT count, PFNNAMES names);

int UseTheHeader(PFNVERSION version, PFNCOUNT count, PFNNAMES names) {
  HOST record;
  HOSTPATH element;
  FuncInfo* info = NULL;
  PLUGINENTRY entry = RunThrough;
  HOSTHANDLE handle = 0;
  memset(&record, 0, sizeof record);
  memset(&element, 0, sizeof element);
  PATHTEST_HOST_FILL_RESERVED(record, Misused);
  record.MoveTo = CountMove;
  element.cmd = 'm';
  /* The checks stop at the first that fails, so names is asked for index 0 only once count has
     reported at least one entry. Its nonzero answer is needed before info is dereferenced below. */
  if (version() != PATHTEST_INTERFACE_VERSION || count() < 1 || !names(0, &info, &entry)) return 1;
  if (strlen(PATHTEST_PROJECT_VERSION) == 0 || handle != 0 || record.Reserved45[19] != Misused) return 1;
  return entry(&record) == PATHTEST_RESULT_OK && info->pfnEntry == entry && element.cmd == 'm' ? Moves
                                                                                                 : PATHTEST_RESULT_EXCEPTION;
}

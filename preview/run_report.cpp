#include "preview/run_report.h"

#include <optional>

#include "pathtest/host.h"
#include "explain/diagnosis.h"
#include "explain/messages.h"

bool ReportFailedRuns(std::ostream& err, const std::string& program, const std::vector<CCommandRun>& runs,
                      bool bNamed) {
  bool bFailed = false, bMisread = false;
  for (const CCommandRun& run : runs) {
    if (run.nResult == PATHTEST_RESULT_OK) continue;
    err << program << ": " << (bNamed ? "\"" + run.sParameters + "\": " : "") << ResultMeaning(run.nResult) << "\n";
    bFailed = true;
    if (run.nResult != PATHTEST_RESULT_BAD_PARAMETERS) continue;
    // A string the command's own reader takes is rejected only when the shape it asks for on
    // this text overflows; the grammar would not help there.
    if (const std::optional<CDiagnosis> diagnosis = DiagnoseParameters(run.sParameters)) {
      err << program << ": " << diagnosis->sMessage << "\n" << CaretLines(run.sParameters, diagnosis->nAt);
      bMisread = true;
    } else {
      err << program << ": " << OverflowText() << "\n";
    }
  }
  if (!bFailed) return false;
  if (bMisread) err << ShapeLine();
  err << program << ": no picture written\n";
  return true;
}

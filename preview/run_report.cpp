#include "preview/run_report.h"

#include <optional>

#include "pathtest/host.h"
#include "explain/diagnosis.h"
#include "explain/messages.h"

bool ReportFailedRuns(std::ostream& err, const std::string& program, const std::vector<std::string>& runs,
                      const std::vector<int>& results, bool bNamed) {
  bool bFailed = false, bMisread = false;
  for (size_t i = 0; i < results.size(); ++i) {
    if (results[i] == 0) continue;
    err << program << ": " << (bNamed ? "\"" + runs[i] + "\": " : "") << ResultMeaning(results[i]) << "\n";
    bFailed = true;
    if (results[i] != PATHTEST_RESULT_BAD_PARAMETERS) continue;
    // A string the command's own reader takes is rejected only when the shape it asks for on
    // this text overflows; the grammar would not help there.
    if (const std::optional<CDiagnosis> diagnosis = DiagnoseParameters(runs[i])) {
      err << program << ": " << diagnosis->sMessage << "\n" << CaretLines(runs[i], diagnosis->nAt);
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

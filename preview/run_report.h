#ifndef PATHTEST_PREVIEW_RUN_REPORT_H
#define PATHTEST_PREVIEW_RUN_REPORT_H

// What a tool tells the user when runs of the command fail.

#include <ostream>
#include <string>
#include <vector>

#include "picture/picture.h"

// For every run whose result is not 0, its meaning, and for a rejected
// string why and where (or why a string that reads well is rejected all the
// same); each line starts with the program's name, and with the run's
// string too when bNamed. Ends with the shape of a string when one was
// misread, and "no picture written". False when every run succeeded.
bool ReportFailedRuns(std::ostream& err, const std::string& program, const std::vector<CCommandRun>& runs,
                      bool bNamed);

#endif

#ifndef PATHTEST_HOSTS_CALL_FORMAT_H
#define PATHTEST_HOSTS_CALL_FORMAT_H

// The one text form of a host call, shared by every host that traces calls,
// so that traces of different hosts compare line by line:
// "MoveTo(100, 195)", "NewPath()". Numbers are printed in the shortest form
// that reads back to the same double, with a decimal point in every locale.

#include <string>
#include <vector>

std::string FormatNumber(double value);

// Six significant digits, as printf's %g gives them and as the messages
// print numbers, with a decimal point in every locale.
std::string FormatShortNumber(double value);
std::string FormatCall(const std::string& name, const std::vector<double>& args);

#endif

#ifndef PATHTEST_EXPLAIN_DIAGNOSIS_H
#define PATHTEST_EXPLAIN_DIAGNOSIS_H

// Why the command rejects a parameter string, and where: the system's own
// reader reads the string and tells the item it stopped at; this names the
// item, says what belongs there and finds the place for a caret.

#include <cstddef>
#include <optional>
#include <string>

struct CDiagnosis {
  int nItem = 0;          // the item's number in the README's grammar table: 1 size, 2 outline
                          // colour, 3 line width, 4 "(", 5 fill colours, 6 ")", 7 direction,
                          // 8 effect name, 9 effect parameters (0: the string as a whole)
  std::string sItemName;  // "size", "outline colour", ...
  std::string sItemText;  // the item's text as written in the string
  std::string sExpected;  // what was expected there, e.g. "two numbers: width and height"
  std::size_t nAt = 0;    // byte offset in the string where reading stopped (for a caret)
  std::string sMessage;   // one line saying it all
};

// Empty when the command accepts the string.
std::optional<CDiagnosis> DiagnoseParameters(const std::string& sParams);

// A warning when the effect name is not one the factory knows, e.g. "'slantup' is not an effect
// name; did you mean 'SlantUp'? Drawing the plain effect."; empty otherwise.
std::optional<std::string> EffectNameWarning(const std::string& sParams);

// What an accepted string asks of the painting, for a host that paints
// some of it itself: the box, where the size item begins, the fill colours
// and the outline.
struct CParameterSummary {
  double dWidth = 0, dHeight = 0;
  std::size_t nSizeAt = 0;
  std::size_t nColors = 0;
  bool bOutline = false;
  double adOutline[3] = {0, 0, 0};  // red, green, blue
  double dLineWidth = 0;
};

// Empty when the command rejects the string.
std::optional<CParameterSummary> SummarizeParameters(const std::string& sParams);

#endif

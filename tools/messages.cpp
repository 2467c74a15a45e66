/*
 * Turns the command's numeric results into sentences for the user and holds the short description
 * of the parameter string. Both functions only build strings and keep no state.
 */
#include "tools/messages.h"

#include "plugin/command.h"

std::string ResultMeaning(int result) {
  const std::string code = " (result " + std::to_string(result) + ")";
  switch (result) {
    case nResultNoOperand: return "the command found no operand on the stack" + code;
    case nResultBadParameters: return "the command rejected the parameter string" + code;
    case nResultException: return "the command failed inside: an exception escaped it" + code;
    // Takes every code without a case above, success included, so a caller has to check for
    // success first.
    default: return "the host could not hand over the operand: its own error code" + code;
  }
}

std::string GrammarText() {
  // The effects are listed by hand, by how many numbers they take, so a new one has to be added
  // here too.
  return "A parameter string is ';'-separated: WIDTH HEIGHT of the box; the outline colour R G B "
         "followed by ;LINEWIDTH, or nothing for no outline; '(' and the fill colours, each R G B "
         "ending in ';'; ')' directly followed by h or v for a horizontal or vertical gradient, or "
         "by nothing; the effect name; the effect's numbers. Colours run from 0 to 1. Effects: "
         "SlantUp, SlantDown, FadeUp, FadeDown, FadeRight, FadeLeft take one number; CascadeUp, "
         "CascadeDown, ChevronUp, ChevronDown, TriangleUp, TriangleDown and Stop take two; any "
         "other name keeps the shape. Example: \"200 100;0 0 0;2;(1 0 0;1 1 0;0 0 1;)v;SlantUp;0.5\".\n";
}

#ifndef PATHTEST_EXPLAIN_MESSAGES_H
#define PATHTEST_EXPLAIN_MESSAGES_H

// What the tool tells the user about the command's results.

#include <cstddef>
#include <string>

// What a non-zero result of the command means.
std::string ResultMeaning(int result);

// The grammar of the parameter string in one short paragraph.
std::string GrammarText();

// The shape of a parameter string in one line.
std::string ShapeLine();

// Why a string that reads well is rejected all the same.
std::string OverflowText();

// That the outline was drawn as wide as the given whole number of diagonals
// of the page instead of wider, covering the same.
std::string ClampedStrokeText(double diagonals);

// That paths the command gave held coordinates that are not finite, and
// were not painted.
std::string NonFiniteText();

// The text on one line and a caret under its byte at offset at on the next,
// both indented; a long text is shown around the caret.
std::string CaretLines(const std::string& text, size_t at);

#endif

/*
 * Words the messages and help text as strings for the caller to print, and draws the excerpt with
 * a caret under the place of an error. The grammar text, the shape line and the caret lines end in
 * a newline; the other messages do not, so the caller has to end those lines.
 */
#include "explain/messages.h"

#include <algorithm>

#include "pathtest/host.h"
#include "explain/effect_table.h"
#include "explain/utf8_text.h"

// There is no case for success: any value but the three named ones is reported as the host's own
// error code, so call this for a failed result only.
std::string ResultMeaning(int result) {
  const std::string code = " (result " + std::to_string(result) + ")";
  switch (result) {
    case PATHTEST_RESULT_NO_OPERAND: return "the command found no operand on the stack" + code;
    case PATHTEST_RESULT_BAD_PARAMETERS: return "the command rejected the parameter string" + code;
    case PATHTEST_RESULT_EXCEPTION: return "the command failed inside: an exception escaped it" + code;
    default: return "the host could not hand over the operand: its own error code" + code;
  }
}

std::string GrammarText() {
  return "A parameter string is ';'-separated: WIDTH HEIGHT of the box; the outline colour R G B "
         "followed by ;LINEWIDTH, or nothing for no outline; '(' and the fill colours, each R G B "
         "ending in ';'; ')' directly followed by h or v for a horizontal or vertical gradient, or "
         "by nothing; the effect name; the effect's numbers. Colours run from 0 to 1. Effects: " +
         EffectsGrammar() + "; the empty name keeps the shape, and so does any other name, with a warning.\n";
}

std::string ShapeLine() {
  return "A parameter string reads: "
         "width height;[outline colour;line width;](colour;colour;...)direction;name;parameters\n";
}

std::string OverflowText() {
  return "the string reads well, but the shape it asks for cannot be represented on this text: the "
         "box, a gradient band, a colour step or a bent point overflows (try smaller numbers)";
}

std::string NonFiniteText() {
  return "the command gave paths with coordinates that are not finite; they were not painted";
}

// The cast drops the fraction, so 3.9 is reported as 3; the value must fit an int.
std::string ClampedStrokeText(double diagonals) {
  return "the outline's line width is wider than the page needs; it was drawn " + std::to_string(int(diagonals)) +
         " diagonals of the page wide, which covers the same";
}

namespace {

// The widest piece of text shown on a line.
constexpr size_t nShownBytes = 72;

// In UTF-8 the bytes after a character's first have the bits 10 on top.
bool IsContinuation(char ch) { return (static_cast<unsigned char>(ch) & 0xC0) == 0x80; }

}  // namespace

// Shows about 72 bytes of text around offset at, widened at both ends so that no character is cut,
// with "..." where text was left out.
std::string CaretLines(const std::string& text, size_t at) {
  at = std::min(at, text.size());
  // Keeps up to 48 bytes before the caret: for at = 100 the excerpt starts at 52, and for 48 or
  // less at 0.
  size_t first = at > nShownBytes * 2 / 3 ? at - nShownBytes * 2 / 3 : 0;
  while (first > 0 && IsContinuation(text[first])) --first;
  size_t last = std::min(text.size(), first + nShownBytes);
  while (last < text.size() && IsContinuation(text[last])) ++last;
  std::string line = first > 0 ? "..." : "";
  // Starts with as many blanks as the leading "..." takes, so both lines count columns from the
  // same place.
  std::string caret(line.size(), ' ');
  // A column for each character, however many bytes it takes; four for
  // a byte shown as \xHH.
  for (size_t i = first; i < last;) {
    // Only characters that start before at push the caret along; the width is chosen per character
    // to match what ShowCharacter adds to the line.
    if (i < at) caret.append(CharacterBytes(text, i) == 0 ? 4 : 1, ' ');
    i += ShowCharacter(text, i, line);
  }
  if (last < text.size()) line += "...";
  // Both lines get the same two-blank indent, which keeps the caret under its character.
  return "  " + line + "\n  " + caret + "^\n";
}

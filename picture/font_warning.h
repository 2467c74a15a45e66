#ifndef PATHTEST_PICTURE_FONT_WARNING_H
#define PATHTEST_PICTURE_FONT_WARNING_H

// Whether the text is drawn in the font that was asked for.

#include <optional>
#include <string>
#include <vector>

#include "pathtest/host.h"

// A warning when the family of a Pango font description is not installed,
// so that the font map draws the text in another, naming that one; empty
// when the family is installed, is a generic one ("Sans", "Serif",
// "Monospace", ...) or is not given.
std::optional<std::string> FontWarning(const std::string& description);

// A warning that n characters of the text have no glyph in the font or in
// any installed font that could stand in (TextPath counts them), so that
// they are drawn as boxes; empty when n is 0.
std::optional<std::string> MissingGlyphWarning(int n);

// A warning when the text's outlines, though there are some, cover no area,
// as at a font size of 0: the command then has nothing to bend or fill.
std::optional<std::string> NoSizeWarning(const std::vector<HOSTPATH>& outlines, const std::string& description);

// The font families Pango can set text in, in alphabetical order whatever
// their case.
std::vector<std::string> FontFamilies();

// The same, one a line.
std::string FontListText();

#endif

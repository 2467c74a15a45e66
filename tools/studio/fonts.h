#ifndef PATHTEST_TOOLS_STUDIO_FONTS_H
#define PATHTEST_TOOLS_STUDIO_FONTS_H

#include <string>
#include <vector>

// The font families Pango can set text in, sorted by name.
std::vector<std::string> FontFamilies();

#endif

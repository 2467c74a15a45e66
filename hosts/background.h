#ifndef PATHTEST_HOSTS_BACKGROUND_H
#define PATHTEST_HOSTS_BACKGROUND_H

// What a picture is drawn on before the command paints: a colour, or
// nothing (transparent).

#include <string>

struct CBackground {
  bool bPaint = true;  // false: transparent
  double red = 1, green = 1, blue = 1;
};

// "none", "white", "black", "#rrggbb", "#rgb" or "R,G,B" with channels from 0 to 1;
// false for anything else.
bool ReadBackground(const std::string& text, CBackground& background);

#endif

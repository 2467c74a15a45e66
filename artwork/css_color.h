#ifndef PATHTEST_ARTWORK_CSS_COLOR_H
#define PATHTEST_ARTWORK_CSS_COLOR_H

// Colours and paints as SVG and CSS write them: every colour form of CSS
// Color 4 that names an sRGB colour (hex of 3, 4, 6 or 8 digits, the named
// colours, transparent, rgb()/rgba() and hsl()/hsla() in their comma and
// space forms with an alpha, currentColor), in any letter case.

#include <cstdint>
#include <string>
#include <string_view>

struct CCssColor {
  std::uint32_t rgb = 0;  // 0xRRGGBB
  double alpha = 1;       // 0 to 1
  bool bCurrent = false;  // currentColor: the element's 'color' property
};

// False for anything that is no colour; the colour is then left as it was.
bool ReadCssColor(std::string_view text, CCssColor& color);

// A value of 'fill' or 'stroke'.
struct CCssPaint {
  enum EKind { eNone, eColor, eUrl, eContextFill, eContextStroke, eInherit } kind = eNone;
  CCssColor color;       // a colour's, or a url's fallback when its fallback is eColor
  std::string url;       // what url() holds
  EKind fallback = eNone;  // for a url: eNone (given or not) or eColor
  bool bFallback = false;  // for url: a fallback was given
};

// False for anything that is no paint.
bool ReadCssPaint(std::string_view text, CCssPaint& paint);

#endif

#ifndef PATHTEST_PICTURE_DEFAULTS_H
#define PATHTEST_PICTURE_DEFAULTS_H

// What every picture of the tools gets when nobody says otherwise, the same
// in the preview, the studio and the static studio.

// The text, and its face and size.
constexpr const char* szDefaultText = "Envelope";
constexpr const char* szDefaultFont = "Sans Bold 72";

// The page of a drawing that has no size to fit one to.
constexpr double dDefaultPageWidth = 400;
constexpr double dDefaultPageHeight = 240;

// The margin of the default current point from the page's top-left corner,
// and around the drawing on the page fitted to it.
constexpr double dPageMargin = 20;

// The resolution at which one unit is one pixel: a unit is a point.
constexpr double dUnitDpi = 72;

#endif

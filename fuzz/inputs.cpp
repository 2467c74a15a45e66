/*
 * Holds the tables the fuzz targets index, with their lengths taken here, where the array bounds
 * are known. The header's extern declarations give these constants external linkage, so it must
 * stay included.
 */
#include "fuzz/inputs.h"

#include <limits>

// The number is the count of colour triples in the parentheses, 0 for "()", and must be kept in
// step with the string. Adding a row changes which row an existing fuzz input picks.
const CParamsRow aParams[] = {
    {"100 50;;();", 0},
    {"120 40;;(0.2 0.4 0.8;);FadeUp;0.3", 1},
    {"200 100;0 0 0;2;(1 0 0;1 1 0;0 0 1;)v;SlantUp;0.5", 3},
    {"60 30;1 0 0;0.5;(0 0 0;1 1 1;)h;SlantDown;0.25", 2},
    {"80 40;;(1 0 0;0 1 0;)h;CascadeUp;0.2 0.8", 2},
    {"80 40;;(1 0 0;0 1 0;)v;CascadeDown;1 0", 2},
    {"90 30;;(0 0 1;)v;ChevronUp;0.5 0.3", 1},
    {"90 30;0 0 1;1;();ChevronDown;0.5 0", 0},
    {"90 30;;(1 1 0;);TriangleUp;0.25 1", 1},
    {"90 30;;(1 1 0;0 1 1;1 0 1;0 0 0;)h;TriangleDown;0 0.5", 4},
    {"100 50;;(1 0 0;0 0 1;)h;Stop;0.25 0.4", 2},
    {"100 50;0 0 0;1;(1 0 0;);Stop;0.5 0", 1},
    {"70 70;;(1 0 0;0 0 1;)v;FadeDown;0", 2},
    {"70 70;;(0.5 0.5 0.5;);FadeRight;1", 1},
    {"70 70;1 1 1;3;(1 0 0;0 0 1;)h;FadeLeft;-0.5", 2},
    {"-40 -20;;(1 0 0;0 0 1;)h;SlantUp;2", 2},
    {"0 0;0 0 0;0;(1 0 0;0 0 1;)v;Stop;0 0", 2},
    {"5.5 2.5;;(1 0 0;0 1 0;0 0 1;)h;ChevronUp;1 1", 3},
};
const std::size_t nParamsRows = sizeof aParams / sizeof aParams[0];

// -0.0 equals 0 but differs in its bits, and 1e16 is too large for adding 1 to change it.
const double aSpecial[] = {
    std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::max(),
    -std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
    std::numeric_limits<double>::min(), 1e300, -1e300, 1e-300, -0.0, 1e16, 0.1,
};
const std::size_t nSpecial = sizeof aSpecial / sizeof aSpecial[0];

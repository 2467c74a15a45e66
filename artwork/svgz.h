#ifndef PATHTEST_ARTWORK_SVGZ_H
#define PATHTEST_ARTWORK_SVGZ_H

// SVG documents compressed with gzip (.svgz), inflated within bounds.

#include <cstddef>
#include <string>

// The most a compressed document may grow by when inflated: past it the
// document is refused, as a bomb would be, whatever the limit on its size.
constexpr std::size_t nMaxInflationRatio = 100;

// Whether the bytes begin as gzip's do.
bool IsGzip(const std::string& bytes);

// The document gzip holds, at most maxBytes long and at most
// nMaxInflationRatio times the compressed size; false with the reason when
// it is not whole gzip or passes a limit. Built without zlib (the
// WebAssembly module), always false, saying so.
bool Inflated(const std::string& gzip, std::size_t maxBytes, std::string& text, std::string& error);

#endif

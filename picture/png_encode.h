#ifndef PATHTEST_PICTURE_PNG_ENCODE_H
#define PATHTEST_PICTURE_PNG_ENCODE_H

// A PNG file of an image surface's pixels, made for speed: the pictures the
// tools draw are flat fills, smooth gradients and antialiased edges, where
// rows stored unfiltered and compressed at a fast level of libdeflate make a
// file in a fraction of the time of the default writer, and no larger.
//
// A surface whose every pixel is opaque is written as RGB, any other as
// RGBA with the colours taken back out of cairo's premultiplied form, as
// cairo's own writer does.

#include <cairo.h>

#include <string>

// Appends the file to out; false with the reason when the surface is not an
// ARGB32 or RGB24 image that cairo has drawn without error, or memory runs out.
bool AppendPng(cairo_surface_t* image, std::string& out, std::string& error);

#endif

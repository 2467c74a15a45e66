#ifndef PATHTEST_ARTWORK_IMAGE_H
#define PATHTEST_ARTWORK_IMAGE_H

// Images embedded in a document as data: URLs; nothing else is ever read.

#include <string>

#include "artwork/artwork.h"

// The PNG or JPEG image a data: URL holds in base64, its size read from its
// header; false with the reason for anything else (another kind of image,
// bytes that are no such file, more than nMaxImagePixels pixels).
bool ReadDataImage(const std::string& url, CArtworkImage& image, std::string& reason);

#endif

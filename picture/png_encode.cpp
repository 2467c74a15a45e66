#include "picture/png_encode.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Measured on the studio's and the preview's pictures: level 2 is both
// faster and smaller than level 1, and from 3 on the files shrink by under
// 1 % for up to 15 % more time. Unfiltered rows compress best here: a row
// mostly repeats the one above, which deflate finds as a match a row back.
constexpr int nLevel = 2;
// The most bytes one chunk of the file may carry.
constexpr size_t nMaxChunk = size_t(1) << 30;

struct CCompressorFree {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

void AppendBig32(std::string& out, uint32_t v) {
  const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  out.append(bytes, 4);
}

void AppendChunk(std::string& out, const char* type, const unsigned char* data, size_t length) {
  AppendBig32(out, uint32_t(length));
  const size_t start = out.size();
  out.append(type, 4);
  if (length > 0) out.append(reinterpret_cast<const char*>(data), length);
  AppendBig32(out, libdeflate_crc32(0, out.data() + start, length + 4));
}

const uint32_t* Row(const unsigned char* data, int stride, int y) {
  return reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
}

bool IsOpaque(const unsigned char* data, int stride, int width, int height) {
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = Row(data, stride, y);
    uint32_t all = 0xff000000;
    for (int x = 0; x < width; ++x) all &= row[x];
    if ((all >> 24) != 0xff) return false;
  }
  return true;
}

// One row of cairo's native-endian premultiplied pixels as PNG's bytes, red
// first, behind the row's filter byte (none).
void StoreRow(const uint32_t* row, int width, bool bOpaque, unsigned char* out) {
  *out++ = 0;
  if (bOpaque) {
    for (int x = 0; x < width; ++x, out += 3) {
      const uint32_t v = row[x];
      out[0] = uint8_t(v >> 16), out[1] = uint8_t(v >> 8), out[2] = uint8_t(v);
    }
    return;
  }
  for (int x = 0; x < width; ++x, out += 4) {
    const uint32_t v = row[x];
    const uint32_t alpha = v >> 24;
    uint32_t red = (v >> 16) & 0xff, green = (v >> 8) & 0xff, blue = v & 0xff;
    if (alpha == 0) {
      red = green = blue = 0;
    } else if (alpha != 0xff) {
      // Rounded as cairo's own writer rounds.
      red = (red * 255 + alpha / 2) / alpha;
      green = (green * 255 + alpha / 2) / alpha;
      blue = (blue * 255 + alpha / 2) / alpha;
    }
    out[0] = uint8_t(red), out[1] = uint8_t(green), out[2] = uint8_t(blue), out[3] = uint8_t(alpha);
  }
}

}  // namespace

bool AppendPng(cairo_surface_t* image, std::string& out, std::string& error) {
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    error = std::string("cairo could not draw the picture: ") + cairo_status_to_string(cairo_surface_status(image));
    return false;
  }
  const bool bImage = cairo_surface_get_type(image) == CAIRO_SURFACE_TYPE_IMAGE;
  const cairo_format_t format = bImage ? cairo_image_surface_get_format(image) : CAIRO_FORMAT_INVALID;
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) {
    error = "only an ARGB32 or RGB24 image can be written as PNG";
    return false;
  }
  cairo_surface_flush(image);
  const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
  if (width <= 0 || height <= 0) {
    error = "a picture without pixels cannot be written as PNG";
    return false;
  }
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  const bool bOpaque = format == CAIRO_FORMAT_RGB24 || IsOpaque(data, stride, width, height);

  try {
    const size_t rowBytes = 1 + size_t(width) * (bOpaque ? 3 : 4);
    std::vector<unsigned char> rows(rowBytes * size_t(height));
    for (int y = 0; y < height; ++y) StoreRow(Row(data, stride, y), width, bOpaque, &rows[rowBytes * size_t(y)]);

    const std::unique_ptr<libdeflate_compressor, CCompressorFree> compressor(libdeflate_alloc_compressor(nLevel));
    if (!compressor) throw std::bad_alloc();
    std::vector<unsigned char> packed(libdeflate_zlib_compress_bound(compressor.get(), rows.size()));
    const size_t packedBytes =
        libdeflate_zlib_compress(compressor.get(), rows.data(), rows.size(), packed.data(), packed.size());
    if (packedBytes == 0) throw std::bad_alloc();

    unsigned char header[13];
    unsigned char* h = header;
    for (const uint32_t v : {uint32_t(width), uint32_t(height)})
      *h++ = uint8_t(v >> 24), *h++ = uint8_t(v >> 16), *h++ = uint8_t(v >> 8), *h++ = uint8_t(v);
    // 8 bits a channel, RGB (2) or RGBA (6), deflate, adaptive filtering, no interlace.
    *h++ = 8, *h++ = bOpaque ? 2 : 6, *h++ = 0, *h++ = 0, *h++ = 0;

    out.reserve(out.size() + packedBytes + 64);
    out.append("\x89PNG\r\n\x1a\n", 8);
    AppendChunk(out, "IHDR", header, sizeof header);
    for (size_t at = 0; at < packedBytes; at += nMaxChunk)
      AppendChunk(out, "IDAT", packed.data() + at, std::min(nMaxChunk, packedBytes - at));
    AppendChunk(out, "IEND", nullptr, 0);
  } catch (const std::bad_alloc&) {
    error = "out of memory writing the picture as PNG";
    return false;
  }
  return true;
}

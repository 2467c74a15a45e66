/*
 * Turns the bytes of an embedded PNG or JPEG into a cairo image surface. ImageSurface picks the
 * decoder by MIME type and hands out a surface only when its size equals the one stored with the
 * image; otherwise it returns nullptr. PNG bytes reach cairo through a read callback, while JPEG
 * rows come from libjpeg and are repacked here into cairo's pixel layout.
 */
#include "artwork/image_surface.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

cairo_surface_t* PngSurface(const std::string& bytes) {
  struct CReader {
    const std::string& bytes;
    std::size_t at;
  } reader{bytes, 0};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* data, unsigned int length) {
        auto* r = static_cast<CReader*>(closure);
        // cairo wants exactly length bytes for each call, so a short remainder is an error: with
        // 10 bytes and at = 8, a request for 4 fails.
        if (r->at + length > r->bytes.size()) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, r->bytes.data() + r->at, length);
        r->at += length;
        return CAIRO_STATUS_SUCCESS;
      },
      &reader);
  // cairo reports a failure in the status of the surface it returns, not by a null pointer.
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) return surface;
  cairo_surface_destroy(surface);
  return nullptr;
}

// libjpeg reports a broken file by calling error_exit, which must not
// return: it jumps back to where the decoding began.
struct CJpegErrors {
  // Must stay the first member: error_exit casts the pointer to it back to the whole CJpegErrors.
  jpeg_error_mgr manager;
  std::jmp_buf back;
};

cairo_surface_t* JpegSurface(const std::string& bytes, int width, int height) {
  jpeg_decompress_struct jpeg;
  CJpegErrors errors;
  jpeg.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = [](j_common_ptr info) { std::longjmp(reinterpret_cast<CJpegErrors*>(info->err)->back, 1); };
  errors.manager.output_message = [](j_common_ptr) {};
  cairo_surface_t* surface = nullptr;
  if (setjmp(errors.back)) {
    jpeg_destroy_decompress(&jpeg);
    if (surface) cairo_surface_destroy(surface);
    return nullptr;
  }
  jpeg_create_decompress(&jpeg);
  jpeg_mem_src(&jpeg, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&jpeg, TRUE);
  jpeg.out_color_space = JCS_RGB;
  jpeg_start_decompress(&jpeg);
  // The header read before may differ from the frame's: the frame's counts.
  if (int(jpeg.output_width) != width || int(jpeg.output_height) != height || jpeg.output_components != 3)
    std::longjmp(errors.back, 1);
  surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::vector<unsigned char> row(std::size_t(width) * 3);
  while (data && jpeg.output_scanline < jpeg.output_height) {
    JSAMPROW rows[] = {row.data()};
    const int y = int(jpeg.output_scanline);
    jpeg_read_scanlines(&jpeg, rows, 1);
    for (int x = 0; x < width; ++x) {
      // RGB24 is a native-endian 32-bit word with red in bits 16 to 23, so red 255, green 128,
      // blue 0 make 0xff8000 on any byte order.
      const std::uint32_t pixel = std::uint32_t(row[3 * x]) << 16 | std::uint32_t(row[3 * x + 1]) << 8 | row[3 * x + 2];
      std::memcpy(data + y * stride + 4 * x, &pixel, sizeof pixel);
    }
  }
  jpeg_finish_decompress(&jpeg);
  jpeg_destroy_decompress(&jpeg);
  // The pixels were written directly, so cairo has to be told before it uses the surface.
  cairo_surface_mark_dirty(surface);
  return surface;
}

}  // namespace

cairo_surface_t* ImageSurface(const CArtworkImage& image) {
  cairo_surface_t* surface =
      image.mime == "image/png" ? PngSurface(image.bytes) : JpegSurface(image.bytes, image.width, image.height);
  if (surface && (cairo_image_surface_get_width(surface) != image.width ||
                  cairo_image_surface_get_height(surface) != image.height)) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return surface;
}

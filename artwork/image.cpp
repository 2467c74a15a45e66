/*
 * Reads an embedded image from a data: URL: the part before the comma gives the type, the base64
 * after it the bytes, and the header within those bytes the size. ReadDataImage runs its checks in
 * order, and the first to fail sets reason and leaves image as it was. Pixels are not decoded, so
 * a file cut short after its size is still accepted.
 */
#include "artwork/image.h"

#include <boost/archive/iterators/binary_from_base64.hpp>
#include <boost/archive/iterators/transform_width.hpp>

#include <algorithm>
#include <cctype>

namespace {

unsigned Byte(const std::string& bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }
unsigned Big16(const std::string& bytes, std::size_t at) { return Byte(bytes, at) << 8 | Byte(bytes, at + 1); }

bool PngSize(const std::string& bytes, int& width, int& height) {
  static const char aSignature[] = "\x89PNG\r\n\x1a\n";
  // The 24 bytes are the signature (8), the chunk's length and name (4 each), and the width and
  // height (4 each).
  if (bytes.size() < 24 || bytes.compare(0, 8, aSignature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0) return false;
  const unsigned long w = Big16(bytes, 16) << 16 | Big16(bytes, 18), h = Big16(bytes, 20) << 16 | Big16(bytes, 22);
  // The cap keeps both values within what an int holds.
  if (w == 0 || h == 0 || w > 1u << 30 || h > 1u << 30) return false;
  width = int(w), height = int(h);
  return true;
}

// The size in a JPEG's start-of-frame segment, found by walking its markers.
bool JpegSize(const std::string& bytes, int& width, int& height) {
  if (bytes.size() < 4 || Byte(bytes, 0) != 0xff || Byte(bytes, 1) != 0xd8) return false;
  // Nine bytes from at reach to the end of the width, the furthest field read below.
  for (std::size_t at = 2; at + 9 <= bytes.size();) {
    if (Byte(bytes, at) != 0xff) return false;
    const unsigned marker = Byte(bytes, at + 1);
    if (marker == 0xff) {
      ++at;
      continue;
    }
    // These three codes lie among the frame markers but start other segments, so they are skipped
    // by their length.
    const bool bFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    if (bFrame) {
      height = int(Big16(bytes, at + 5));
      width = int(Big16(bytes, at + 7));
      return width > 0 && height > 0;
    }
    // The length counts its own two bytes but not the marker's two.
    at += 2 + Big16(bytes, at + 2);
  }
  return false;
}

}  // namespace

bool ReadDataImage(const std::string& url, CArtworkImage& image, std::string& reason) {
  std::string head = url.substr(0, std::min(url.find(','), url.size()));
  for (char& c : head) c = char(std::tolower(static_cast<unsigned char>(c)));
  // Without a comma, head is the whole url, which the equal sizes reveal.
  if (head.compare(0, 5, "data:") != 0 || head.size() == url.size()) {
    reason = "only images embedded as data: URLs are read";
    return false;
  }
  const std::string mime = head.substr(5, head.find(';') - 5);
  if (mime != "image/png" && mime != "image/jpeg" && mime != "image/jpg") {
    reason = "only PNG and JPEG images are drawn";
    return false;
  }
  if (head.size() < 7 || head.compare(head.size() - 7, 7, ";base64") != 0) {
    reason = "only images in base64 are read";
    return false;
  }
  std::string text;
  for (std::size_t i = head.size() + 1; i < url.size(); ++i)
    if (!std::isspace(static_cast<unsigned char>(url[i]))) text += url[i];
  while (!text.empty() && text.back() == '=') text.pop_back();
  const bool bBase64 = std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/';
  });
  // One character left over from groups of four holds 6 bits, too few for a byte.
  if (!bBase64 || text.size() % 4 == 1) {
    reason = "an image whose base64 cannot be read";
    return false;
  }
  using CDecode =
      boost::archive::iterators::transform_width<boost::archive::iterators::binary_from_base64<std::string::const_iterator>,
                                                 8, 6>;
  // The decoder yields whole bytes only: the bits past the last are padding.
  std::string bytes(CDecode(text.begin()), CDecode(text.end()));
  // Six characters hold 36 bits and so give 4 bytes.
  bytes.resize(text.size() * 6 / 8);
  CArtworkImage read;
  read.url = url;
  read.mime = mime == "image/png" ? "image/png" : "image/jpeg";
  if (!(read.mime == "image/png" ? PngSize(bytes, read.width, read.height) : JpegSize(bytes, read.width, read.height))) {
    reason = "an image whose bytes are no " + std::string(read.mime == "image/png" ? "PNG" : "JPEG") + " file";
    return false;
  }
  // Multiplied as doubles, since the product can pass the range of int.
  if (double(read.width) * read.height > double(nMaxImagePixels)) {
    reason = "an image of more than " + std::to_string(nMaxImagePixels / (1024 * 1024)) +
             " Mi pixels, the most the reader takes";
    return false;
  }
  read.bytes = std::move(bytes);
  image = std::move(read);
  return true;
}

/*
 * Walks text that may not be valid UTF-8 one character at a time and turns it into text that can
 * be shown. CharacterBytes judges what starts at an offset, ShowCharacter writes it out and says
 * how far to move on, and Printable repeats that to the end. XmlEscaped works apart from them, on
 * single bytes.
 */
#include "explain/utf8_text.h"

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// Overlong forms, surrogates and code points past U+10FFFF are no
// characters: the second byte's range rules them out.
std::size_t CharacterBytes(const std::string& text, std::size_t at) {
  if (at >= text.size()) return 0;
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return 1;
  std::size_t n = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) n = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    // E0 9F BF would spell U+07FF, which fits in two bytes, and ED A0 80 the surrogate U+D800.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + n > text.size()) return 0;
  const unsigned char second = static_cast<unsigned char>(text[at + 1]);
  if (second < low || second > high) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if (!IsContinuation(static_cast<unsigned char>(text[at + k]))) return 0;
  return n;
}

std::size_t ShowCharacter(const std::string& text, std::size_t at, std::string& shown) {
  static const char szHex[] = "0123456789ABCDEF";
  const std::size_t n = CharacterBytes(text, at);
  const unsigned char byte = static_cast<unsigned char>(text[at]);
  if (n == 0) {
    shown += "\\x";
    shown += szHex[byte >> 4];
    shown += szHex[byte & 15];
    // One byte only, so that the next is judged afresh: E2 82 41 comes out as \xE2\x82A.
    return 1;
  }
  if (byte < 0x20 || byte == 0x7F) shown += ' ';
  else shown.append(text, at, n);
  return n;
}

std::string Printable(const std::string& text) {
  std::string shown;
  for (std::size_t at = 0; at < text.size();) at += ShowCharacter(text, at, shown);
  return shown;
}

std::string XmlEscaped(const std::string& text) {
  std::string out;
  // A single pass, so the & of an entity just written is not escaped again.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

/*
 * Turns a <text> and the elements nested in it into runs of UTF-8 characters that share a font and
 * a paint, with one place per character. Enter pushes an element that starts from its parent's
 * font, anchor and white-space handling, Characters decodes and collapses data for the top of that
 * stack, and Exit pops it and gives its positions to the characters added since its Enter. Calls
 * must therefore nest as the elements do, with Characters only while one is open. The space state
 * and the list of places run across elements, and the text reaches the artwork only at the
 * outermost Exit.
 */
#include "artwork/svg_text.h"

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "artwork/lengths.h"
#include "artwork/value_text.h"

namespace {

using XmlNode = const rapidxml_ns::xml_node<char>*;

// Marks a coordinate nobody has given. NaN compares unequal even to itself, so test for it with
// std::isnan, not ==.
constexpr double dNone = std::numeric_limits<double>::quiet_NaN();

// A property of the element: its declaration in style= over its
// presentation attribute, as the cascade puts it; the last declaration of
// a name wins.
std::optional<std::string> Property(XmlNode element, const std::string& name) {
  // The name must be passed in lower case, since only the declaration's side of the comparison is
  // lowered. A declaration with nothing after its colon still counts, and gives an empty value
  // rather than none.
  std::optional<std::string> value;
  if (const auto* attribute = element->first_attribute(name.c_str()))
    value = std::string(Trimmed(std::string_view(attribute->value(), attribute->value_size())));
  if (const auto* style = element->first_attribute("style")) {
    const std::string_view css(style->value(), style->value_size());
    // Without a last ';' the end is css.size(), so at becomes one past it and the loop stops;
    // substr at exactly css.size() is allowed and gives an empty declaration.
    for (std::size_t at = 0; at <= css.size();) {
      const std::size_t end = std::min(css.find(';', at), css.size());
      const std::string_view declaration = css.substr(at, end - at);
      const std::size_t colon = declaration.find(':');
      if (colon != std::string_view::npos && AsciiLower(Trimmed(declaration.substr(0, colon))) == name) {
        std::string_view text = Trimmed(declaration.substr(colon + 1));
        // What follows '!' is cut off, so "12px !important" gives "12px".
        const std::size_t bang = text.find('!');
        if (bang != std::string_view::npos) text = Trimmed(text.substr(0, bang));
        value = std::string(text);
      }
      at = end + 1;
    }
  }
  return value;
}

// A CSS length in user units: a number and px, pt, pc, mm, cm, in, em or
// ex, em and ex of the font size given; nothing for percentages and what
// is not a length.
std::optional<double> Length(std::string_view text, double fontSize) {
  const std::string lower = AsciiLower(text);
  double value = 0;
  std::string_view unit;
  if (!ReadSvgLength(lower, value, unit)) return std::nullopt;
  static const struct {
    const char* unit;
    double factor;
  } aUnits[] = {{"", 1}, {"px", 1}, {"pt", 96.0 / 72}, {"pc", 16}, {"mm", 96 / 25.4}, {"cm", 96 / 2.54}, {"in", 96}};
  // Stays NaN when no unit matches, so the one finiteness test below turns away unknown units and
  // overflowed products alike. 12pt gives 12 * 96 / 72 = 16, and 2ex at a font size of 16 gives
  // 16.
  double length = NAN;
  for (const auto& u : aUnits)
    if (unit == u.unit) length = value * u.factor;
  if (unit == "em") length = value * fontSize;
  if (unit == "ex") length = value * fontSize / 2;
  if (!std::isfinite(length)) return std::nullopt;
  return length;
}

// A list of lengths separated by white space or commas; false when one of
// them is none.
bool Lengths(std::string_view text, double fontSize, std::vector<double>& lengths) {
  // An empty text is an empty list and succeeds. On failure the lengths read before the bad one
  // are still in the list, so the caller has to clear it.
  lengths.clear();
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = text.find_first_not_of(" \t\r\n,", at);
    if (start == std::string_view::npos) break;
    at = std::min(text.find_first_of(" \t\r\n,", start), text.size());
    const std::optional<double> length = Length(text.substr(start, at - start), fontSize);
    if (!length) return false;
    lengths.push_back(*length);
  }
  return true;
}

// The font sizes of CSS's absolute keywords, in its proportions to medium,
// and the factor of its relative ones.
std::optional<double> FontSize(const std::string& value, double parent) {
  static const struct {
    const char* name;
    double size;
  } aKeywords[] = {{"xx-small", 3.0 / 5}, {"x-small", 3.0 / 4}, {"small", 8.0 / 9}, {"medium", 1},
                   {"large", 6.0 / 5},    {"x-large", 3.0 / 2}, {"xx-large", 2},     {"xxx-large", 3}};
  const std::string lower = AsciiLower(value);
  // The keywords scale the default font's size and not the parent's, so "medium" inside large text
  // goes back to the default.
  for (const auto& k : aKeywords)
    if (lower == k.name) return k.size * CArtworkFont().size;
  if (lower == "larger") return std::isfinite(parent * 1.2) ? std::optional<double>(parent * 1.2) : std::nullopt;
  if (lower == "smaller") return parent / 1.2;
  // The number before '%' is read as a plain length and scaled: 150% of a parent of 20 is 20 * 150
  // / 100 = 30. The product is tested before the division, as it is the step that can overflow.
  if (!lower.empty() && lower.back() == '%') {
    const std::optional<double> percent = Length(lower.substr(0, lower.size() - 1), parent);
    if (percent && *percent >= 0 && std::isfinite(parent * *percent)) return parent * *percent / 100;
    return std::nullopt;
  }
  // Here em and ex refer to the parent's size: 2em under 16 is 32. Zero is accepted, a negative
  // size is not.
  const std::optional<double> size = Length(lower, parent);
  if (size && *size >= 0) return size;
  return std::nullopt;
}

std::optional<int> FontWeight(const std::string& value, int parent) {
  const std::string lower = AsciiLower(value);
  if (lower == "normal") return 400;
  if (lower == "bold") return 700;
  // CSS's table for the relative weights.
  if (lower == "bolder") return parent < 350 ? 400 : parent < 550 ? 700 : 900;
  // The parent's weight decides the step: "lighter" under 600 gives 400, and under 500 gives 100.
  if (lower == "lighter") return parent < 550 ? 100 : parent < 750 ? 400 : 700;
  char* end = nullptr;
  // The whole value must be the number, so "650.5" is refused. One too large for long comes back
  // as LONG_MAX and fails the upper bound.
  const long weight = std::strtol(lower.c_str(), &end, 10);
  if (end != lower.c_str() && *end == '\0' && weight >= 1 && weight <= 1000) return int(weight);
  return std::nullopt;
}

// The next Unicode character of UTF-8 text, and its bytes; bytes that are
// not UTF-8 stand for U+FFFD.
char32_t NextCharacter(const char*& at, const char* end, std::string& bytes) {
  // The caller must make sure that at is before end, as this byte is read unconditionally.
  const unsigned char first = static_cast<unsigned char>(*at);
  // The leading bits of the first byte give the length; 0 marks a byte that cannot begin a
  // character, such as a stray continuation byte. C3 A9 has length 2 and decodes to 3 << 6 | 0x29
  // = 0xE9.
  int length = first < 0x80 ? 1 : (first >> 5) == 6 ? 2 : (first >> 4) == 14 ? 3 : (first >> 3) == 30 ? 4 : 0;
  char32_t c = length == 1 ? first : length == 2 ? first & 0x1f : length == 3 ? first & 0x0f : first & 0x07;
  // The bytes left are compared with the length first, so a sequence cut off at the end is not
  // read past it.
  bool bValid = length > 0 && end - at >= length;
  for (int i = 1; bValid && i < length; ++i) {
    const unsigned char next = static_cast<unsigned char>(at[i]);
    bValid = (next >> 6) == 2;
    c = c << 6 | (next & 0x3f);
  }
  // The least character that needs each length, indexed by length. It refuses overlong forms: C0
  // 80 decodes to 0, below the 0x80 that two bytes start at.
  const char32_t aLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (!bValid || c < aLeast[length] || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) {
    // Only one byte is skipped, so a good character after a broken lead byte survives: E2 41 gives
    // U+FFFD and then 'A'.
    ++at;
    bytes = "\xef\xbf\xbd";
    return 0xfffd;
  }
  bytes.assign(at, std::size_t(length));
  at += length;
  return c;
}

// Compares the namespace and not the prefix, so <svg:tspan> and <tspan> are treated alike when
// both are bound to SVG.
bool IsSvg(XmlNode element) {
  return std::string_view(element->namespace_uri(), element->namespace_uri_size()) == "http://www.w3.org/2000/svg";
}

}  // namespace

bool IsTextProperty(const std::string& name) {
  const std::string lower = AsciiLower(name);
  return lower == "white-space" || lower == "line-height" || lower == "text-align";
}

// The artwork is held by reference and must outlive the reader.
CTextReader::CTextReader(CArtwork& artwork, std::function<void(const std::string&)> note)
    : m_Artwork(artwork), m_Note(std::move(note)) {}

void CTextReader::Enter(XmlNode element) {
  CElement entered;
  if (m_Open.empty()) {
    // What the text inherits comes from the elements around it, outermost
    // first.
    std::vector<XmlNode> around;
    for (XmlNode up = element->parent(); up && up->type() == rapidxml_ns::node_element; up = up->parent())
      around.push_back(up);
    for (auto up = around.rbegin(); up != around.rend(); ++up) Properties(*up, entered);
    m_Text = CArtworkText();
    // The number of shapes read so far, which fixes where the text stands in the drawing order.
    m_Text.at = m_Artwork.shapes.size();
    m_Places.clear();
    m_nChars = 0;
    // Starting as if a space had just been kept is what drops the text's leading spaces.
    m_bSpaceLast = true;
    Named(element);
  } else {
    // The copy carries the inherited font, anchor and space handling. The id and the position
    // lists belong to the parent alone, so they are emptied.
    entered = m_Open.back();
    entered.id.clear();
    entered.x.clear(), entered.y.clear(), entered.dx.clear(), entered.dy.clear();
  }
  entered.name = std::string(element->local_name(), element->local_name_size());
  entered.first = m_nChars;
  // Never reset between texts, so Add can tell elements apart even when they have the same name.
  entered.serial = m_nSerial++;
  // Must come before the position lists are read, because em in x, y, dx and dy is of the size
  // this sets.
  Properties(element, entered);
  const double size = entered.font.size;
  const struct {
    const char* name;
    std::vector<double>& list;
  } aLists[] = {{"x", entered.x}, {"y", entered.y}, {"dx", entered.dx}, {"dy", entered.dy}};
  for (const auto& list : aLists)
    if (const auto* attribute = element->first_attribute(list.name))
      if (!Lengths(std::string_view(attribute->value(), attribute->value_size()), size, list.list)) {
        m_Note(std::string("a text position '") + list.name + "' that is not a list of lengths (" +
               std::string(attribute->value(), attribute->value_size()).substr(0, 40) + ") was left out");
        // One bad entry drops the whole list, including the good lengths before it; keeping those
        // would place only some of the characters.
        list.list.clear();
      }
  m_Open.push_back(std::move(entered));
}

void CTextReader::Properties(XmlNode element, CElement& into) {
  // On entry into holds the inherited values, and each property overwrites its own only when it
  // can be read. Enter relies on this to apply the ancestors one after another to the same
  // element.
  CArtworkFont& font = into.font;
  auto unread = [&](const std::string& name, const std::string& value) {
    m_Note("a value of '" + name + "' the reader cannot read (" + value.substr(0, 40) + ") was left as inherited");
  };
  // Any value other than "preserve" switches preserving off again, even where a parent had it on.
  if (const auto* space = element->first_attribute("xml:space"))
    into.bPreserve = std::string_view(space->value(), space->value_size()) == "preserve";
  // The property, where given, over the attribute; on one line, what keeps
  // spaces keeps them all.
  if (const std::optional<std::string> space = Property(element, "white-space"); space && *space != "inherit") {
    const std::string lower = AsciiLower(*space);
    if (lower == "pre" || lower == "pre-wrap" || lower == "break-spaces") into.bPreserve = true;
    else if (lower == "normal" || lower == "nowrap" || lower == "pre-line") into.bPreserve = false;
    else unread("white-space", *space);
  }
  if (const std::optional<std::string> family = Property(element, "font-family"); family && *family != "inherit")
    font.family = *family;
  // The size first: em in the others is of the element's own size.
  if (const std::optional<std::string> size = Property(element, "font-size"); size && *size != "inherit") {
    // font.size is still the inherited size at this point, which is what em and percentages need;
    // it is replaced only once the value is read.
    if (const std::optional<double> value = FontSize(*size, font.size)) font.size = *value;
    else unread("font-size", *size);
  }
  if (const std::optional<std::string> weight = Property(element, "font-weight"); weight && *weight != "inherit") {
    if (const std::optional<int> value = FontWeight(*weight, font.weight)) font.weight = *value;
    else unread("font-weight", *weight);
  }
  if (const std::optional<std::string> style = Property(element, "font-style"); style && *style != "inherit") {
    const std::string lower = AsciiLower(*style);
    if (lower == "normal" || lower == "italic" || lower == "oblique") font.bItalic = lower != "normal";
    else unread("font-style", *style);
  }
  const struct {
    const char* name;
    double& spacing;
  } aSpacings[] = {{"letter-spacing", font.letterSpacing}, {"word-spacing", font.wordSpacing}};
  // Spacings are stored as absolute lengths, so a child with another font size inherits the
  // computed distance and not the em count.
  for (const auto& spacing : aSpacings)
    if (const std::optional<std::string> value = Property(element, spacing.name); value && *value != "inherit") {
      if (AsciiLower(*value) == "normal") spacing.spacing = 0;
      else if (const std::optional<double> length = Length(*value, font.size)) spacing.spacing = *length;
      else unread(spacing.name, *value);
    }
  if (const std::optional<std::string> anchor = Property(element, "text-anchor"); anchor && *anchor != "inherit") {
    const std::string lower = AsciiLower(*anchor);
    if (lower == "start") into.anchor = ETextAnchor::start;
    else if (lower == "middle") into.anchor = ETextAnchor::middle;
    else if (lower == "end") into.anchor = ETextAnchor::end;
    else unread("text-anchor", *anchor);
  }
  // What the layout does not do, where it asks for more than the plain
  // horizontal line of the font's own glyphs.
  static const struct {
    const char* name;
    std::vector<const char*> plain;
  } aUndone[] = {{"writing-mode", {"lr", "lr-tb", "horizontal-tb", "inherit"}},
                 {"direction", {"ltr", "inherit"}},
                 {"font-variant", {"normal", "inherit"}},
                 {"font-stretch", {"normal", "inherit"}},
                 {"font-size-adjust", {"none", "inherit"}},
                 {"baseline-shift", {"baseline", "0", "inherit"}},
                 {"dominant-baseline", {"auto", "alphabetic", "inherit"}},
                 {"alignment-baseline", {"auto", "baseline", "alphabetic", "inherit"}},
                 {"text-decoration", {"none", "inherit"}},
                 {"glyph-orientation-vertical", {"auto", "inherit"}},
                 {"glyph-orientation-horizontal", {"0", "0deg", "inherit"}},
                 {"font", {"inherit"}}};
  for (const auto& undone : aUndone)
    if (const std::optional<std::string> value = Property(element, undone.name)) {
      bool bPlain = false;
      for (const char* plain : undone.plain) bPlain = bPlain || AsciiLower(*value) == plain;
      if (!bPlain) m_Note(std::string("text is laid out without '") + undone.name + ": " + value->substr(0, 40) + "'");
    }
}

// What in a <text> the reader does not lay out, each named once.
void CTextReader::Named(XmlNode text) {
  // A list of pending elements takes the place of recursion. Enter calls this for the <text> only,
  // so nested elements are covered here and not again at their own Enter.
  std::vector<XmlNode> pending{text};
  while (!pending.empty()) {
    XmlNode element = pending.back();
    pending.pop_back();
    for (const char* attribute : {"rotate", "textLength"})
      if (element->first_attribute(attribute))
        m_Note(std::string("text is laid out without its '") + attribute + "'");
    for (XmlNode child = element->first_node(); child; child = child->next_sibling()) {
      if (child->type() != rapidxml_ns::node_element || !IsSvg(child)) continue;
      const std::string name(child->local_name(), child->local_name_size());
      if (name == "tspan" || name == "a") pending.push_back(child);
      else if (name == "textPath" || name == "tref" || name == "altGlyph")
        m_Note("text in a <" + name + "> is not drawn");
    }
  }
}

void CTextReader::Characters(const char* begin, const char* end, const CArtworkStyle& style, const std::string& id,
                             bool bDisplayed) {
  CElement& owner = m_Open.back();
  // The first id that is not empty stays. It is set before the display test so that nested
  // elements can still find it when this call adds no characters.
  if (owner.id.empty()) owner.id = id;
  if (!bDisplayed) return;
  std::string effectiveId;
  // The innermost open element with an id names the run, so a <tspan> without one takes its
  // parent's.
  for (auto e = m_Open.rbegin(); e != m_Open.rend() && effectiveId.empty(); ++e) effectiveId = e->id;
  std::string bytes;
  for (const char* at = begin; at < end;) {
    char32_t c = NextCharacter(at, end, bytes);
    // Line ends and tabs become spaces; without xml:space="preserve" a
    // space after a space, or before anything, is dropped, and the last
    // one at the text's end.
    if (c == '\n' || c == '\r' || c == '\t') c = ' ', bytes = " ";
    // m_bSpaceLast carries over from the element before, so in "a <tspan> b</tspan>" the second
    // space is dropped.
    if (!owner.bPreserve && c == ' ' && m_bSpaceLast) continue;
    Add(bytes, owner, style, effectiveId);
    // A preserved space does not count, so a collapsible space that follows it is kept.
    m_bSpaceLast = !owner.bPreserve && c == ' ';
  }
}

void CTextReader::Add(const std::string& utf8, const CElement& owner, const CArtworkStyle& style,
                      const std::string& id) {
  // Counts over all the texts of the document and is not reset in Enter.
  if (++m_nDocumentChars > nMaxArtworkTextChars)
    throw std::length_error("the texts have more than " + std::to_string(nMaxArtworkTextChars) +
                            " characters, the most the reader takes");
  std::vector<CArtworkTextRun>& runs = m_Text.runs;
  // A return to the parent starts a new run: "a<tspan>b</tspan>c" gives three. The style and id of
  // a run are those of its first character.
  if (runs.empty() || m_nRunOwner != owner.serial) {
    m_nRunOwner = owner.serial;
    CArtworkTextRun run;
    run.id = id;
    run.element = owner.name;
    run.style = style;
    run.font = owner.font;
    run.anchor = owner.anchor;
    runs.push_back(std::move(run));
  }
  runs.back().text += utf8;
  // The run and m_Places each get one entry per character, in the same order; Exit needs this to
  // match them up by index.
  runs.back().places.push_back({dNone, dNone, 0, 0});
  m_Places.push_back({dNone, dNone, 0, 0});
  ++m_nChars;
}

void CTextReader::Exit(const double (&matrix)[6]) {
  CElement element = std::move(m_Open.back());
  m_Open.pop_back();
  // The element's positions go to its characters, the i-th to the i-th,
  // where a <tspan> inside it has not given one of its own.
  const std::size_t count = m_nChars - element.first;
  // Inner elements exit first, so what they set is already in place. With x="10 20 30" on
  // "ab<tspan x='5'>c</tspan>", c keeps 5 while a and b get 10 and 20.
  for (std::size_t i = 0; i < count; ++i) {
    CArtworkGlyphPlace& place = m_Places[element.first + i];
    if (i < element.x.size() && std::isnan(place.x)) place.x = element.x[i];
    if (i < element.y.size() && std::isnan(place.y)) place.y = element.y[i];
    if (i < element.dx.size() && place.dx == 0) place.dx = element.dx[i];
    if (i < element.dy.size() && place.dy == 0) place.dy = element.dy[i];
  }
  if (!m_Open.empty()) return;

  // The space the text ends with, if it joins what follows, stands before
  // nothing.
  std::vector<CArtworkTextRun>& runs = m_Text.runs;
  if (m_bSpaceLast && !runs.empty() && !runs.back().text.empty() && runs.back().text.back() == ' ') {
    // A space is one byte, so one byte and one place go together. The spare entry left at the end
    // of m_Places is not read, as the loop below follows the runs.
    runs.back().text.pop_back();
    runs.back().places.pop_back();
    if (runs.back().places.empty()) runs.pop_back();
  }
  std::size_t at = 0, chunk = 0;
  for (CArtworkTextRun& run : runs)
    for (CArtworkGlyphPlace& place : run.places) {
      // After the increment at is 1 for the first character, which begins a chunk even without a
      // position. Three characters with an x on the third count 1, 2, 1.
      place = m_Places[at++];
      if (!std::isnan(place.x) || !std::isnan(place.y) || at == 1) chunk = 0;
      if (++chunk > nMaxArtworkChunkChars)
        throw std::length_error("a text has more than " + std::to_string(nMaxArtworkChunkChars) +
                                " characters in one line from one position, the most the reader lays out");
    }
  bool bFinite = true;
  // Copying stops at the first value that is not finite, which does no harm since such a text is
  // dropped.
  for (int i = 0; i < 6; ++i) bFinite = bFinite && std::isfinite(m_Text.matrix[i] = matrix[i]);
  if (!bFinite) m_Note("a text with a transform too large to place was left out");
  else if (!runs.empty()) m_Artwork.texts.push_back(std::move(m_Text));
  // m_Text may have been moved from, and this puts it back into a known empty state.
  m_Text = CArtworkText();
}

std::string TextNotDrawnWarning(const CArtwork& artwork) {
  if (artwork.texts.empty()) return "";
  return std::to_string(artwork.texts.size()) + (artwork.texts.size() == 1 ? " <text> is" : " <text> elements are") +
         " not drawn here, where no fonts are at hand: convert text to paths first";
}

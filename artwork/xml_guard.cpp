#include "artwork/xml_guard.h"

#include <algorithm>
#include <cstring>

namespace {

bool At(const std::string& text, std::size_t i, const char* what) {
  return text.compare(i, std::strlen(what), what) == 0;
}

bool Refuse(std::string& error, const std::string& text, std::size_t at, const std::string& why) {
  error = TextPosition(text, at) + ": " + why;
  return false;
}

// The five entities XML predefines, and character references, are all a
// document without a DTD can use; the parser replaces them itself.
bool CheckReference(const std::string& text, std::size_t at, std::string& error) {
  const std::size_t end = text.find_first_of(";<>\"' \t\r\n", at + 1);
  if (end == std::string::npos || text[end] != ';')
    return Refuse(error, text, at, "a '&' that begins no reference: write it as &amp;");
  const std::string name = text.substr(at + 1, end - at - 1);
  static const char* const aPredefined[] = {"lt", "gt", "amp", "quot", "apos"};
  if (!name.empty() && name[0] == '#') return true;
  for (const char* predefined : aPredefined)
    if (name == predefined) return true;
  return Refuse(error, text, at,
                "the entity '&" + name.substr(0, 40) +
                    ";' is not expanded: entities other than &lt; &gt; &amp; &quot; &apos; are refused");
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The last character of the first close at or after from; npos when there
// is none.
std::size_t EndOf(const std::string& text, std::size_t from, const char* close) {
  const std::size_t at = text.find(close, from);
  return at == std::string::npos ? at : at + std::strlen(close) - 1;
}

// The '>' that ends a tag, outside the quotes of its values, checking the
// references in the values; npos when it never ends.
std::size_t TagEnd(const std::string& text, std::size_t i, std::string& error, bool& bRefused) {
  char quote = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
      else if (c == '&' && !CheckReference(text, i, error)) return bRefused = true, i;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  return std::string::npos;
}

// The first '>' of a document type, where the parser ends it, from past
// "<!DOCTYPE "; npos when there is none. A '[' before it opens the document
// type's own declarations; a quoted literal still open there would make XML
// read on to a later '>'.
std::size_t DocumentTypeEnd(const std::string& text, std::size_t i, std::string& error, bool& bRefused) {
  char quote = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '[') {
      bRefused = true;
      Refuse(error, text, i,
             "the document type declares a DTD of its own ([...]); DTDs and the entities they declare are refused");
      return i;
    }
    if (c == '>') {
      if (!quote) return i;
      bRefused = true;
      Refuse(error, text, i,
             "a '>' inside a quoted literal of the document type, which XML reads past and the reader's parser "
             "takes for its end; such a document type is refused");
      return i;
    }
    if (c == quote) quote = 0;
    else if (!quote && (c == '"' || c == '\'')) quote = c;
  }
  return std::string::npos;
}

}  // namespace

std::string TextPosition(const std::string& text, std::size_t offset) {
  offset = std::min(offset, text.size());
  const std::size_t line = 1 + std::count(text.begin(), text.begin() + long(offset), '\n');
  const std::size_t lineStart = offset == 0 ? 0 : text.rfind('\n', offset - 1);
  const std::size_t column = lineStart == std::string::npos ? offset + 1 : offset - lineStart;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

bool GuardMarkup(const std::string& text, std::size_t maxElements, int maxDepth, std::string& error) {
  const std::size_t nul = text.find('\0');
  if (nul != std::string::npos) return Refuse(error, text, nul, "a NUL byte, which no XML document holds");
  std::size_t elements = 0;
  int depth = 0;
  bool bRefused = false;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '&') {
      if (!CheckReference(text, i, error)) return false;
      ++i;
      continue;
    }
    if (c != '<') {
      ++i;
      continue;
    }
    // The last character of the markup at i, where the parser ends it.
    std::size_t end;
    if (At(text, i, "<?")) {
      end = EndOf(text, i + 2, "?>");
    } else if (At(text, i, "<!--")) {
      end = EndOf(text, i + 4, "-->");
    } else if (At(text, i, "<![CDATA[")) {
      end = EndOf(text, i + 9, "]]>");
    } else if (At(text, i, "<!DOCTYPE") && i + 9 < text.size() && IsBlank(text[i + 9])) {
      end = DocumentTypeEnd(text, i + 10, error, bRefused);
    } else if (At(text, i, "<!")) {
      end = text.find('>', i + 2);
    } else if (At(text, i, "</")) {
      end = text.find('>', i + 2);
      depth = std::max(0, depth - 1);
    } else {
      end = TagEnd(text, i + 1, error, bRefused);
      if (!bRefused && end != std::string::npos) {
        if (++elements > maxElements)
          return Refuse(error, text, i,
                        "more than " + std::to_string(maxElements) + " elements, the most the reader takes");
        if (text[end - 1] != '/' && ++depth > maxDepth)
          return Refuse(error, text, i,
                        "elements nest more than " + std::to_string(maxDepth) + " deep, the most the reader takes");
      }
    }
    if (bRefused) return false;
    // What never ends is the parser's to report.
    if (end == std::string::npos) return true;
    i = end + 1;
  }
  return true;
}

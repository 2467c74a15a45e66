#ifndef PATHTEST_ARTWORK_SVG_TEXT_H
#define PATHTEST_ARTWORK_SVG_TEXT_H

// The reader's side of <text>: its characters, white space handled as
// xml:space says, their positions and fonts, kept as data in the artwork;
// laying them out needs fonts, and is left to whoever has them.

#include <rapidxml_ns/rapidxml_ns.hpp>

#include <functional>
#include <string>
#include <vector>

#include "artwork/artwork.h"

// Whether the text reader takes the property, which SVG++ does not know:
// white-space, and line-height and text-align, which change nothing of text
// that is not wrapped (text wraps only in an inline-size, which the reader
// names as unknown where it stands).
bool IsTextProperty(const std::string& name);

// One <text> at a time, fed as the traversal meets it: Enter for the text
// and each <tspan> in it, Characters for the character data of the element
// entered last, Exit at each one's end. At the text's Exit its runs go into
// the artwork, standing before the shapes read after it. Passing a limit on
// characters throws std::length_error, whose message says which.
class CTextReader {
public:
  CTextReader(CArtwork& artwork, std::function<void(const std::string&)> note);

  bool InText() const { return !m_Open.empty(); }
  void Enter(const rapidxml_ns::xml_node<char>* element);
  // The characters of the element entered last, in its paint (no paint
  // where it is hidden, as the characters still take their place) and with
  // the id the reader gives it; bDisplayed false where display: none
  // leaves them out and they take no place.
  void Characters(const char* begin, const char* end, const CArtworkStyle& style, const std::string& id,
                  bool bDisplayed);
  // matrix is the element's map into the document's user space; only the
  // <text>'s is used.
  void Exit(const double (&matrix)[6]);

private:
  struct CElement {
    std::string id;
    std::string name;
    bool bPreserve = false;  // xml:space="preserve"
    CArtworkFont font;
    ETextAnchor anchor = ETextAnchor::start;
    std::size_t first = 0;   // its first character among the text's
    std::size_t serial = 0;  // which element it is
    std::vector<double> x, y, dx, dy;
  };

  void Properties(const rapidxml_ns::xml_node<char>* element, CElement& into);
  void Named(const rapidxml_ns::xml_node<char>* element);
  void Add(const std::string& utf8, const CElement& owner, const CArtworkStyle& style,
           const std::string& id);

  CArtwork& m_Artwork;
  std::function<void(const std::string&)> m_Note;
  std::vector<CElement> m_Open;
  CArtworkText m_Text;
  std::size_t m_nChars = 0;       // of the open text
  std::vector<CArtworkGlyphPlace> m_Places;  // of the open text's characters, in order
  bool m_bSpaceLast = true;       // the last character kept is a space that a following one joins, or none was kept
  std::size_t m_nDocumentChars = 0;
  std::size_t m_nSerial = 0, m_nRunOwner = 0;
};

#endif

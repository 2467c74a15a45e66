#ifndef PATHTEST_ARTWORK_CSS_H
#define PATHTEST_ARTWORK_CSS_H

// The style sheets of a document and the cascade of their rules onto its
// elements: selectors of element names and '*', #ids, .classes, attribute
// tests ([a], [a=v], [a~=v], [a|=v], [a^=v], [a$=v], [a*=v]), the
// structural pseudo-classes :first-child, :last-child, :only-child, :root
// and :empty, with descendant, child ('>') and sibling ('+', '~')
// combinators; comments; declarations marked !important. What an element
// is given comes in the cascade's order: rules by specificity, then by
// their order in the document, then the element's own style=, then the
// important declarations of the rules, then those of its own style=; the
// later wins. Pseudo-classes of interaction (:hover …) and pseudo-elements
// (::before …) match nothing, as in a picture that nobody points at; other
// selectors and at-rules are skipped and named.
//
// Matching walks from an element up and back through the document, at most
// nMaxSelectorSteps steps for all of it, so that no sheet makes the reader
// do unbounded work; selectors are at most nMaxSelectorBytes long and of
// nMaxSelectorCompounds parts each.

#include <rapidxml_ns/rapidxml_ns.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "artwork/artwork.h"

constexpr std::size_t nMaxStyleRules = 1000;
constexpr std::size_t nMaxSelectorBytes = 1024;
constexpr std::size_t nMaxSelectorCompounds = 32;
constexpr std::size_t nMaxSelectorSteps = 50000000 / nArtworkWorkDivisor;

// Matching passed nMaxSelectorSteps; what() says so.
struct CSelectorLimit : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct CCssDeclaration {
  std::string property;  // in lower case
  std::string value;     // without its !important
  bool bImportant = false;
};

// The declarations of a block or of a style= attribute, comments left out;
// one without a ':' or a name is dropped, as CSS drops it.
std::vector<CCssDeclaration> ReadDeclarations(std::string_view text);

// A value of numbers and lengths alone ("2.35e-1", "1e1px 2"), each number
// written without its exponent: the SVG library's CSS grammar reads none,
// where CSS does. Any other value, or one with an exponent past 40, comes
// back as it was. ReadDeclarations gives every value so.
std::string WithoutExponents(std::string_view value);

// Declarations written back as a block ("fill:red;stroke:blue").
std::string DeclarationText(const std::vector<CCssDeclaration>& declarations);

// A transform as CSS writes it, turned into what SVG's transform attribute
// takes: lengths in user units (px or none) and angles in degrees (deg,
// rad, grad, turn); false for one it cannot turn (a percentage, a 3D
// function), the value then left as it was.
bool CssTransformToSvg(std::string_view css, std::string& svg);

class CStyleSheets {
public:
  CStyleSheets();
  ~CStyleSheets();

  // Adds the rules of one sheet's text, in document order after those
  // before it; note names, once each, what is skipped.
  void Read(std::string_view text, const std::function<void(const std::string&)>& note);

  bool Empty() const;

  // The declarations the rules give the element, in the cascade's order,
  // normal and important ones together (the caller puts the element's own
  // between them). A list of selectors that match an element more than
  // once gives it its declarations once. Throws CSelectorLimit past the
  // limit on matching.
  std::vector<const std::vector<CCssDeclaration>*> Matches(rapidxml_ns::xml_node<char>* element) const;

private:
  struct CData;
  std::unique_ptr<CData> m_pData;
};

#endif

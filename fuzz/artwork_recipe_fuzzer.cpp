// SVG documents built from recipes, through the artwork reader: a few bytes
// of recipe reach what takes many bytes of document, and the byte-wise
// target cannot find in its inputs' length: nesting hundreds deep, <use>
// through deep groups, style sheets whose rules multiply over thousands of
// elements, long values, and every kind of declaration in front of them.
//
// A recipe is a run of steps, each a letter and a number n (1 when none is
// written); any other byte goes into the document as it is.
//
//   <n  open n groups               >n  close n of those open
//   Gn  n empty groups              In  open a group with id "in"
//   Un  a <use> of "#in"            Xn  the same by xlink:href
//   Rn  n rectangles                Pn  a path of n segments
//   Bn  a path with n KiB of blanks in its data
//   Yn  a <text> of n <tspan>s, every third at a position of its own
//   Nn  the next element opened or drawn has id "in"; Cn class "cn"
//   Wn  the next shape's stroke-width, the nth of aWidths
//   Sn  <style>, its rules each with n copies of the declaration in hand,
//       until Tn: </style>
//   Dn  the declaration in hand becomes the nth of aDeclarations
//   Ln  a rule of n selectors, the nth of aSelectors first
//   Kn  the nth of aMarkup: declarations, comments, CDATA, references; put
//       before the <svg> when nothing else has come yet
//   *n  what the step before wrote, n times more
//
// The <svg> around it all is closed after the last step, with the groups
// still open, and the document stops growing at nMaxDocument bytes.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/artwork_check.h"

namespace {

constexpr std::size_t nMaxDocument = 64 * 1024;
constexpr std::size_t nMaxCount = 100000;

const char* const aWidths[] = {"-2", "-0", "0", "3", "-2%", "150%", "1e400", "-1e-300", "2px", "-.5em", "1e308", "x"};
const char* const aDeclarations[] = {"fill:red",          "stroke:#00f",     "stroke-width:-2",  "stroke-width:4",
                                     "opacity:.5",        "display:none",    "fill:url(#i1)",    "clip-path:url(#i0)",
                                     "paint-order:stroke", "fill:currentColor", "color:#123",     "visibility:hidden"};
const char* const aSelectors[] = {"rect", "g", ".c0", ".c1", "#i0", "#i1", "path", "rect.c0", "g.c1.c2", "use", "svg", "*"};
const char* const aMarkup[] = {
    "<!DOCTYPE svg \">",
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" 'x'>",
    "<!doctype svg \">",
    "<!DOCTYPE svg [<!ENTITY a 'b'>]>",
    "<?xml version='1.0'?>",
    "<?pi \">?>",
    "<!-- \" <g> -->",
    "<![CDATA[ \" <g> ]]>",
    "<!x \">",
    "&amp;",
    "&unknown;",
    "<linearGradient id='i1'><stop offset='0' stop-color='#336699'/></linearGradient>",
};

template <class T, std::size_t n>
const char* Pick(T (&table)[n], std::size_t i) {
  return table[i % n];
}

class CRecipe {
public:
  std::string Document(const std::string& recipe) {
    for (std::size_t i = 0; i < recipe.size();) {
      const char step = recipe[i++];
      std::size_t n = 0;
      bool bNumber = false;
      for (; i < recipe.size() && std::isdigit(static_cast<unsigned char>(recipe[i])); ++i, bNumber = true)
        n = std::min(n * 10 + std::size_t(recipe[i] - '0'), nMaxCount);
      if (!bNumber) n = 1;
      Step(step, n);
    }
    std::string document = m_Prolog + "<svg xmlns='http://www.w3.org/2000/svg' "
                                      "xmlns:xlink='http://www.w3.org/1999/xlink'>" +
                           m_Body;
    for (std::ptrdiff_t i = 0; i < m_nOpen; ++i) document += "</g>";
    return document + "</svg>";
  }

private:
  void Step(char step, std::size_t n) {
    if (step == '*') {
      for (std::size_t i = 0; i < n && Room(m_Last.size()) && m_nOpen + m_nLastOpened >= 0; ++i)
        m_Body += m_Last, m_nOpen += m_nLastOpened;
      return;
    }
    std::string text;
    std::ptrdiff_t opened = 0;
    switch (step) {
      case '<':
        for (std::size_t i = 0; i < n; ++i) text += "<g" + Names() + ">";
        opened = std::ptrdiff_t(n);
        break;
      case 'G':
        for (std::size_t i = 0; i < n; ++i) text += "<g" + Names() + "/>";
        break;
      case '>':
        for (; n > 0 && m_nOpen + opened > 0; --n, --opened) text += "</g>";
        break;
      case 'I': m_Id = "i" + std::to_string(n), text = "<g" + Names() + ">", opened = 1; break;
      case 'U': text = "<use href='#i" + std::to_string(n) + "'/>"; break;
      case 'X': text = "<use xlink:href='#i" + std::to_string(n) + "' x='1'/>"; break;
      case 'R':
        for (std::size_t i = 0; i < n; ++i) text += "<rect width='2' height='2'" + Paint() + "/>";
        break;
      case 'P':
        text = "<path d='M0 0";
        for (std::size_t i = 0; i < n; ++i) text += " L" + std::to_string(i % 7) + " " + std::to_string(i % 5);
        text += "'" + Paint() + "/>";
        break;
      case 'B':
        text = "<path d='M0 0" + std::string(std::min(n, nMaxDocument / 1024) * 1024, ' ') + " L1 1'" + Paint() + "/>";
        break;
      case 'Y':
        text = "<text x='1 2 3' y='4' font-size='2em'" + Paint() + ">";
        for (std::size_t i = 0; i < n; ++i) text += std::string(i % 3 ? "<tspan dx='1'>a " : "<tspan x='5'>b") + "</tspan>";
        text += "</text>";
        break;
      case 'W': m_Width = Pick(aWidths, n); return;
      case 'N': m_Id = "i" + std::to_string(n); return;
      case 'C': m_Class = "c" + std::to_string(n); return;
      case 'D': m_Declaration = Pick(aDeclarations, n); return;
      case 'S': text = "<style>", m_nCopies = n; break;
      case 'T': text = "</style>"; break;
      case 'L':
        for (std::size_t i = 0; i < n; ++i) text += std::string(i ? "," : "") + Pick(aSelectors, n + i);
        text += "{";
        for (std::size_t i = 0; i < m_nCopies; ++i) text += m_Declaration + ";";
        text += "}";
        break;
      case 'K':
        if (m_Body.empty()) {
          m_Prolog += Pick(aMarkup, n);
          return;
        }
        text = Pick(aMarkup, n);
        break;
      default: text = std::string(1, step); break;
    }
    if (!Room(text.size())) return;
    m_Body += text;
    m_nOpen += opened;
    m_Last = text;
    m_nLastOpened = opened;
  }

  bool Room(std::size_t more) const { return m_Prolog.size() + m_Body.size() + more <= nMaxDocument; }

  std::string Names() {
    std::string attributes = m_Id.empty() ? "" : " id='" + m_Id + "'";
    if (!m_Class.empty()) attributes += " class='" + m_Class + "'";
    m_Id.clear();
    m_Class.clear();
    return attributes;
  }
  std::string Paint() {
    std::string attributes = Names() + " stroke='red'";
    if (!m_Width.empty()) attributes += " stroke-width='" + m_Width + "'";
    m_Width.clear();
    return attributes;
  }

  std::string m_Prolog, m_Body;
  std::ptrdiff_t m_nOpen = 0;
  std::string m_Last;  // what the last step wrote
  std::ptrdiff_t m_nLastOpened = 0;  // and the groups it opened, or closed
  std::string m_Id, m_Class, m_Width;
  std::string m_Declaration = "fill:red";
  std::size_t m_nCopies = 1;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckArtworkRead(CRecipe().Document(std::string(reinterpret_cast<const char*>(data), size)));
  return 0;
}

#include "picture/artwork_text.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <set>
#include <vector>

#include "hosts/text_path.h"
#include "picture/font_warning.h"

namespace {

// Above this size (in user units) the font's outlines come to numbers
// cairo's fixed point no longer holds.
constexpr double dMaxFontSize = 100000;

// The family list of font-family as Pango takes it: names unquoted, joined
// by commas; the default, as CSS leaves it to the reader, a serif face.
std::string PangoFamilies(const std::string& list) {
  std::string families, name;
  auto flush = [&] {
    const std::size_t first = name.find_first_not_of(" \t\r\n\"'");
    const std::size_t last = name.find_last_not_of(" \t\r\n\"'");
    if (first != std::string::npos) families += (families.empty() ? "" : ",") + name.substr(first, last + 1 - first);
    name.clear();
  };
  for (char c : list)
    if (c == ',') flush();
    else name += c;
  flush();
  return families.empty() ? "serif" : families;
}

PangoFontDescription* Description(const CArtworkFont& font) {
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, PangoFamilies(font.family).c_str());
  pango_font_description_set_weight(description, PangoWeight(font.weight));
  pango_font_description_set_style(description, font.bItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // A size of nothing is laid out at the least Pango takes, and its
  // outlines then left out.
  pango_font_description_set_absolute_size(description, std::max(1.0, font.size * PANGO_SCALE));
  return description;
}

// A character of a text: its run, and its bytes in the run's text.
struct CCharacter {
  std::size_t run;
  std::size_t at, size;
  const CArtworkGlyphPlace* place;
};

std::vector<CCharacter> Characters(const CArtworkText& text) {
  std::vector<CCharacter> characters;
  for (std::size_t r = 0; r < text.runs.size(); ++r) {
    const std::string& bytes = text.runs[r].text;
    std::size_t n = 0;
    for (std::size_t at = 0; at < bytes.size(); ++n) {
      std::size_t size = 1;
      while (at + size < bytes.size() && (static_cast<unsigned char>(bytes[at + size]) & 0xc0) == 0x80) ++size;
      characters.push_back({r, at, size, &text.runs[r].places[n]});
      at += size;
    }
  }
  return characters;
}

bool StartsChunk(const std::vector<CCharacter>& characters, std::size_t i) {
  return i == 0 || !std::isnan(characters[i].place->x) || !std::isnan(characters[i].place->y);
}

// One text laid out, the outlines of each run kept apart.
class CTextOutlines {
public:
  CTextOutlines(const CArtworkText& text, CTextLayout& layout)
      : m_Text(text), m_Layout(layout), m_Characters(Characters(text)), m_Outlines(text.runs.size()) {}

  // False when the deadline passed first.
  bool LayOut(const CRunDeadline* deadline) {
    for (std::size_t first = 0; first < m_Characters.size();) {
      if (deadline && deadline->Passed()) return false;
      std::size_t end = first + 1;
      while (end < m_Characters.size() && !StartsChunk(m_Characters, end)) ++end;
      Chunk(first, end);
      first = end;
    }
    return true;
  }

  std::vector<std::vector<HOSTPATH>>& Outlines() { return m_Outlines; }
  int UnknownGlyphs() const { return m_nUnknown; }

private:
  // The characters [first, end) as one line: each glyph at the pen Pango
  // gives it, moved on by the shifts of the characters before its own (dx,
  // letter and word spacing) and across by their dy; the whole anchored.
  void Chunk(std::size_t first, std::size_t end) {
    PangoLayout* layout = m_Layout.Layout();
    std::string line;
    std::vector<std::size_t> byteOwner;  // the character each byte of the line belongs to
    PangoAttrList* attributes = pango_attr_list_new();
    for (std::size_t i = first; i < end; ++i) {
      const CCharacter& c = m_Characters[i];
      const std::size_t start = line.size();
      line.append(m_Text.runs[c.run].text, c.at, c.size);
      byteOwner.insert(byteOwner.end(), c.size, i);
      if (i + 1 == end || m_Characters[i + 1].run != c.run) {
        std::size_t runStart = start;
        while (runStart > 0 && m_Characters[byteOwner[runStart - 1]].run == c.run) --runStart;
        PangoFontDescription* description = Description(m_Text.runs[c.run].font);
        PangoAttribute* font = pango_attr_font_desc_new(description);
        pango_font_description_free(description);
        font->start_index = unsigned(runStart);
        font->end_index = unsigned(line.size());
        pango_attr_list_insert(attributes, font);
      }
    }
    pango_layout_set_text(layout, line.c_str(), int(line.size()));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    m_nUnknown += pango_layout_get_unknown_glyphs_count(layout);

    // The shift along the line before each character, and after the last.
    std::vector<double> along(end - first + 1, 0), across(end - first, 0);
    double x = 0, y = 0;
    for (std::size_t i = first; i < end; ++i) {
      const CCharacter& c = m_Characters[i];
      const CArtworkFont& font = m_Text.runs[c.run].font;
      x += c.place->dx;
      y += c.place->dy;
      along[i - first] = x;
      across[i - first] = y;
      x += font.letterSpacing;
      if (c.size == 1 && m_Text.runs[c.run].text[c.at] == ' ') x += font.wordSpacing;
    }
    // Letter spacing goes between characters, not after the line's last.
    along.back() = x - m_Text.runs[m_Characters[end - 1].run].font.letterSpacing;
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    const double advance = double(logical.width) / PANGO_SCALE + along.back();
    const CCharacter& head = m_Characters[first];
    const double startX = std::isnan(head.place->x) ? m_X : head.place->x;
    const double startY = std::isnan(head.place->y) ? m_Y : head.place->y;
    const ETextAnchor anchor = m_Text.runs[head.run].anchor;
    const double left = startX - (anchor == ETextAnchor::middle ? advance / 2 : anchor == ETextAnchor::end ? advance : 0);

    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    PangoGlyphString* one = pango_glyph_string_new();
    pango_glyph_string_set_size(one, 1);
    do {
      PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
      if (!run) continue;
      PangoRectangle extents;
      pango_layout_iter_get_run_extents(iter, nullptr, &extents);
      double pen = double(extents.x) / PANGO_SCALE;
      for (int g = 0; g < run->glyphs->num_glyphs; ++g) {
        const PangoGlyphInfo& glyph = run->glyphs->glyphs[g];
        const std::size_t byte = std::size_t(run->item->offset + run->glyphs->log_clusters[g]);
        const std::size_t i = byteOwner[std::min(byte, byteOwner.size() - 1)];
        const CArtworkTextRun& owner = m_Text.runs[m_Characters[i].run];
        const double gx = left + pen + double(glyph.geometry.x_offset) / PANGO_SCALE + along[i - first];
        const double gy = startY + double(glyph.geometry.y_offset) / PANGO_SCALE + across[i - first];
        pen += double(glyph.geometry.width) / PANGO_SCALE;
        if (glyph.glyph == PANGO_GLYPH_EMPTY || !(owner.font.size > 0)) continue;
        one->glyphs[0] = glyph;
        one->glyphs[0].geometry.x_offset = one->glyphs[0].geometry.y_offset = 0;
        one->log_clusters[0] = 0;
        // Drawn at the origin (without a current point, where a move
        // would stay behind for a glyph of no outline) and moved after:
        // cairo's fixed point holds only a few million units.
        pango_cairo_glyph_string_path(m_Layout.Cairo(), run->item->analysis.font, one);
        std::vector<HOSTPATH> outline = m_Layout.TakePath([&](double& px, double& py) {
          const double* m = m_Text.matrix;
          const double x = px + gx, y = py + gy;
          px = m[0] * x + m[2] * y + m[4];
          py = m[1] * x + m[3] * y + m[5];
        });
        std::vector<HOSTPATH>& into = m_Outlines[m_Characters[i].run];
        into.insert(into.end(), outline.begin(), outline.end());
      }
    } while (pango_layout_iter_next_run(iter));
    pango_glyph_string_free(one);
    pango_layout_iter_free(iter);

    m_X = left + advance;
    m_Y = startY + across.back();
  }

  const CArtworkText& m_Text;
  CTextLayout& m_Layout;
  const std::vector<CCharacter> m_Characters;
  std::vector<std::vector<HOSTPATH>> m_Outlines;
  double m_X = 0, m_Y = 0;  // the current text position
  int m_nUnknown = 0;
};

// The text as a name for messages: its id, or its first characters.
std::string TextName(const CArtworkText& text) {
  for (const CArtworkTextRun& run : text.runs)
    if (!run.id.empty()) return "the text \"" + run.id.substr(0, 60) + "\"";
  std::string start;
  for (const CArtworkTextRun& run : text.runs) start += run.text;
  if (start.size() > 30) {
    std::size_t cut = 30;
    while (cut > 0 && (static_cast<unsigned char>(start[cut]) & 0xc0) == 0x80) --cut;
    start = start.substr(0, cut) + "...";
  }
  return "the text '" + start + "'";
}

bool Finite(const std::vector<HOSTPATH>& path) {
  for (const HOSTPATH& e : path)
    if (!std::isfinite(e.x) || !std::isfinite(e.y)) return false;
  return true;
}

}  // namespace

bool LayOutArtworkText(CArtwork& artwork, const CRunDeadline* deadline, std::string& error) {
  error.clear();
  if (artwork.texts.empty()) return true;
  std::size_t elements = 0;
  for (const CArtworkShape& shape : artwork.shapes) elements += shape.path.size();
  std::vector<CArtworkShape> shapes;
  std::set<std::string> families;
  std::vector<std::string> warnings;
  std::size_t next = 0;
  {
    CTextLayoutLock lock;
    CTextLayout layout(lock);
    for (const CArtworkText& text : artwork.texts) {
      for (; next < text.at && next < artwork.shapes.size(); ++next) shapes.push_back(std::move(artwork.shapes[next]));
      bool bSized = true;
      for (const CArtworkTextRun& run : text.runs) {
        bSized = bSized && std::isfinite(run.font.size) && run.font.size <= dMaxFontSize;
        families.insert(PangoFamilies(run.font.family));
      }
      if (!bSized) {
        warnings.push_back(TextName(text) + " has a font size past " + std::to_string(int(dMaxFontSize)) +
                           ", the most that is laid out, and was left out");
        continue;
      }
      CTextOutlines laidOut(text, layout);
      if (!laidOut.LayOut(deadline)) return false;
      if (const int unknown = laidOut.UnknownGlyphs())
        warnings.push_back(TextName(text) + ": " + *MissingGlyphWarning(unknown));
      bool bOutlines = false, bFinite = true;
      for (const std::vector<HOSTPATH>& outline : laidOut.Outlines()) {
        bOutlines = bOutlines || !outline.empty();
        bFinite = bFinite && Finite(outline);
      }
      if (!bFinite) {
        warnings.push_back(TextName(text) + " lies too far out to place and was left out");
        continue;
      }
      bool bVisible = false;
      for (std::size_t r = 0; r < text.runs.size(); ++r) {
        const CArtworkTextRun& run = text.runs[r];
        std::vector<HOSTPATH>& outline = laidOut.Outlines()[r];
        bVisible = bVisible || (run.font.size > 0 && run.text.find_first_not_of(' ') != std::string::npos);
        if (outline.empty() || (!run.style.fill.bPaint && !run.style.stroke.bPaint)) continue;
        if ((elements += outline.size()) > nMaxArtworkPathElements) {
          error = "the shapes and the outlines of their text have more than " +
                  std::to_string(nMaxArtworkPathElements) + " path elements, the most the reader takes";
          return false;
        }
        CArtworkShape shape;
        shape.id = run.id;
        shape.element = run.element;
        shape.style = run.style;
        shape.path = std::move(outline);
        shapes.push_back(std::move(shape));
      }
      if (!bOutlines && bVisible)
        warnings.push_back(TextName(text) + " has no outlines in the installed fonts and is not drawn");
    }
  }
  for (; next < artwork.shapes.size(); ++next) shapes.push_back(std::move(artwork.shapes[next]));
  artwork.shapes = std::move(shapes);
  artwork.texts.clear();
  for (const std::string& family : families)
    // The comma ends the list, so that no word of a family's name is read
    // as a style or a size.
    if (const std::optional<std::string> warning = FontWarning(family + ",")) warnings.push_back(*warning);
  artwork.warnings.insert(artwork.warnings.end(), warnings.begin(), warnings.end());
  return true;
}

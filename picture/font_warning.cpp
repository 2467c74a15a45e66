/*
 * Turns what fontconfig and Pango know of the fonts into optional warning sentences, and lists the
 * families. FontWarning asks fontconfig whether the first family of a description is installed,
 * and only if it is not has Pango load a font, to name the substitute. Whatever uses the shared
 * font map does so while its function holds a CTextLayoutLock. NoSizeWarning only reads the font
 * size and leaves the judgement to NoAreaWarning.
 */
#include "picture/font_warning.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "hosts/text_path.h"
#include "picture/decision.h"

namespace {

// Names that fontconfig maps to whatever the system prefers: asking for one
// is not asking for a particular family.
const char* const aGenericFamilies[] = {"sans", "sans-serif", "serif", "monospace", "mono",
                                        "system-ui", "cursive", "fantasy", "emoji", "math"};

// A family is installed under each of its names, "文泉驿微米黑" as well as
// "WenQuanYi Micro Hei", where Pango lists it under its first alone.
bool IsInstalled(const std::string& family) {
  // Generic names are answered before fontconfig is asked, since a list of installed fonts need
  // not hold a family called "sans".
  for (const char* generic : aGenericFamilies)
    if (strcasecmp(family.c_str(), generic) == 0) return true;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  // FcFontList returns only fonts that match the pattern, where a font match would offer the
  // nearest substitute, so an empty list means the family is absent. The null configuration is the
  // current one.
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  const bool bFound = fonts && fonts->nfont > 0;
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return bFound;
}

// The family the font map draws the description with.
std::string DrawnFamily(PangoFontMap* map, const PangoFontDescription* description) {
  // Loading gives the closest font the map has, and describing that font tells which family was
  // really chosen. The result is empty when no font loads.
  PangoContext* context = pango_font_map_create_context(map);
  PangoFont* font = pango_font_map_load_font(map, context, description);
  std::string family;
  if (font) {
    PangoFontDescription* drawn = pango_font_describe(font);
    // The name belongs to the description, so it is copied before the description is freed.
    if (const char* name = pango_font_description_get_family(drawn)) family = name;
    pango_font_description_free(drawn);
    g_object_unref(font);
  }
  g_object_unref(context);
  return family;
}

}  // namespace

std::optional<std::string> FontWarning(const std::string& description) {
  CTextLayoutLock lock;
  PangoFontDescription* font = pango_font_description_from_string(description.c_str());
  // Null when the description names no family, as "12" does; no warning is made then. The string
  // belongs to font, which is freed only at the end.
  const char* families = pango_font_description_get_family(font);
  std::optional<std::string> warning;
  if (families) {
    // Of a list of families the first is the one asked for.
    std::string asked = families;
    // "Foo,Bar 12" asks for "Foo". Without a comma find returns npos and substr keeps the whole
    // name.
    asked = asked.substr(0, asked.find(','));
    if (!asked.empty() && !IsInstalled(asked)) {
      // The whole description is passed, not just asked, so that a later family of the list can be
      // the one drawn.
      const std::string drawn = DrawnFamily(lock.FontMap(), font);
      warning = "the font family '" + asked + "' is not installed; the text is drawn in '" +
                (drawn.empty() ? "an unknown family" : drawn) + "' instead";
    }
  }
  pango_font_description_free(font);
  return warning;
}

// Both the noun and the verbs follow the count: 1 gives "1 character of the text has no glyph" and
// "is drawn as a box", 2 gives "characters", "have" and "are drawn as boxes".
std::optional<std::string> MissingGlyphWarning(int n) {
  if (n == 0) return std::nullopt;
  return std::to_string(n) + (n == 1 ? " character of the text has" : " characters of the text have") +
         " no glyph in the installed fonts and " + (n == 1 ? "is drawn as a box" : "are drawn as boxes");
}

std::optional<std::string> NoSizeWarning(const std::vector<HOSTPATH>& outlines, const std::string& description) {
  PangoFontDescription* font = pango_font_description_from_string(description.c_str());
  // Pango holds sizes as whole numbers of 1/PANGO_SCALE, 1024 to the unit, so 12 is stored as
  // 12288 and comes back as 12. bAbsolute tells device units from points.
  const double size = double(pango_font_description_get_size(font)) / PANGO_SCALE;
  const bool bAbsolute = pango_font_description_get_size_is_absolute(font);
  pango_font_description_free(font);
  return NoAreaWarning(outlines, size, bAbsolute);
}

std::vector<std::string> FontFamilies() {
  CTextLayoutLock lock;
  PangoFontFamily** families = nullptr;
  int n = 0;
  pango_font_map_list_families(lock.FontMap(), &families, &n);
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back(pango_font_family_get_name(families[i]));
  // Only the array is the caller's to free; the families in it belong to the font map.
  g_free(families);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  });
  return names;
}

std::string FontListText() {
  std::string text;
  for (const std::string& name : FontFamilies()) text += name + "\n";
  return text;
}

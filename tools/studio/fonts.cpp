/*
 * Lists the families of Pango's default cairo font map, holding the text layout lock throughout.
 */
#include "tools/studio/fonts.h"

#include <pango/pangocairo.h>

#include <algorithm>

#include "hosts/text_path.h"

std::vector<std::string> FontFamilies() {
  const CTextLayoutLock lock;
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_font_map_list_families(pango_cairo_font_map_get_default(), &families, &count);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(pango_font_family_get_name(families[i]));
  // Only the array is the caller's; the families belong to the font map.
  g_free(families);
  std::sort(names.begin(), names.end());
  return names;
}

# The rendering host: the HOST record on a cairo context, text outlines from
# Pango (fontconfig telling the families installed under every name they
# have), and the path subdivision the preview tool offers. Native tree only.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET cairo pangocairo pangoft2 fontconfig)

add_library(cairo_host STATIC cairo_host.cpp background.cpp band_join.cpp page_clip.cpp strip_run.cpp strip_paint.cpp text_path.cpp
  subdivide.cpp stroke_extents.cpp)
pathtest_options(cairo_host)
# The operand stack and the text of a call in a trace are those of every host.
target_link_libraries(cairo_host PUBLIC PkgConfig::PANGOCAIRO host_parts)

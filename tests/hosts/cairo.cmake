pathtest_add_test(cairo_host_test cairo_host_test.cpp cairo_render_test.cpp page_clip_test.cpp strip_run_test.cpp
  stroke_extents_test.cpp subdivide_test.cpp text_path_test.cpp)
target_link_libraries(cairo_host_test PRIVATE cairo_host)

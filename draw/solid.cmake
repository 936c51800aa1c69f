target_sources(dorna_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/solid_renderers.cpp)

target_sources(dorna_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/side_faces.cpp
  ${CMAKE_CURRENT_LIST_DIR}/solid_renderers.cpp)

add_program_suite(pertgen_test PROGRAMS pertgen SOURCES ${CMAKE_CURRENT_LIST_DIR}/pertgen_test.cpp)
add_unit_suite(pertgen_unit_test
  ${CMAKE_CURRENT_LIST_DIR}/pertgen_columns_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pertgen_range_test.cpp
)
target_link_libraries(pertgen_unit_test PRIVATE pertgen_lib)

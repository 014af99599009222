add_program_suite(oscgen_test PROGRAMS oscgen SOURCES ${CMAKE_CURRENT_LIST_DIR}/oscgen_test.cpp)
add_unit_suite(oscgen_unit_test ${CMAKE_CURRENT_LIST_DIR}/oscgen_unit_test.cpp)
target_link_libraries(oscgen_unit_test PRIVATE oscgen_lib)

add_program_suite(oscderiv_test PROGRAMS oscderiv SOURCES ${CMAKE_CURRENT_LIST_DIR}/oscderiv_test.cpp)
add_unit_suite(oscderiv_unit_test ${CMAKE_CURRENT_LIST_DIR}/oscderiv_unit_test.cpp)
target_link_libraries(oscderiv_unit_test PRIVATE oscderiv_lib)

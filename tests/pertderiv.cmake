add_program_suite(pertderiv_test PROGRAMS pertderiv SOURCES ${CMAKE_CURRENT_LIST_DIR}/pertderiv_test.cpp)

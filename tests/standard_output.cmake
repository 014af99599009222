add_program_suite(standard_output_test PROGRAMS pertgen pertcollect pertderiv oscgen oscderiv
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/standard_output_test.cpp)

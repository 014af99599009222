add_program_suite(open_files_test PROGRAMS pertgen pertcollect pertderiv oscgen oscderiv
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/open_files_test.cpp)

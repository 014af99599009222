add_program_suite(pertcollect_test PROGRAMS pertcollect SOURCES ${CMAKE_CURRENT_LIST_DIR}/pertcollect_test.cpp)

add_program_suite(shared_table_test PROGRAMS pertcollect SOURCES ${CMAKE_CURRENT_LIST_DIR}/shared_table_test.cpp)

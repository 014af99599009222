# Every float bit pattern through the number readers: a long run, outside
# the test suites (run build/release/tests/float_sweep by hand).
add_executable(float_sweep ${CMAKE_CURRENT_LIST_DIR}/float_sweep.cpp)
target_link_libraries(float_sweep PRIVATE common)

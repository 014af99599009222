# The benchmark of the readers at a tiny size: the generated analysis output
# files are read with status 0, repeated runs write the same output, and the
# sizes agree (one run block; one period at 5 rad/s).  It needs GNU time.
find_program(GNU_TIME time PATHS /usr/bin NO_DEFAULT_PATH)
if(GNU_TIME AND TARGET talvo_output AND TARGET pertcollect AND TARGET oscderiv)
  add_test(NAME bench_smoke
           COMMAND bash ${PROJECT_SOURCE_DIR}/bench/run.sh --smoke --bin ${PROJECT_BINARY_DIR}
                   --data ${CMAKE_CURRENT_BINARY_DIR}/bench_smoke)
endif()

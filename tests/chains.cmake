# Whole studies on data with a known answer: the five programs with a
# stand-in for the analysis code (test-only, never installed) between them.
set(standin_dir ${CMAKE_CURRENT_LIST_DIR}/talvo_standin)

add_library(talvo_model STATIC ${standin_dir}/linear_model.cpp)
target_include_directories(talvo_model PUBLIC ${standin_dir})

add_executable(talvo_standin
  ${standin_dir}/main.cpp
  ${standin_dir}/rc_input.cpp
  ${standin_dir}/output_lines.cpp
  ${standin_dir}/perturbation_run.cpp
  ${standin_dir}/oscillation_run.cpp
)
target_link_libraries(talvo_standin PRIVATE talvo_model common)

add_program_suite(chains_test
  PROGRAMS pertgen pertcollect pertderiv oscgen oscderiv talvo_standin
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/chains_known_answers_test.cpp
)
target_link_libraries(chains_test PRIVATE talvo_model)
target_compile_definitions(chains_test PRIVATE EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples")

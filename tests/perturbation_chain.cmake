add_program_suite(perturbation_chain_test PROGRAMS pertgen pertcollect pertderiv
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/perturbation_chain_test.cpp)

add_unit_suite(common_test
  ${CMAKE_CURRENT_LIST_DIR}/field_output_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/number_input_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_layer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tables_test.cpp
)

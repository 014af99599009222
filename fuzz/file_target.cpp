/*
 * Silences output and enters a fresh work directory once per process; each input is then written
 * to a file for run_on_file.
 */
#include "file_target.hpp"

#include <cstddef>
#include <cstdint>

#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::silence_output();
  fuzz_support::enter_work_directory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::run_on_file(fuzz_support::input_as_file(data, size));
  return 0;
}

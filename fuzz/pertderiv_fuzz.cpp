// `pertderiv` on an arbitrary results table.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.hpp"
#include "pertderiv.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::silence_output();
  fuzz_support::enter_work_directory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = fuzz_support::input_as_file(data, size);
  ::setenv("FORT99", path.c_str(), 1);
  fuzz_support::check_status(run_pertderiv({}));
  return 0;
}

// `pertgen` on an arbitrary baseline RC input file, for a velocity and a rate.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.hpp"
#include "pertgen.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::silence_output();
  fuzz_support::enter_work_directory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = fuzz_support::input_as_file(data, size);
  fuzz_support::check_status(run_pertgen({"3", path}));
  fuzz_support::check_status(run_pertgen({"5", path, "rate"}));
  return 0;
}

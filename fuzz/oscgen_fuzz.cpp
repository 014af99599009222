// `oscgen` on an arbitrary baseline RC input file; the rotor input file it names
// most often is rotor.inp beside it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.hpp"
#include "oscgen.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::silence_output();
  fuzz_support::enter_work_directory();
  fuzz_support::write_file("rotor.inp", "rotor input file\nNBLADE\n 4 27.0\n");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = fuzz_support::input_as_file(data, size);
  fuzz_support::check_status(run_oscgen({path}));
  return 0;
}

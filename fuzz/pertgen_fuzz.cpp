// `pertgen` on an arbitrary baseline RC input file, for a velocity and a rate.
#include "file_target.hpp"
#include "fuzz_support.hpp"
#include "pertgen.hpp"

void fuzz_support::run_on_file(const std::string& path) {
  check_status(run_pertgen({"3", path}));
  check_status(run_pertgen({"5", path, "rate"}));
}

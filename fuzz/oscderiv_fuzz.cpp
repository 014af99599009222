// `oscderiv` on an arbitrary analysis output file of an oscillation run.
#include <cstdlib>

#include "file_target.hpp"
#include "fuzz_support.hpp"
#include "oscderiv.hpp"

void fuzz_support::run_on_file(const std::string& path) {
  ::setenv("FORT99", path.c_str(), 1);
  ::setenv("FORT98", "history", 1);
  check_status(run_oscderiv({}));
}

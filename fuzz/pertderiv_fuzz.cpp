// `pertderiv` on an arbitrary results table.
#include <cstdlib>

#include "file_target.hpp"
#include "fuzz_support.hpp"
#include "pertderiv.hpp"

void fuzz_support::run_on_file(const std::string& path) {
  ::setenv("FORT99", path.c_str(), 1);
  check_status(run_pertderiv({}));
}

// `pertcollect` on an arbitrary analysis output file, appending to a results
// table that already holds a run block.  The table keeps its earlier bytes
// whatever happens, and gains nothing when the collection fails.
#include <cstdlib>
#include <string>
#include <string_view>

#include "file_target.hpp"
#include "fuzz_support.hpp"
#include "pertcollect.hpp"

namespace {

constexpr std::string_view kEarlierBlock =
    "   Pitch   -Yaw       U       V       W       p       q       r\n"
    "        0.00        0.00       60.00        0.00        2.00        0.00        0.00        0.00"
    "        1.00        2.00        3.00        4.00        5.00        6.00      All\n";

}  // namespace

void fuzz_support::run_on_file(const std::string& path) {
  ::setenv("FORT99", path.c_str(), 1);
  write_file("results", kEarlierBlock);
  const int status = run_pertcollect({"job", "results"});
  check_status(status);
  const std::string table = read_file("results");
  if (!table.starts_with(kEarlierBlock)) std::abort();
  if (status != 0 && table.size() != kEarlierBlock.size()) std::abort();
}

// `oscgen` on an arbitrary baseline RC input file; the rotor input file it names
// most often is rotor.inp beside it.
#include "file_target.hpp"
#include "fuzz_support.hpp"
#include "oscgen.hpp"

void fuzz_support::run_on_file(const std::string& path) {
  static const bool rotor_file_written =
      (write_file("rotor.inp", "rotor input file\nNBLADE\n 4 27.0\n"), true);
  (void)rotor_file_written;
  check_status(run_oscgen({path}));
}

// The command line of pertgen: selector, baseline RC input file, job name
// and the optional range entries.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "program.hpp"

namespace pertgen {

struct CommandLine {
  std::int32_t itype = 0;    // 1 U, 2 V, 3 W, 4 p, 5 q, 6 r
  std::string rc_file_name;  // completed with ".inp", without trailing blanks
  std::string job_prefix;    // the job name without trailing blanks
  // Entries 4, 5 and 6: first, last and step, when given.
  std::optional<std::array<std::string_view, 3>> range_entries;
};

// Reads the entries; a command line that cannot be used is refused with a
// message line and the normal stop.
CommandLine read_command_line(const rotor::Arguments& arguments);

}  // namespace pertgen

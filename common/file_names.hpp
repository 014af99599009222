// How a name becomes the file that a unit opens.
#pragma once

#include <string>
#include <string_view>

namespace rotor {

struct FileName {
  std::string path;       // what is opened
  std::string full_path;  // what failure reports name
};

// The name of unit n's default file: the value of FORT<n> when it is set
// (possibly blank), else fort.<n>.
std::string default_unit_name(int unit);

// Turns a name as a program holds it into the file to open.  Leading and
// trailing blanks are dropped; a blank name is asked for on standard output
// and read from standard input; "~/" stands for the home directory.
FileName resolve_file_name(int unit, std::string_view name);

}  // namespace rotor

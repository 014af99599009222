// The command-line name of oscgen's baseline RC input file, the scan of that
// file and the rotor speed from the rotor input file it names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace oscgen {

struct OscillationBaseline {
  std::string infile;           // the baseline RC input file name, completed with ".inp"
  std::string base_name;        // infile without ".inp": the prefix of every generated name
  std::int64_t nrotor = 0;      // number of rotors, made non-negative
  std::int32_t iunits = 0;      // units flag
  float u = 0, v = 0, w = 0;    // flight velocity
  std::int64_t npsi = 0;        // time steps per rotor revolution, made non-negative
  float rotor_speed = 0;        // rad/s
};

// Completes the name and reads the baseline RC input file and its rotor input
// file.  A name that does not fit, a missing block and a non-zero attitude
// with SFRAME 2 are refused with message lines and the normal stop.
OscillationBaseline read_baseline(std::string_view argument);

}  // namespace oscgen

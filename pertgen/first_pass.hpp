// The first pass over the baseline RC input file: the units flag, the frame
// selector and the relative wind.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace pertgen {

using Vector = std::array<float, 3>;

struct Baseline {
  std::int32_t iunits = 0;  // the second value of the NROTOR value line, 0 without one
  std::int32_t sframe = 0;  // the frame selector
  Vector wind{};            // the relative wind after the frame rule
};

// Reads the baseline RC input file once.  A non-zero attitude with SFRAME 2
// is refused with the four attitude lines and the normal stop.
Baseline scan_baseline(std::string_view rc_file_name);

}  // namespace pertgen

// Rules of the RC input file shared by the two generators.
#pragma once

#include <string_view>

#include "text.hpp"

namespace rotor {

// A keyword line: the keyword in upper case from column 1; only the
// keyword's own columns are compared, so a longer word matches too.
inline bool is_keyword_line(std::string_view line, std::string_view keyword) {
  return has_text_at(line, 1, keyword);
}

// The smallest velocity change: one foot in metres with metric units
// (IUNITS 1), else 1.
float smallest_velocity_change(int iunits);

// Whether the attitude angles are all zero, as (YAW*YAW + PITCH*PITCH) +
// ROLL*ROLL formed in single precision.
bool attitude_is_zero(float yaw, float pitch, float roll);

// The four message lines refusing a non-zero attitude with SFRAME 2,
// followed by the normal stop.
[[noreturn]] void refuse_attitude();

}  // namespace rotor

// The form of a number in text, shared by the value list and the
// fixed-column fields: an optional sign, digits with at most one decimal
// point, and an optional exponent made of E, D or Q (either case) and an
// optionally signed whole number, or of a sign and a whole number alone.
// The words NaN, Inf and Infinity (either case, optional sign) stand for
// the not-a-number and infinite values.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rotor {

struct NumberText {
  bool negative = false;
  bool not_a_number = false;
  bool infinite = false;
  bool has_point = false;
  bool has_exponent = false;
  std::string_view whole_digits;     // before the point
  std::string_view fraction_digits;  // after the point
  std::int64_t exponent = 0;         // saturated far beyond any float's range
};

// Reads `text` (no blanks in it) as a number; nothing when it is not one.
std::optional<NumberText> scan_number(std::string_view text);

enum class Conversion { kOk, kOutOfRange };

// The value of a scanned number rounded once to the nearest float.  Without
// a point, the last `implied_decimals` digits are decimals.
Conversion to_float(const NumberText& number, int implied_decimals, float& value);

// The value as a 32-bit integer: a whole number as it stands, any other
// value truncated toward zero.
Conversion to_int32(const NumberText& number, std::int32_t& value);

}  // namespace rotor

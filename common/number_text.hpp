// The form of a number in text, shared by the value list and the
// fixed-column fields: an optional sign, digits with at most one decimal
// point, and an optional exponent made of E, D or Q (either case) and an
// optionally signed whole number, or of a sign and a whole number alone.
// The words NaN, Inf and Infinity (either case, optional sign) stand for
// the not-a-number and infinite values.  The two readers differ only on an
// exponent letter with no digits after it.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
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

// What an exponent letter with no digits after it ('5e', '1.3D+') means: an
// exponent of 0 in a fixed-column field; in a value list the text is no
// number.
enum class BareExponent { kZero, kNoNumber };

// Reads `text` (no blanks in it) as a number; nothing when it is not one.
std::optional<NumberText> scan_number(std::string_view text, BareExponent bare_exponent);

enum class Conversion { kOk, kOutOfRange };

// The value of a scanned number rounded once to the nearest float.  Without
// a point, the last `implied_decimals` digits are decimals.
Conversion to_float(const NumberText& number, int implied_decimals, float& value);

// The value as a 32-bit integer: a whole number as it stands, any other
// value truncated toward zero from its exact decimal value, never from a
// rounded float ('0.99999999' is 0).
Conversion to_int32(const NumberText& number, std::int32_t& value);

// The common plain forms, read straight from the start of [first, last)
// without scanning them into a NumberText first; each gives exactly what the
// general form gives.  Both return the position after the number, or nullptr
// when the text does not start with such a number or when the general form
// must decide (a value that leaves the range of its type).

// An optional sign, digits and at most one point; with a point when
// `point_required`.
inline const char* plain_float(const char* first, const char* last, bool point_required, float& value) {
  const bool negative = first != last && *first == '-';
  const char* const digits = (first != last && (*first == '-' || *first == '+')) ? first + 1 : first;
  // from_chars also takes the words NaN and Inf, which are no plain number.
  if (digits == last || !((*digits >= '0' && *digits <= '9') || *digits == '.')) return nullptr;
  float magnitude = 0.0f;
  const auto parsed = std::from_chars(digits, last, magnitude, std::chars_format::fixed);
  if (parsed.ec != std::errc() || std::isinf(magnitude)) return nullptr;
  if (point_required && std::find(digits, parsed.ptr, '.') == parsed.ptr) return nullptr;
  value = negative ? -magnitude : magnitude;
  return parsed.ptr;
}

// An optional sign and digits.
const char* plain_int32(const char* first, const char* last, std::int32_t& value);

}  // namespace rotor

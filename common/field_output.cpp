/*
 * Appends number fields, right-aligned to a given width, to a line being built. put_fixed formats
 * the magnitude with to_chars and adds the minus sign itself. When the text is too wide, it either
 * drops the leading zero or fills the field with asterisks; values that are not finite print as
 * words.
 */
#include "field_output.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

namespace rotor {

namespace {

void put_right_aligned(std::string& line, std::string_view text, int width) {
  const auto w = static_cast<std::size_t>(width);
  // Text wider than the field becomes that many asterisks; for example, 12345 in width 4 gives
  // "****".
  if (text.size() > w) {
    line.append(w, '*');
    return;
  }
  line.append(w - text.size(), ' ');
  line.append(text);
}

void put_not_finite(std::string& line, float value, int width) {
  if (std::isnan(value)) {
    put_right_aligned(line, "NaN", width);
    return;
  }
  const bool negative = value < 0;
  const std::string_view word = negative ? "-Infinity" : "Infinity";
  // "-Infinity" needs 9 columns, so in width 8 the short "-Inf" is used; if even that does not
  // fit, the field is asterisks.
  put_right_aligned(line, static_cast<int>(word.size()) <= width ? word : (negative ? "-Inf" : "Inf"), width);
}

}  // namespace

void put_fixed(std::string& line, float value, int width, int decimals) {
  if (!std::isfinite(value)) {
    put_not_finite(line, value, width);
    return;
  }
  // Room for a minus sign, the 39 digits of the largest float, the point and
  // the decimals.
  char text[96];
  char* const digits = text + 1;
  const auto written =
      std::to_chars(digits, text + sizeof text, std::fabs(value), std::chars_format::fixed, decimals);
  std::string_view shown(digits, static_cast<std::size_t>(written.ptr - digits));
  // to_chars writes no point when decimals is 0, so one is appended: 3.0 with d = 0 shows as "3.".
  if (decimals == 0) {
    *written.ptr = '.';
    shown = std::string_view(digits, shown.size() + 1);
  }
  // The sign goes in text[0], just before the digits, which is why the digits start at text + 1;
  // -0.0 does not compare below 0 and prints unsigned.
  if (value < 0) {
    text[0] = '-';
    shown = std::string_view(text, shown.size() + 1);
  }
  const auto w = static_cast<std::size_t>(width);
  if (shown.size() > w) {
    // The 0 before the point goes first when the field is short of room.
    const std::size_t zero = value < 0 ? 1 : 0;
    // Only a text exactly one column too wide is compacted: -0.25 in width 4 is "-0.25", with zero
    // = 1, and becomes "-.25".
    if (shown.size() - 1 == w && shown[zero] == '0' && shown[zero + 1] == '.') {
      std::string compact(shown.substr(0, zero));
      compact.append(shown.substr(zero + 1));
      put_right_aligned(line, compact, width);
      return;
    }
  }
  put_right_aligned(line, shown, width);
}

void put_integer(std::string& line, std::int64_t value, int width) {
  char text[24];
  const auto written = std::to_chars(text, text + sizeof text, value);
  put_right_aligned(line, std::string_view(text, static_cast<std::size_t>(written.ptr - text)), width);
}

std::string fixed(float value, int width, int decimals) {
  std::string line;
  put_fixed(line, value, width, decimals);
  return line;
}

std::string integer(std::int64_t value, int width) {
  std::string line;
  put_integer(line, value, width);
  return line;
}

}  // namespace rotor

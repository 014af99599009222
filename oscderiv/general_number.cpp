#include "general_number.hpp"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "field_output.hpp"

namespace rotor::oscderiv {

namespace {

constexpr int kWidth = 12;
constexpr int kDigits = 4;
constexpr int kFixedWidth = kWidth - 4;  // the fixed form leaves 4 blanks at the end

// The number of digits before the point of `magnitude` rounded to 4
// decimals (e), or nothing when it rounds to 0.  Below 1, e is minus the
// number of zeros after the point.
std::optional<int> digits_before_point(float magnitude) {
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::fixed, kDigits);
  const std::string_view rounded(text, static_cast<std::size_t>(written.ptr - text));
  const std::size_t point = rounded.find('.');
  if (rounded.substr(0, point) != "0") return static_cast<int>(point);
  const std::size_t first_digit = rounded.find_first_not_of('0', point + 1);
  if (first_digit == std::string_view::npos) return std::nullopt;
  return -static_cast<int>(first_digit - point - 1);
}

// -0.dddd E±xx, right-aligned: the value rounded to 4 significant digits.
void put_exponent_form(std::string& line, float value) {
  char text[32];
  const auto written =
      std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific, kDigits - 1);
  // `text` holds d.ddde±xx; 0.dddd carries an exponent one higher.
  const std::string_view scientific(text, static_cast<std::size_t>(written.ptr - text));
  const std::size_t e = scientific.find('e');
  int exponent = 0;
  std::from_chars(scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1), scientific.data() + scientific.size(),
                  exponent);
  ++exponent;
  char shown[16];
  std::size_t n = 0;
  if (value < 0) shown[n++] = '-';
  shown[n++] = '0';
  shown[n++] = '.';
  shown[n++] = scientific[0];
  for (std::size_t i = 2; i < e; ++i) shown[n++] = scientific[i];
  shown[n++] = 'E';
  shown[n++] = exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(exponent);
  shown[n++] = static_cast<char>('0' + magnitude / 10);
  shown[n++] = static_cast<char>('0' + magnitude % 10);
  line.append(static_cast<std::size_t>(kWidth) - n, ' ');
  line.append(shown, n);
}

}  // namespace

void put_general(std::string& line, float value) {
  if (!std::isfinite(value)) {
    put_fixed(line, value, kWidth, kDigits);
    return;
  }
  if (value == 0) {
    put_fixed(line, value, kFixedWidth, kDigits - 1);
    put_blanks(line, kWidth - kFixedWidth);
    return;
  }
  const std::optional<int> e = digits_before_point(std::fabs(value));
  if (e && *e >= 0 && *e <= kDigits) {
    put_fixed(line, value, kFixedWidth, kDigits - *e);
    put_blanks(line, kWidth - kFixedWidth);
    return;
  }
  put_exponent_form(line, value);
}

}  // namespace rotor::oscderiv

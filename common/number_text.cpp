#include "number_text.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace rotor {

namespace {

constexpr std::int64_t kExponentLimit = 1'000'000'000;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_word(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (lower(text[i]) != word[i]) return false;
  }
  return true;
}

bool is_exponent_letter(char c) {
  const char l = lower(c);
  return l == 'e' || l == 'd' || l == 'q';
}

// An optionally signed run of digits, saturated; nothing when malformed.
std::optional<std::int64_t> scan_exponent(std::string_view text, bool digits_required) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) {
    if (digits_required) return std::nullopt;
    return 0;
  }
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (!is_digit(text[i])) return std::nullopt;
    if (value < kExponentLimit) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

// The digits scratch buffer keeps its storage from one conversion to the next.
std::string& scratch() {
  thread_local std::string buffer;
  return buffer;
}

}  // namespace

std::optional<NumberText> scan_number(std::string_view text) {
  NumberText number;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number.negative = text[i++] == '-';
  const std::string_view rest = text.substr(i);
  if (equals_word(rest, "nan")) {
    number.not_a_number = true;
    return number;
  }
  if (equals_word(rest, "inf") || equals_word(rest, "infinity")) {
    number.infinite = true;
    return number;
  }
  const std::size_t whole_start = i;
  while (i < text.size() && is_digit(text[i])) ++i;
  number.whole_digits = text.substr(whole_start, i - whole_start);
  if (i < text.size() && text[i] == '.') {
    number.has_point = true;
    const std::size_t fraction_start = ++i;
    while (i < text.size() && is_digit(text[i])) ++i;
    number.fraction_digits = text.substr(fraction_start, i - fraction_start);
  }
  if (i == text.size()) return number;
  std::optional<std::int64_t> exponent;
  if (is_exponent_letter(text[i])) {
    exponent = scan_exponent(text.substr(i + 1), false);
  } else if (text[i] == '+' || text[i] == '-') {
    exponent = scan_exponent(text.substr(i), true);
  }
  if (!exponent || (number.whole_digits.empty() && number.fraction_digits.empty())) return std::nullopt;
  number.has_exponent = true;
  number.exponent = *exponent;
  return number;
}

Conversion to_float(const NumberText& number, int implied_decimals, float& value) {
  if (number.not_a_number) {
    value = std::numeric_limits<float>::quiet_NaN();
    return Conversion::kOk;
  }
  if (number.infinite) {
    value = number.negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    return Conversion::kOk;
  }
  const std::string_view whole = number.whole_digits;
  const std::string_view fraction = number.fraction_digits;
  std::int64_t exponent = number.exponent - static_cast<std::int64_t>(fraction.size());
  if (!number.has_point) exponent -= implied_decimals;

  std::string& digits = scratch();
  digits.clear();
  digits.append(whole).append(fraction);
  const std::size_t first_significant = digits.find_first_not_of('0');
  if (first_significant == std::string::npos) {
    value = number.negative ? -0.0f : 0.0f;
    return Conversion::kOk;
  }
  // Position of the leading digit relative to the decimal point decides
  // between overflow and underflow when the value leaves float's range.
  const std::int64_t leading_position =
      static_cast<std::int64_t>(digits.size() - first_significant) + exponent;
  digits.push_back('e');
  char exponent_text[24];
  const auto written = std::to_chars(exponent_text, exponent_text + sizeof exponent_text, exponent);
  digits.append(exponent_text, written.ptr);

  float magnitude = 0.0f;
  const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  if (parsed.ec == std::errc::result_out_of_range) {
    if (leading_position > 0) return Conversion::kOutOfRange;
    magnitude = 0.0f;
  } else if (std::isinf(magnitude)) {
    return Conversion::kOutOfRange;
  }
  value = number.negative ? -magnitude : magnitude;
  return Conversion::kOk;
}

Conversion to_int32(const NumberText& number, std::int32_t& value) {
  if (number.not_a_number || number.infinite) return Conversion::kOutOfRange;
  if (!number.has_point && !number.has_exponent) {
    std::string& digits = scratch();
    digits.clear();
    if (number.negative) digits.push_back('-');
    digits.append(number.whole_digits.empty() ? std::string_view("0") : number.whole_digits);
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return parsed.ec == std::errc() ? Conversion::kOk : Conversion::kOutOfRange;
  }
  float real = 0.0f;
  if (to_float(number, 0, real) != Conversion::kOk) return Conversion::kOutOfRange;
  const float truncated = std::trunc(real);
  if (!(truncated >= -2147483648.0f && truncated < 2147483648.0f)) return Conversion::kOutOfRange;
  value = static_cast<std::int32_t>(truncated);
  return Conversion::kOk;
}

}  // namespace rotor

#include "number_text.hpp"

#include <algorithm>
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
// No digits at all is an exponent of 0 unless digits are required.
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

std::string_view without_leading_zeros(std::string_view digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

// The significant digits followed by 'e' and the exponent, for from_chars.
// The usual lengths fit a buffer on the stack; only a number of enormously
// many digits takes one from the heap.
class ScaledDigits {
 public:
  ScaledDigits(std::string_view whole, std::string_view fraction, std::int64_t exponent) {
    const std::size_t size = whole.size() + fraction.size() + kExponentSpace;
    if (size > sizeof stack_) {
      heap_.resize(size);
      text_ = heap_.data();
    }
    char* end = std::copy(fraction.begin(), fraction.end(), std::copy(whole.begin(), whole.end(), text_));
    *end++ = 'e';
    end_ = std::to_chars(end, text_ + size, exponent).ptr;
  }
  ScaledDigits(const ScaledDigits&) = delete;
  ScaledDigits& operator=(const ScaledDigits&) = delete;

  std::from_chars_result parse(float& value) const { return std::from_chars(text_, end_, value); }

 private:
  static constexpr std::size_t kExponentSpace = 24;  // 'e' and any int64

  char stack_[128];
  std::string heap_;
  char* text_ = stack_;
  const char* end_ = stack_;
};

// Magnitudes of whole numbers saturate just past the largest one a 32-bit
// integer allows, so that no count of digits can overflow them.
constexpr std::int64_t kMagnitudeLimit = std::int64_t{1} << 31;

std::int64_t append_digits(std::int64_t magnitude, std::string_view digits) {
  for (char c : digits) {
    if (magnitude <= kMagnitudeLimit) magnitude = magnitude * 10 + (c - '0');
  }
  return magnitude;
}

// False beyond 32 bits.
bool signed_int32(bool negative, std::int64_t magnitude, std::int32_t& value) {
  if (magnitude > (negative ? kMagnitudeLimit : kMagnitudeLimit - 1)) return false;
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

// A whole number from its sign and digits (no digits is 0).
bool whole_to_int32(bool negative, std::string_view digits, std::int32_t& value) {
  return signed_int32(negative, append_digits(0, digits), value);
}

// The whole part of whole.fraction x 10^exponent: the digits that stand
// before the point once the exponent has moved it, then the zeros it moved
// past the last digit.
bool truncated_to_int32(const NumberText& number, std::int32_t& value) {
  const std::string_view whole = number.whole_digits;
  const std::string_view fraction = number.fraction_digits;
  const std::int64_t before_point = static_cast<std::int64_t>(whole.size()) + number.exponent;
  const auto digit_count = [](std::int64_t count, std::string_view digits) {
    return static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, static_cast<std::int64_t>(digits.size())));
  };
  std::int64_t magnitude = append_digits(0, whole.substr(0, digit_count(before_point, whole)));
  const std::int64_t in_fraction = before_point - static_cast<std::int64_t>(whole.size());
  magnitude = append_digits(magnitude, fraction.substr(0, digit_count(in_fraction, fraction)));
  // Zeros change nothing once the magnitude is 0 or saturated.
  for (std::int64_t zeros = in_fraction - static_cast<std::int64_t>(fraction.size());
       zeros > 0 && magnitude != 0 && magnitude <= kMagnitudeLimit; --zeros) {
    magnitude *= 10;
  }
  return signed_int32(number.negative, magnitude, value);
}

// The position after an optional sign at `first`, and whether it is a minus.
const char* after_sign(const char* first, const char* last, bool& negative) {
  negative = first != last && *first == '-';
  return (first != last && (*first == '-' || *first == '+')) ? first + 1 : first;
}

}  // namespace

std::optional<NumberText> scan_number(std::string_view text, BareExponent bare_exponent) {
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
    exponent = scan_exponent(text.substr(i + 1), bare_exponent == BareExponent::kNoNumber);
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
  std::int64_t exponent = number.exponent - static_cast<std::int64_t>(number.fraction_digits.size());
  if (!number.has_point) exponent -= implied_decimals;

  // Leading zeros add nothing to the value.
  const std::string_view whole = without_leading_zeros(number.whole_digits);
  const std::string_view fraction = whole.empty() ? without_leading_zeros(number.fraction_digits)
                                                  : number.fraction_digits;
  if (whole.empty() && fraction.empty()) {
    value = number.negative ? -0.0f : 0.0f;
    return Conversion::kOk;
  }
  // Position of the leading digit relative to the decimal point decides
  // between overflow and underflow when the value leaves float's range.
  const std::int64_t leading_position = static_cast<std::int64_t>(whole.size() + fraction.size()) + exponent;

  float magnitude = 0.0f;
  const auto parsed = ScaledDigits(whole, fraction, exponent).parse(magnitude);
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
  return truncated_to_int32(number, value) ? Conversion::kOk : Conversion::kOutOfRange;
}

const char* plain_int32(const char* first, const char* last, std::int32_t& value) {
  bool negative = false;
  const char* const digits = after_sign(first, last, negative);
  const char* const end = std::find_if_not(digits, last, is_digit);
  if (end == digits || !whole_to_int32(negative, std::string_view(digits, end), value)) return nullptr;
  return end;
}

}  // namespace rotor

#include "field_input.hpp"

#include <utility>

#include "input_file.hpp"
#include "number_text.hpp"

namespace rotor {

FieldReader::FieldReader(std::string_view line, FileWhere where) : line_(line), where_(std::move(where)) {}

FieldReader::FieldReader(std::string_view line, const InputFile& file) : line_(line), file_(&file) {}

FieldReader& FieldReader::skip(std::size_t columns) {
  position_ += columns;
  return *this;
}

std::size_t FieldReader::take_field(std::size_t width, char (&digits)[64]) {
  std::size_t length = 0;
  const std::size_t end = position_ + width;
  bool comma = false;
  std::size_t i = position_;
  for (; i < end && i < line_.size(); ++i) {
    const char c = line_[i];
    if (c == ',') {
      comma = true;
      break;
    }
    if (c == ' ') continue;
    if (length == sizeof digits) conversion_error();
    digits[length++] = c;
  }
  position_ = comma ? i + 1 : end;
  return length;
}

void FieldReader::conversion_error() const {
  if (file_ != nullptr) file_->fail(kStatusConversion, kWordsConversion);
  throw FileError(kStatusConversion, kWordsConversion, where_);
}

std::int32_t FieldReader::integer(std::size_t width) {
  char digits[64];
  const std::size_t length = take_field(width, digits);
  std::size_t i = 0;
  if (i < length && (digits[i] == '+' || digits[i] == '-')) ++i;
  for (std::size_t k = i; k < length; ++k) {
    if (digits[k] < '0' || digits[k] > '9') conversion_error();
  }
  NumberText number;
  number.negative = length > 0 && digits[0] == '-';
  number.whole_digits = std::string_view(digits + i, length - i);
  std::int32_t value = 0;
  if (to_int32(number, value) != Conversion::kOk) conversion_error();
  return value;
}

float FieldReader::real(std::size_t width, int decimals) {
  char digits[64];
  const std::size_t length = take_field(width, digits);
  const auto number = scan_number(std::string_view(digits, length));
  if (!number) conversion_error();
  float value = 0.0f;
  if (to_float(*number, decimals, value) != Conversion::kOk) conversion_error();
  return value;
}

}  // namespace rotor

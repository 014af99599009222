#include "field_input.hpp"

#include <algorithm>
#include <utility>

#include "input_file.hpp"
#include "number_text.hpp"

namespace rotor {

namespace {

const char* skip_blanks(const char* p, const char* end) {
  while (p != end && *p == ' ') ++p;
  return p;
}

// The columns of the field of `width` at `position` that the line holds;
// the rest of the field lies beyond the end of the line and is blank.
struct FieldColumns {
  const char* first;
  const char* last;
};

FieldColumns field_columns(std::string_view line, std::size_t position, std::size_t width) {
  const std::size_t first = std::min(position, line.size());
  const std::size_t last = std::min(position + width, line.size());
  return {line.data() + first, line.data() + last};
}

// Reads a field that holds only blanks around a plain number, in one pass
// over its columns; false, with `value` unchanged, for any other field.
template <typename Value, typename ReadPlain>
bool read_plain_field(std::string_view line, std::size_t position, std::size_t width, ReadPlain read_plain,
                      Value& value) {
  const auto [first, last] = field_columns(line, position, width);
  const char* const number = skip_blanks(first, last);
  Value plain{};
  const char* const after = read_plain(number, last, plain);
  // A number longer than a field may hold is refused by the general rule.
  if (after == nullptr || static_cast<std::size_t>(after - number) > FieldReader::kMaxChars) return false;
  if (skip_blanks(after, last) != last) return false;
  value = plain;
  return true;
}

bool read_plain_real(std::string_view line, std::size_t position, std::size_t width, int decimals, float& value) {
  // Without a point the digits stand as they are only when d is 0.
  const auto read_plain = [decimals](const char* first, const char* last, float& plain) {
    return plain_float(first, last, decimals != 0, plain);
  };
  return read_plain_field(line, position, width, read_plain, value);
}

bool read_plain_integer(std::string_view line, std::size_t position, std::size_t width, std::int32_t& value) {
  return read_plain_field(line, position, width, plain_int32, value);
}

}  // namespace

FieldReader::FieldReader(std::string_view line, FileWhere where) : line_(line), where_(std::move(where)) {}

FieldReader::FieldReader(std::string_view line, const InputFile& file) : line_(line), file_(&file) {}

FieldReader& FieldReader::skip(std::size_t columns) {
  position_ += columns;
  return *this;
}

std::size_t FieldReader::take_field(std::size_t width, char (&digits)[kMaxChars]) {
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
  std::int32_t value = 0;
  if (read_plain_integer(line_, position_, width, value)) {
    position_ += width;
    return value;
  }
  char digits[kMaxChars];
  const std::size_t length = take_field(width, digits);
  std::size_t i = 0;
  if (i < length && (digits[i] == '+' || digits[i] == '-')) ++i;
  for (std::size_t k = i; k < length; ++k) {
    if (digits[k] < '0' || digits[k] > '9') conversion_error();
  }
  NumberText number;
  number.negative = length > 0 && digits[0] == '-';
  number.whole_digits = std::string_view(digits + i, length - i);
  if (to_int32(number, value) != Conversion::kOk) conversion_error();
  return value;
}

float FieldReader::real(std::size_t width, int decimals) {
  float value = 0.0f;
  if (read_plain_real(line_, position_, width, decimals, value)) {
    position_ += width;
    return value;
  }
  char digits[kMaxChars];
  const std::size_t length = take_field(width, digits);
  const auto number = scan_number(std::string_view(digits, length), BareExponent::kZero);
  if (!number) conversion_error();
  if (to_float(*number, decimals, value) != Conversion::kOk) conversion_error();
  return value;
}

float read_real_field(std::string_view line, std::size_t skip, std::size_t width, int decimals,
                      const InputFile& file) {
  float value = 0.0f;
  if (read_plain_real(line, skip, width, decimals, value)) return value;
  return FieldReader(line, file).skip(skip).real(width, decimals);
}

}  // namespace rotor

#include "columns.hpp"

#include "field_input.hpp"
#include "text.hpp"

namespace rotor {

namespace {

constexpr std::size_t kRepeatCountWidth = 6;  // CVAL

bool is_separator(char c) { return c == ' ' || c == ','; }

// The repeat count standing before the asterisk at `star`: the text back to
// the nearest separator, cut to the six columns of CVAL.
std::int32_t repeat_count(std::string_view line, std::size_t star) {
  std::size_t start = star;
  while (start > 0 && !is_separator(line[start - 1])) --start;
  const std::string_view count_text = line.substr(start, star - start);
  return FieldReader(cut(count_text, kRepeatCountWidth), FileWhere{0, "CVAL"}).integer(kRepeatCountWidth);
}

}  // namespace

std::int32_t columns(std::string_view line, std::int32_t n) {
  if (n <= 0) return 0;
  const std::string_view scanned = cut(line, static_cast<std::size_t>(n));
  std::int32_t count = 0;
  for (std::size_t i = 0; i < scanned.size(); ++i) {
    const char c = scanned[i];
    if (c == '*') count += repeat_count(scanned, i) - 1;
    if (!is_separator(c) && (i == 0 || is_separator(scanned[i - 1]))) ++count;
  }
  return count;
}

}  // namespace rotor

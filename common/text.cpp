/*
 * Keeps the rules for blank-padded text. lenstr drops trailing blanks by scanning from the end.
 * fit cuts a text to its width and then pads it. The short-line compare reads column by column, so
 * columns past a line's end count as blanks.
 */
#include "text.hpp"

namespace rotor {

int lenstr(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == kBlank) --n;
  return static_cast<int>(n);
}

std::string_view trimmed(std::string_view text) {
  return text.substr(0, static_cast<std::size_t>(lenstr(text)));
}

std::string fit(std::string_view text, std::size_t width) {
  std::string result(cut(text, width));
  // This pads only a shorter text: "AB" at width 4 becomes "AB  ".
  result.resize(width, kBlank);
  return result;
}

bool has_text_on_short_line(std::string_view line, std::size_t first_col, std::string_view word) {
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (column(line, first_col + i) != word[i]) return false;
  }
  return true;
}

}  // namespace rotor

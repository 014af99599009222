// Text variables of fixed width and the line buffer.
//
// A text variable is as wide as it is declared: a longer text is cut, a
// shorter one is padded with blanks.  Lines are handled as views: the columns
// beyond the end of a line are blanks by rule, so a line is never padded.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace rotor {

inline constexpr char kBlank = ' ';

// Position (from 1) of the last character that is not the blank; 0 for an
// empty or all-blank text.  Tabs and other control characters count.
int lenstr(std::string_view text);

// Characters 1 to lenstr of a text.
std::string_view trimmed(std::string_view text);

// The first `width` characters of a line: what a text variable of that
// width holds, less the padding blanks.
inline std::string_view cut(std::string_view line, std::size_t width) {
  return line.substr(0, width);
}

// A text stored into a text variable of `width` characters.
std::string fit(std::string_view text, std::size_t width);

// Column `col` (from 1) of a line; a blank beyond its end.
inline char column(std::string_view line, std::size_t col) {
  return col <= line.size() ? line[col - 1] : kBlank;
}

// has_text_at for a line that ends before the last column of `word`.
bool has_text_on_short_line(std::string_view line, std::size_t first_col, std::string_view word);

// Whether the columns starting at `first_col` hold exactly `word`.  Columns
// beyond the end of the line are blanks, so a word that is all blanks
// matches a short line.
inline bool has_text_at(std::string_view line, std::size_t first_col, std::string_view word) {
  if (first_col - 1 + word.size() > line.size()) return has_text_on_short_line(line, first_col, word);
  return line.compare(first_col - 1, word.size(), word) == 0;
}

// A line buffer of `Width` columns that keeps its own copy of a line, for a
// line that must outlive the next read of its file.
template <std::size_t Width>
class LineBuffer {
 public:
  void assign(std::string_view line) {
    size_ = line.size() < Width ? line.size() : Width;
    std::memcpy(chars_.data(), line.data(), size_);
  }
  // The line as the buffer holds it, without the padding blanks.
  std::string_view view() const { return {chars_.data(), size_}; }
  std::string_view trimmed() const { return rotor::trimmed(view()); }

 private:
  std::array<char, Width> chars_{};
  std::size_t size_ = 0;
};

}  // namespace rotor

/*
 * Reads the free-format value list into a fixed set of variables, line by line from any
 * LineSource. Blanks and tabs separate values. A comma after a value only closes it, while a comma
 * with no value before it skips a variable. A slash ends the list, and any other run forms a
 * token, possibly an r*value repeat. Tokens are stored by a fast plain-number path or by the
 * general scanner. Number failures are thrown as NumberError, and read_list_or_end turns them into
 * failures of the file.
 */
#include "list_input.hpp"

#include "number_text.hpp"

namespace rotor {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t'; }
bool ends_token(char c) { return is_space(c) || c == ',' || c == '/'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void syntax_error() { throw NumberError{kStatusListSyntax, kWordsListSyntax}; }
[[noreturn]] void conversion_error() { throw NumberError{kStatusConversion, kWordsConversion}; }

// A truth value or a quoted text stands where a number is expected.
bool is_other_kind(std::string_view token) {
  // A leading dot is skipped so that ".T." counts as a truth value. Tokens are never empty, so
  // token[0] exists.
  std::size_t i = (token.size() > 1 && token[0] == '.') ? 1 : 0;
  const char c = token[i];
  return c == 'T' || c == 't' || c == 'F' || c == 'f' || token[0] == '\'' || token[0] == '"';
}

// A plain number is read straight from the token; any other goes through
// the general form, which also tells the failures apart.
void store(const ListItem& item, std::string_view token) {
  const char* const end = token.data() + token.size();
  if (float* real = item.real()) {
    float value = 0.0f;
    if (plain_float(token.data(), end, false, value) == end) {
      *real = value;
      return;
    }
  } else {
    std::int32_t value = 0;
    if (plain_int32(token.data(), end, value) == end) {
      *item.integer() = value;
      return;
    }
  }
  // A token with no digits is no number. A truth value or quoted text is a conversion error;
  // anything else is a syntax error.
  const auto number = scan_number(token, BareExponent::kNoNumber);
  if (!number || (number->whole_digits.empty() && number->fraction_digits.empty() &&
                  !number->not_a_number && !number->infinite)) {
    if (is_other_kind(token)) conversion_error();
    syntax_error();
  }
  if (float* real = item.real()) {
    if (to_float(*number, 0, *real) != Conversion::kOk) conversion_error();
  } else if (to_int32(*number, *item.integer()) != Conversion::kOk) {
    conversion_error();
  }
}

// The repeat count of r*value or r*: a whole number of 1 or more.
std::int64_t repeat_count(std::string_view text) {
  if (text.empty()) syntax_error();
  std::int64_t count = 0;
  for (char c : text) {
    if (!is_digit(c)) syntax_error();
    // Digits past 2^40 are still checked but no longer added, so a long count cannot overflow.
    if (count < (std::int64_t{1} << 40)) count = count * 10 + (c - '0');
  }
  if (count < 1) syntax_error();
  return count;
}

class FileLines final : public LineSource {
 public:
  explicit FileLines(InputFile& file) : file_(file) {}
  std::optional<std::string_view> next_line() override { return file_.next_line(); }

 private:
  InputFile& file_;
};

}  // namespace

bool read_list_from(LineSource& lines, ListItems items) {
  const ListItem* item = items.begin();
  const ListItem* const last = items.end();
  bool after_value = false;  // a value was read and its comma not yet seen
  while (item != last) {
    const auto line = lines.next_line();
    if (!line) return false;
    const std::string_view text = *line;
    std::size_t i = 0;
    while (item != last && i < text.size()) {
      const char c = text[i];
      if (is_space(c)) {
        ++i;
      } else if (c == ',') {
        ++i;
        if (after_value) {
          after_value = false;
        } else {
          ++item;  // a null value
        }
      } else if (c == '/') {
        // The variables not reached keep their values, and the rest of the line is never looked
        // at.
        return true;
      } else {
        const std::size_t start = i;
        while (i < text.size() && !ends_token(text[i])) ++i;
        const std::string_view token = text.substr(start, i - start);
        const std::size_t star = token.find('*');
        if (star == std::string_view::npos) {
          store(*item++, token);
        } else {
          std::int64_t count = repeat_count(token.substr(0, star));
          const std::string_view value = token.substr(star + 1);
          if (value.find('*') != std::string_view::npos) syntax_error();
          // Counts beyond the remaining items are dropped. An empty value, as in 3*, gives three
          // null values that leave the variables as they were.
          for (; count > 0 && item != last; --count, ++item) {
            if (!value.empty()) store(*item, value);
          }
        }
        // Set after a repeat too, so "2*5, 7" stores 5, 5, 7: the comma closes the repeat instead
        // of skipping a variable.
        after_value = true;
      }
    }
  }
  return true;
}

bool read_list_or_end(InputFile& file, ListItems items) {
  FileLines lines(file);
  try {
    return read_list_from(lines, items);
  } catch (const NumberError& error) {
    file.fail(error);
  }
}

void read_list(InputFile& file, ListItems items) {
  if (!read_list_or_end(file, items)) file.fail(kStatusEndOfFile, kWordsEndOfFile);
}

}  // namespace rotor

// The free-format value list: numbers separated by blanks, tabs, one comma
// or line ends, with r*value repeats, null values and a slash that ends the
// list, read over as many lines as it needs.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "input_file.hpp"

namespace rotor {

// One variable of a value list.  A null value leaves it as it was.
class ListItem {
 public:
  ListItem(float& real) : real_(&real) {}
  ListItem(std::int32_t& integer) : integer_(&integer) {}

  float* real() const { return real_; }
  std::int32_t* integer() const { return integer_; }

 private:
  float* real_ = nullptr;
  std::int32_t* integer_ = nullptr;
};

using ListItems = std::initializer_list<ListItem>;

// Reads a value list starting at the next line of `file`; the rest of the
// last line read is skipped.  At the end of the file: the end-of-file failure.
void read_list(InputFile& file, ListItems items);
// The same with an end branch: false when the file ends before the list does.
bool read_list_or_end(InputFile& file, ListItems items);

// A source of lines for the value list.
class LineSource {
 public:
  virtual ~LineSource() = default;
  virtual std::optional<std::string_view> next_line() = 0;
};

// Reads a value list from `lines`; false when they end before the list does.
// Text that is no number throws NumberError.
bool read_list_from(LineSource& lines, ListItems items);

}  // namespace rotor

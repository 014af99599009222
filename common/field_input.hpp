// Fixed-column number fields: numbers taken from given columns of a line,
// field after field.  Blanks anywhere in a field are ignored, a comma ends a
// field early, and columns beyond the end of the line are blanks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "file_error.hpp"

namespace rotor {

class InputFile;

class FieldReader {
 public:
  // The most characters other than blanks that a field may hold.
  static constexpr std::size_t kMaxChars = 64;

  // `where` names the unit and file (or the text variable) in a failure.
  FieldReader(std::string_view line, FileWhere where);
  // A line of `file`, which a failure names; nothing is copied for it, so
  // reading the lines of a long file costs no allocation.
  FieldReader(std::string_view line, const InputFile& file);

  // nX: passes over n columns.
  FieldReader& skip(std::size_t columns);
  // Iw: an optionally signed whole number.
  std::int32_t integer(std::size_t width);
  // Fw.d and Gw.d: a real; without a point the last d digits are decimals.
  float real(std::size_t width, int decimals);

 private:
  // The next field, without its blanks, into `digits`; returns its length.
  std::size_t take_field(std::size_t width, char (&digits)[kMaxChars]);
  [[noreturn]] void conversion_error() const;

  std::string_view line_;
  std::size_t position_ = 0;
  FileWhere where_;
  const InputFile* file_ = nullptr;
};

// The one real of layout (nX,Fw.d) on a line of `file`, which a failure
// names: FieldReader(line, file).skip(skip).real(width, decimals), without
// setting up a reader for the common plain number.
float read_real_field(std::string_view line, std::size_t skip, std::size_t width, int decimals,
                      const InputFile& file);

}  // namespace rotor

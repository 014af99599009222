// The number of values on a line of an RC input file, as a value list would
// take them: tokens are separated by blanks or commas, and a token r*value
// (or r* alone) stands for r values.
#pragma once

#include <cstdint>
#include <string_view>

namespace rotor {

// Counts the values in the first `n` columns of `line`; columns beyond the
// end of the line are blanks.  The repeat count before an asterisk is read
// as an I6 field of the text variable CVAL, so a count that is not a whole
// number is the conversion failure of the file layer.
std::int32_t columns(std::string_view line, std::int32_t n);

}  // namespace rotor

// Left-justification of a text variable in place.
#pragma once

#include <span>

namespace oscgen {

// Moves the text left over its leading blanks, blanks the vacated end and
// returns the length without leading and trailing blanks; an all-blank or
// empty text is left as it is, with the result 0.  Only the blank counts as
// blank.
int lenstrip(std::span<char> text);

}  // namespace oscgen

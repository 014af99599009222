// Fixed-width number output: a number right-aligned in a field of given
// width, appended to a line being built.
#pragma once

#include <cstdint>
#include <string>

namespace rotor {

// Fw.d: `value` rounded to `decimals` decimals (to nearest, ties to even, on
// the stored value); asterisks when it does not fit.
void put_fixed(std::string& line, float value, int width, int decimals);
// Iw.
void put_integer(std::string& line, std::int64_t value, int width);
// nX: n blanks.
inline void put_blanks(std::string& line, int count) { line.append(static_cast<std::size_t>(count), ' '); }

std::string fixed(float value, int width, int decimals);
std::string integer(std::int64_t value, int width);

}  // namespace rotor

// The general number form G12.4: fixed notation for magnitudes from 0.1 to
// 9999.x, exponent notation otherwise, always 12 columns.
#pragma once

#include <string>

namespace rotor::oscderiv {

// Appends `value` in the general form of width 12 with 4 significant digits.
void put_general(std::string& line, float value);

}  // namespace rotor::oscderiv

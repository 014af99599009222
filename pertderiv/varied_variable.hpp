// The flight-state variable that differs between the first and the last
// run block, its change and the title of its derivative table.
#pragma once

#include <cstdint>
#include <string_view>

#include "results_table.hpp"

namespace pertderiv {

// itype: 0 none, 1 U, 2 V, 3 W, 4 p, 5 q, 6 r.  When a second variable
// differs too, its message is printed and the program stops.
std::int32_t find_varied_variable(const rotor::FlightState& first, const rotor::FlightState& last);

// DELTA: the change of variable `itype` (1 to 6) from `first` to `last`,
// the rates in degrees per second.
float change_of(std::int32_t itype, const rotor::FlightState& first, const rotor::FlightState& last);

// " Change with ..." for itype 1 to 6.
std::string_view title_of(std::int32_t itype);

}  // namespace pertderiv

/*
 * Builds the rows of one run block. Each row holds the flight state and then the loads, each value
 * in a 12-column field with 2 decimals. After the values comes the rotor number in an 8-column
 * field, or the label Fuselage or All.
 */
#include "results_table.hpp"

#include "field_output.hpp"

namespace rotor {

namespace {

// Each label ends a column. The two leading blanks put "Pitch" in columns 3-7, the mark of a
// header line.
constexpr std::string_view kHeader =
    "  Pitch(alpha)  -Yaw(beta)  U-velocity   V-velocity"
    "  W-velocity  Rollrate    Pitchrate   Yawrate   "
    "  X-force     Y-force     Z-force    X-moment  "
    "  Y-moment    Z-moment   Component";

// The 14 number fields of a row, layout 14F12.2.
void put_values(std::string& block, const FlightState& state, const Loads& loads) {
  for (float value : state) put_fixed(block, value, 12, 2);
  for (float value : loads) put_fixed(block, value, 12, 2);
}

}  // namespace

std::string_view results_header() { return kHeader; }

// A rotor row ends with its number, where the fuselage and All rows end with a text label.
void add_rotor_row(std::string& block, const FlightState& state, const Loads& loads, std::int32_t rotor) {
  put_values(block, state, loads);
  put_integer(block, rotor, 8);
  block.push_back('\n');
}

void add_fuselage_row(std::string& block, const FlightState& state, const Loads& loads) {
  put_values(block, state, loads);
  block.append("      Fuselage\n");
}

void add_all_row(std::string& block, const FlightState& state, const Loads& totals) {
  put_values(block, state, totals);
  block.append("      All\n");
}

}  // namespace rotor

// The results table: run blocks of a header line, one row per rotor, an
// optional Fuselage row and an All row.  The lines of one run block are
// built here; the collector appends them to the table.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "load_block.hpp"

namespace rotor {

// The flight state of a run: pitch angle, minus the yaw angle, U, V, W,
// p, q, r.
using FlightState = std::array<float, 8>;

// "Pitch" in columns 3-7 marks the header line of every run block.
std::string_view results_header();

// The rows, each ended by a line feed, appended to `block`.
void add_rotor_row(std::string& block, const FlightState& state, const Loads& loads, std::int32_t rotor);
void add_fuselage_row(std::string& block, const FlightState& state, const Loads& loads);
void add_all_row(std::string& block, const FlightState& state, const Loads& totals);

}  // namespace rotor

// The two passes of pertderiv over the results table: the sizing pass that
// counts the component rows of the first run block, and the reading pass
// that keeps the first and the last run block.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "input_file.hpp"
#include "load_block.hpp"
#include "results_table.hpp"

namespace pertderiv {

inline constexpr std::int64_t kMaxComponents = 100;  // MXROTOR

// One run block as pertderiv keeps it: the loads of its component rows, the
// totals and the flight state of its All row.
struct RunBlock {
  std::array<rotor::Loads, kMaxComponents> components{};
  rotor::Loads totals{};
  rotor::FlightState state{};
};

struct FirstAndLast {
  RunBlock first;
  RunBlock last;
};

// The number of lines between line 1 and the next header line, less the
// All row: NCOMP.  Nothing when the file holds no second header line.
std::optional<std::int64_t> count_components(rotor::InputFile& table);

// Reads the table from its start: the first run block into `blocks.first`,
// every later one over `blocks.last`, `ncomp` component rows each.  The end
// of the file is accepted only directly after an All row.
void read_first_and_last(rotor::InputFile& table, std::int32_t ncomp, FirstAndLast& blocks);

}  // namespace pertderiv

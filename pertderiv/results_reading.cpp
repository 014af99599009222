#include "results_reading.hpp"

#include "list_input.hpp"
#include "text.hpp"

namespace pertderiv {

namespace {

constexpr std::size_t kLineWidth = 293;  // CMNT

bool is_header_line(std::string_view line) {
  return rotor::has_text_at(rotor::cut(line, kLineWidth), 3, "Pitch");
}

// One row as a value list of 14 numbers: the flight state, then the loads.
void read_row(rotor::InputFile& table, rotor::FlightState& state, rotor::Loads& loads) {
  rotor::read_list(table, {state[0], state[1], state[2], state[3], state[4], state[5], state[6], state[7],
                           loads[0], loads[1], loads[2], loads[3], loads[4], loads[5]});
}

// The rows of one run block after its header line.  The flight state of the
// component rows is read past and never used.
void read_rows(rotor::InputFile& table, std::int32_t ncomp, RunBlock& block) {
  rotor::FlightState row_state{};
  for (std::int32_t i = 0; i < ncomp; ++i) read_row(table, row_state, block.components[i]);
  read_row(table, block.state, block.totals);
}

}  // namespace

std::optional<std::int64_t> count_components(rotor::InputFile& table) {
  if (!table.next_line()) return std::nullopt;  // line 1 is not tested
  std::int64_t lines_between = 0;  // wide, so that no file can overflow it
  for (;;) {
    const auto line = table.next_line();
    if (!line) return std::nullopt;
    if (is_header_line(*line)) return lines_between - 1;
    ++lines_between;
  }
}

void read_first_and_last(rotor::InputFile& table, std::int32_t ncomp, FirstAndLast& blocks) {
  table.read_line();
  read_rows(table, ncomp, blocks.first);
  table.read_line();
  do {
    read_rows(table, ncomp, blocks.last);
  } while (table.next_line());
}

}  // namespace pertderiv

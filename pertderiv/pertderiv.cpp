/*
 * Builds a derivative table from the results table on unit 99. A sizing pass counts the component
 * rows, the file is rewound, and a reading pass keeps the first and the last run block. The single
 * flight-state variable that differs between those two blocks gives delta. Every load of each
 * component row and of the totals then becomes (last - first) / delta. Each refusal prints its
 * message lines and stops normally inside run_program.
 */
#include "pertderiv.hpp"

#include <array>
#include <memory>
#include <span>

#include "derivative_table.hpp"
#include "file_names.hpp"
#include "input_file.hpp"
#include "message.hpp"
#include "results_reading.hpp"
#include "varied_variable.hpp"

namespace {

constexpr int kTableUnit = 99;

[[noreturn]] void refuse_wrong_type() {
  rotor::print_message({" "});
  rotor::print_message({" ??? Wrong type of input file ???"});
  rotor::print_message({" "});
  rotor::stop_normally();
}

// Counts above kMaxComponents are refused because RunBlock holds only that many component rows; a
// count of -1 passes unchanged.
std::int32_t components_within_limit(std::int64_t ncomp) {
  if (ncomp > pertderiv::kMaxComponents) {
    rotor::print_message({" ??? Increase MXROTOR in pertderiv ???"});
    rotor::stop_normally();
  }
  return static_cast<std::int32_t>(ncomp);
}

// Without a varied variable every quotient would divide by zero.
std::int32_t varied_variable_or_refuse(const pertderiv::FirstAndLast& blocks) {
  const std::int32_t itype = pertderiv::find_varied_variable(blocks.first.state, blocks.last.state);
  if (itype == 0) {
    rotor::print_message({" ??? No flight-state variable differs between the first and last run block ???"});
    rotor::stop_normally();
  }
  return itype;
}

// (last - first) / delta, the difference rounded to single precision first.
rotor::Loads quotients(const rotor::Loads& first, const rotor::Loads& last, float delta) {
  rotor::Loads result{};
  for (std::size_t j = 0; j < result.size(); ++j) {
    // The difference is stored as a float before the division; for example, loads 100 and 110 with
    // delta 2 give 10 / 2 = 5.
    const float difference = last[j] - first[j];
    result[j] = difference / delta;
  }
  return result;
}

void report_derivatives(const pertderiv::FirstAndLast& blocks, std::int32_t ncomp) {
  const std::int32_t itype = varied_variable_or_refuse(blocks);
  const float delta = pertderiv::change_of(itype, blocks.first.state, blocks.last.state);
  // A table whose first two lines are header lines counts -1 components.
  const auto count = static_cast<std::size_t>(ncomp < 0 ? 0 : ncomp);
  std::array<rotor::Loads, pertderiv::kMaxComponents> deriv{};
  for (std::size_t i = 0; i < count; ++i) {
    deriv[i] = quotients(blocks.first.components[i], blocks.last.components[i], delta);
  }
  rotor::print_derivative_table({false, pertderiv::title_of(itype), std::span<const rotor::Loads>(deriv.data(), count),
                                 quotients(blocks.first.totals, blocks.last.totals, delta)});
}

}  // namespace

int run_pertderiv(const rotor::Arguments& /*arguments*/) {
  return rotor::run_program([&] {
    rotor::InputFile table(kTableUnit, rotor::default_unit_name(kTableUnit), rotor::InputFile::Open::kExisting);
    const auto counted = pertderiv::count_components(table);
    if (!counted) refuse_wrong_type();
    // The sizing pass leaves the file after the second header line, and read_first_and_last reads
    // the table from its first line, so the rewind must come first.
    table.rewind();
    const std::int32_t ncomp = components_within_limit(*counted);
    // Two run blocks of 100 rows: kept off the stack.
    const auto blocks = std::make_unique<pertderiv::FirstAndLast>();
    pertderiv::read_first_and_last(table, ncomp, *blocks);
    report_derivatives(*blocks, ncomp);
  });
}

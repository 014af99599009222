/*
 * Keeps the loads of the latest load block of one run and formats them, with the flight state, as
 * a run block: the header, the rotor rows, an optional Fuselage row and the All row.
 */
#include "collected_run.hpp"

namespace pertcollect {

namespace {

// Header line and the longest row, the Fuselage row, with their line feeds.
constexpr std::size_t kHeaderLength = 181;
constexpr std::size_t kRowLength = 183;

}  // namespace

void CollectedRun::store_component(std::int32_t number, const rotor::Loads& loads) {
  // Rotor n goes to slot n-1.
  if (number >= 1) val_[number - 1] = loads;
}

void CollectedRun::end_of_components(std::int32_t irotor, bool had_fuselage) {
  lastrotor_ = irotor;
  ifuse_ = had_fuselage;
}

std::string CollectedRun::run_block() const {
  // A LASTROTOR of zero or less reserves no rotor rows, matching the loop below, which then writes
  // none.
  const std::size_t rotor_rows = lastrotor_ > 0 ? static_cast<std::size_t>(lastrotor_) : 0;
  std::string block;
  // Reserves one header and every row at the longest row length; for example, 3 rotors reserve 181
  // + 5 × 183 = 1096 characters.
  block.reserve(kHeaderLength + (rotor_rows + 2) * kRowLength);
  block.append(rotor::results_header());
  block.push_back('\n');
  for (std::int32_t rotor = 1; rotor <= lastrotor_; ++rotor) rotor::add_rotor_row(block, var, val_[rotor - 1], rotor);
  if (ifuse_) rotor::add_fuselage_row(block, var, fuseload_);
  rotor::add_all_row(block, var, valtot_);
  return block;
}

}  // namespace pertcollect

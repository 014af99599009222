// What pertcollect keeps of one analysis output file: the flight state and
// the loads of its load blocks.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "load_block.hpp"
#include "results_table.hpp"

namespace pertcollect {

class CollectedRun final : public rotor::LoadBlockStore {
 public:
  // Rotor numbers below 1 name no rotor row: their loads are read and let go.
  void store_component(std::int32_t number, const rotor::Loads& loads) override;
  void store_fuselage(const rotor::Loads& loads) override { fuseload_ = loads; }
  void end_of_components(std::int32_t irotor, bool had_fuselage) override;
  void store_totals(const rotor::Loads& loads) override { valtot_ = loads; }

  // The flight state written into every row (VAR).
  rotor::FlightState var{};

  // The run block: header line, rotor rows 1 to LASTROTOR, the Fuselage row
  // when the last load block had one, and the All row.
  std::string run_block() const;

 private:
  std::array<rotor::Loads, rotor::kMaxRotorNumber> val_{};  // VAL, by rotor number
  rotor::Loads fuseload_{};
  rotor::Loads valtot_{};
  std::int32_t lastrotor_ = 0;
  bool ifuse_ = false;
};

}  // namespace pertcollect

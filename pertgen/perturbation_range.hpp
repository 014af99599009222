// The perturbation values of the runs: the range, from the command line or
// by default, and the single-precision loop that steps through it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "first_pass.hpp"

namespace pertgen {

struct PerturbationRange {
  float first = 0.0f;  // DELFIRST
  float last = 0.0f;   // DELLAST
  float step = 0.0f;   // DELSTEP
};

// Entries 4, 5 and 6, each read as F12.4 from the 12-column CFILE.
PerturbationRange range_from_entries(const std::array<std::string_view, 3>& entries);
// -0.1 to 0.1 in one step.
PerturbationRange rate_range();
// Plus and minus 0.0873 times the wind speed, at least the smallest
// velocity change of the units.
PerturbationRange velocity_range(const Vector& wind, std::int32_t iunits);

// Whether the loop over the range ends: finite values and a positive step.
bool is_steppable(const PerturbationRange& range);

// The perturbations of the runs, accumulated by repeated addition; the loop
// ends once a value passes the last one by more than half a step.
class RunSequence {
 public:
  explicit RunSequence(const PerturbationRange& range);
  std::optional<float> next();

 private:
  float del_;
  float step_;
  float limit_;
};

// The number of runs, counted up to `at_most` + 1.
std::int32_t count_runs(const PerturbationRange& range, std::int32_t at_most);

}  // namespace pertgen

// VAL: the loads of every component in every time step of the run.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "load_block.hpp"

namespace rotor::oscderiv {

inline constexpr std::int32_t kMaxTimes = 20000;                // MXTIMES
inline constexpr std::int32_t kMaxComponents = kMaxRotorNumber;  // MXROTR

// A fixed table of MXTIMES x 6 x MXROTR loads, zero at the start, indexed by
// step, load and component.  Each component holds its own slab with the
// step running fastest, and the table comes zeroed from the system's
// untouched pages, so only the components a run names take memory.
class LoadHistory {
 public:
  LoadHistory();

  // Step 1 to MXTIMES, component 1 to MXROTR.
  void store(std::int32_t step, std::int32_t component, const Loads& loads);
  // Load 0 to 5.
  float at(std::int32_t step, int load, std::int32_t component) const { return values_[index(step, load, component)]; }

 private:
  static std::size_t index(std::int32_t step, int load, std::int32_t component) {
    return (static_cast<std::size_t>(component - 1) * 6 + static_cast<std::size_t>(load)) * kMaxTimes +
           static_cast<std::size_t>(step - 1);
  }

  struct Release {
    void operator()(float* values) const { std::free(values); }
  };
  std::unique_ptr<float[], Release> values_;
};

}  // namespace rotor::oscderiv

/*
 * Allocates the zeroed load table once and writes one component's six loads for one step into it.
 */
#include "load_history.hpp"

#include <new>

namespace rotor::oscderiv {

LoadHistory::LoadHistory()
    : values_(static_cast<float*>(std::calloc(static_cast<std::size_t>(kMaxTimes) * 6 * kMaxComponents, sizeof(float)))) {
  if (!values_) throw std::bad_alloc();
}

void LoadHistory::store(std::int32_t step, std::int32_t component, const Loads& loads) {
  // Each load lies kMaxTimes floats after the one before.
  for (int load = 0; load < 6; ++load) values_[index(step, load, component)] = loads[static_cast<std::size_t>(load)];
}

}  // namespace rotor::oscderiv

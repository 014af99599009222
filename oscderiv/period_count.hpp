// The first reading of the oscillation history file: the sign changes of V
// and W give the number of periods, the last row the total time; and the
// oscillation summary.
#pragma once

#include <cstdint>

#include "input_file.hpp"

namespace rotor::oscderiv {

struct PeriodCount {
  std::int32_t nperiod = 0;
  float ttotal = 0;  // time of the last row, as read back
};

// Reads `history` from its header line to its end.
PeriodCount count_periods(InputFile& history);

// 2 pi times the number of periods over the total time, in rad/s.
float oscillation_frequency(const PeriodCount& periods);

struct Summary {
  float omega = 0;
  std::int32_t nperiod = 0;
  std::int32_t ntimes = 0;
  float ttotal = 0;
  float dt = 0;
};

// The eight lines of the oscillation summary on standard output.
void print_summary(const Summary& summary);

}  // namespace rotor::oscderiv

// The second reading of the oscillation history file: the extremes of W, V,
// alpha and beta, the sine and cosine sums of the loads at the oscillation
// frequency, and the derivative tables made from them.
#pragma once

#include "history_scan.hpp"
#include "input_file.hpp"
#include "load_history.hpp"

namespace rotor::oscderiv {

struct Oscillation {
  float omega = 0;
  std::int32_t nperiod = 0;
};

// Reads the rows of `history`, whose header line has been read, and prints
// the table pairs of the variables that oscillated and the closing line.
void analyse_harmonics(InputFile& history, const ScanResult& scan, const LoadHistory& val,
                       const Oscillation& oscillation);

}  // namespace rotor::oscderiv

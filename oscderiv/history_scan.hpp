// The scan of the analysis output file of one oscillation run: one history
// row per time step, and the loads of every step kept in VAL.
#pragma once

#include <cstdint>

#include "input_file.hpp"
#include "load_history.hpp"
#include "history_output.hpp"

namespace rotor::oscderiv {

struct ScanResult {
  std::int32_t ntimes = 0;  // history rows written, 0 to MXTIMES - 1
  std::int32_t ncomp = 0;   // components of the latest load block, 0 to MXROTR
  float dt = 0;             // time increment of the latest history row
};

// Scans `analysis_output` to its end, writing the rows after the header
// line that `history` already holds.  Stops the program on the limits.
ScanResult scan_oscillation_run(InputFile& analysis_output, HistoryOutput& history, LoadHistory& val);

}  // namespace rotor::oscderiv

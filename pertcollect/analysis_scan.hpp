// The scan of an analysis output file for the flight state and the load
// blocks of its run.
#pragma once

#include "collected_run.hpp"
#include "input_file.hpp"

namespace pertcollect {

// Reads `file` from its current line to its end into `run`.  An end of file
// inside a block, or a number that cannot be read, is a failure of the file
// layer; a rotor number above 100 stops the program with its message.
void scan_analysis_output(rotor::InputFile& file, CollectedRun& run);

}  // namespace pertcollect

// The frame of the fuzz targets that read the fuzzed input as a file: the
// process works quietly in a directory of its own, and each input is written
// to a file there before `run_on_file` gets its name.
#pragma once

#include <string>

namespace fuzz_support {

// Defined by each file target: runs the code under test on the file.
void run_on_file(const std::string& path);

}  // namespace fuzz_support

// What the fuzz targets share: the input as a file, and quiet standard output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_support {

// Sends standard output to /dev/null: the programs' messages are not looked at.
void silence_output();

// Writes the fuzz input to a file of this process and returns its path.
const std::string& input_as_file(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz_support

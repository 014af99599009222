// What the fuzz targets share: the input as a file, a working directory of
// their own, and quiet standard output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz_support {

// Sends standard output to /dev/null: the programs' messages are not looked at.
void silence_output();

// Makes a fresh directory under /tmp the working directory, so that the
// files a program writes stay out of the way.
void enter_work_directory();

// Writes the fuzz input to a file of this process and returns its full path.
const std::string& input_as_file(const std::uint8_t* data, std::size_t size);

void write_file(const std::string& name, std::string_view content);
void remove_file(const std::string& name);

}  // namespace fuzz_support

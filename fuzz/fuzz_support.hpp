// What the fuzz targets share: the input as a file, a working directory of
// their own, and quiet standard output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz_support {

// Sends standard output to /dev/null (the programs' messages are not looked
// at) and takes standard input from it, so that a blank file name, which the
// file layer asks for, meets the end of the input at once.
void silence_output();

// A program run ends with status 0 or with a failure of the file layer; an
// internal failure (an exception that is no failure of a file) is a fault.
void check_status(int status);

// Makes a fresh directory under /tmp the working directory, so that the
// files a program writes stay out of the way; it is removed at the exit.
void enter_work_directory();

// Writes the fuzz input to a file of the work directory and returns its
// name there.
const std::string& input_as_file(const std::uint8_t* data, std::size_t size);

void write_file(const std::string& name, std::string_view content);
std::string read_file(const std::string& name);

}  // namespace fuzz_support

// Standard output and standard input of a program.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rotor {

// Writes `line` and a line feed to standard output.
void print_line(std::string_view line);
// Writes `text` without a line feed (a prompt).
void print_text(std::string_view text);
void flush_output();

// For the program frame: a run begins with no failed write to standard
// output, and at its end puts out what is pending and tells the system's
// error number of the first write that failed since, or 0.
void begin_output();
int finish_output();

// Reads one line of standard input, without its line end; nothing at its end.
std::optional<std::string> read_input_line();

}  // namespace rotor

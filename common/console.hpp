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

// Reads one line of standard input, without its line end; nothing at its end.
std::optional<std::string> read_input_line();

}  // namespace rotor

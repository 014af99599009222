#include "console.hpp"

#include <cerrno>
#include <cstdio>

namespace rotor {

namespace {

// The error number of the first write to standard output that failed.  The
// program writes on after it, so that its files are written in full, and
// the frame reports it at the end.
int output_error = 0;

void note_output_failure() {
  if (output_error == 0) output_error = errno != 0 ? errno : EIO;
}

}  // namespace

void print_line(std::string_view line) {
  if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fputc('\n', stdout) == EOF) {
    note_output_failure();
  }
}

void print_text(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) note_output_failure();
}

void flush_output() {
  if (std::fflush(stdout) != 0) note_output_failure();
}

void begin_output() {
  std::clearerr(stdout);
  output_error = 0;
}

int finish_output() {
  flush_output();
  if (std::ferror(stdout)) note_output_failure();
  return output_error;
}

std::optional<std::string> read_input_line() {
  std::string line;
  int c;
  while ((c = std::fgetc(stdin)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
  if (c == EOF && line.empty()) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace rotor

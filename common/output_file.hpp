// A file written line by line through a unit.  Lines are collected in a
// buffer and written out in large pieces; closing, or the end of the
// object's life, puts every line written on disk.  A write that fails at the
// end of the object's life is reported by the program frame.
#pragma once

#include <string>
#include <string_view>

#include "file_error.hpp"
#include "file_names.hpp"
#include "input_file.hpp"

namespace rotor {

class OutputFile {
 public:
  enum class Open {
    kCreateOrReplace,  // the file holds exactly the lines written
    kAppend,           // lines go after the file's last line; a missing file is created
    kOrCreate,         // as kCreateOrReplace, falling back to read-only when read-write is refused
  };

  // When `being_read` is the same file (under any name), the file is not
  // touched: the failure "cannot replace the file read on unit n" comes
  // first, since opening would empty the file that is being read.
  OutputFile(int unit, std::string_view name, Open how, const InputFile* being_read = nullptr);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Writes `line` and a line feed.
  void write_line(std::string_view line);
  // Writes text that already holds its line feeds.
  void write_text(std::string_view text);
  // Puts the lines written so far on disk now; failures are reported.
  void flush();
  // Puts everything on disk and frees the unit; failures are reported.
  void close();

  int unit() const { return unit_; }
  const std::string& full_path() const { return name_.full_path; }

 private:
  void end_last_line();
  int write_pending();

  int unit_;
  FileName name_;
  int fd_ = -1;
  std::string pending_;
  bool line_end_missing_ = false;  // appending to a file whose last line has no line feed
};

}  // namespace rotor

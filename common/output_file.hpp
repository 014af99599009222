// A file written line by line through a unit.  Lines are collected in a
// buffer and written out in large pieces; closing, or the end of the
// object's life, puts every line written on disk.  A write that fails at the
// end of the object's life is reported by the program frame.
#pragma once

#include <sys/types.h>

#include <optional>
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
    kAppend,           // lines go after the file's last line, in one piece; a missing file is created
    kOrCreate,         // as kCreateOrReplace, but an existing file that may not be written fails at the first write
  };

  // A file that this run has read, under any name, is never emptied,
  // replaced or appended to: the failure "cannot replace the file read on
  // unit n" comes first, and the file is left untouched.
  OutputFile(int unit, std::string_view name, Open how);
  // As above, for a name already turned into the file to open.
  OutputFile(int unit, FileName name, Open how);
  // A file of the program's own, in memory and with no name in any
  // directory, gone once it is closed: a private copy of what is written to
  // the file `shown`, which its failures name, with `unit`.
  static OutputFile private_copy(int unit, const FileName& shown);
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
  // For a private copy: puts everything in it and hands it over for reading
  // from its first line.
  InputFile read_back();

 private:
  OutputFile(int unit, FileName name, int fd, std::string_view object);
  bool open_by_name(Open how);
  void open_failed(Open how, int error);
  void refuse_if_read(int fd);
  void empty();
  [[noreturn]] void fail(int status, std::string_view action, int error);
  [[noreturn]] void fail(int status, std::string_view action, std::string_view reason);
  void begin_append();
  [[noreturn]] void refuse_still_locked();
  void undo_append();
  int write_pending();

  int unit_;
  FileName name_;
  std::string_view object_ = "file";  // what the failure words call it
  int fd_ = -1;
  std::string pending_;
  bool append_begins_ = false;     // appending to a regular file, and nothing written yet
  int write_refused_ = 0;          // why an existing file may not be written, for its first write
  std::optional<off_t> length_before_;  // an appended file's length, restored when a write fails
};

}  // namespace rotor

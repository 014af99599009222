// A file read line by line through a unit.
//
// The file is read in large blocks and lines are handed out as views into
// the block: a view stays valid until the next read, step back or rewind of
// the same file.  The line a read ended on stays in the block, so stepping
// back one line costs nothing.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "file_error.hpp"
#include "file_names.hpp"

namespace rotor {

class InputFile {
 public:
  enum class Open {
    kExisting,  // the file must exist
    kOrCreate,  // a missing file is created empty
  };

  // Opens `name` (as the program holds it: blanks around it are dropped)
  // for reading only, so that a pipe or a FIFO ends when its writer is done.
  InputFile(int unit, std::string_view name, Open how);
  // Takes over `fd`, open for reading at the file's start; failures name
  // `unit` and `name`.
  InputFile(int unit, FileName name, int fd);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The next line, or nothing at the end of the file (a read with an end
  // branch).  A line that lies whole in the block is handed out at once;
  // only one that runs to the end of the block reads more of the file.
  std::optional<std::string_view> next_line() {
    const char* const start = block_.get() + next_;
    const void* const feed = std::memchr(start, '\n', end_ - next_);
    if (feed == nullptr) return next_line_after_fill();
    return take_line(static_cast<const char*>(feed), true);
  }
  // The next line; the end of the file is the failure "end-of-file during read".
  std::string_view read_line() {
    const auto line = next_line();
    if (!line) fail(kStatusEndOfFile, kWordsEndOfFile);
    return *line;
  }
  // The line the last read ended on becomes the next line again.
  void step_back();
  // Line 1 becomes the next line.
  void rewind();

  const std::string& full_path() const { return name_.full_path; }
  FileWhere where() const { return {unit_, name_.full_path}; }
  [[noreturn]] void fail(int status, std::string_view words) const;
  [[noreturn]] void fail(const NumberError& error) const { fail(error.status, error.words); }

 private:
  bool fill();
  std::optional<std::string_view> next_line_after_fill();
  // The next line, up to `stop`: its line feed, or the end of the file.
  std::string_view take_line(const char* stop, bool at_feed) {
    const char* const start = block_.get() + next_;
    last_ = next_;
    next_ = static_cast<std::size_t>(stop - block_.get()) + (at_feed ? 1 : 0);
    std::size_t length = static_cast<std::size_t>(stop - start);
    if (at_feed && length > 0 && start[length - 1] == '\r') --length;
    return {start, length};
  }

  int unit_;
  FileName name_;
  int fd_ = -1;
  std::unique_ptr<char[]> block_;
  std::size_t capacity_ = 0;
  std::size_t end_ = 0;      // bytes held in the block
  std::size_t next_ = 0;     // start of the next line
  std::size_t last_ = 0;     // start of the line the last read ended on
  bool at_eof_ = false;      // nothing more to read from the file
};

}  // namespace rotor

#include "output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "program_end.hpp"

namespace rotor {

namespace {

constexpr std::size_t kFlushSize = 1 << 16;

[[noreturn]] void fail(int status, std::string_view words, int error, int unit, const std::string& path) {
  throw FileError(status, with_reason(words, error), {unit, path});
}

int open_flags(OutputFile::Open how) {
  switch (how) {
    case OutputFile::Open::kAppend:
      // Read as well, to see how the file's last line ends.
      return O_RDWR | O_CREAT | O_APPEND;
    case OutputFile::Open::kOrCreate:
      return O_RDWR | O_CREAT | O_TRUNC;
    case OutputFile::Open::kCreateOrReplace:
      break;
  }
  return O_WRONLY | O_CREAT | O_TRUNC;
}

// Whether the file's last line lacks its line feed; false for an empty file
// and for one that cannot be read.
bool last_line_end_missing(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size == 0) return false;
  char last = '\n';
  return ::pread(fd, &last, 1, status.st_size - 1) == 1 && last != '\n';
}

}  // namespace

OutputFile::OutputFile(int unit, std::string_view name, Open how, const InputFile* being_read)
    : unit_(unit), name_(resolve_file_name(unit, name)) {
  if (being_read != nullptr && is_same_file(name_.path, being_read->full_path())) {
    const std::string words = "cannot replace the file read on unit " + std::to_string(being_read->unit());
    throw FileError(kStatusCannotOpen, words, {unit_, name_.full_path});
  }
  fd_ = ::open(name_.path.c_str(), open_flags(how) | O_CLOEXEC, 0666);
  if (fd_ < 0 && how == Open::kOrCreate && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    // Opened for reading only: the first write then fails.
    fd_ = ::open(name_.path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd_ < 0 && how == Open::kAppend && errno == EACCES) {
    // Writable but not readable: its last line is taken as ended.
    fd_ = ::open(name_.path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  }
  if (fd_ < 0) fail(kStatusCannotOpen, "cannot open file", errno, unit_, name_.full_path);
  pending_.reserve(kFlushSize * 2);
  // A last line without its line feed is still a line: what is appended
  // starts on a line of its own.
  line_end_missing_ = how == Open::kAppend && last_line_end_missing(fd_);
}

// Closed at the end of its scope, the file cannot throw: a failure goes to
// the program frame, which reports it unless another is on its way.
OutputFile::~OutputFile() {
  try {
    close();
  } catch (const FileError& failure) {
    hand_over_late_failure(failure);
  }
}

void OutputFile::write_line(std::string_view line) {
  end_last_line();
  pending_.append(line);
  pending_.push_back('\n');
  if (pending_.size() >= kFlushSize) flush();
}

void OutputFile::write_text(std::string_view text) {
  end_last_line();
  pending_.append(text);
  if (pending_.size() >= kFlushSize) flush();
}

// The line feed goes out with the first text written, so that a file to
// which nothing is written is left as it was.
void OutputFile::end_last_line() {
  if (!line_end_missing_) return;
  line_end_missing_ = false;
  pending_.push_back('\n');
}

void OutputFile::flush() {
  if (const int error = write_pending(); error != 0) {
    fail(kStatusCannotWrite, "cannot write file", error, unit_, name_.full_path);
  }
}

// Writes and forgets the pending text; the system's error number when a
// write fails, else 0.
int OutputFile::write_pending() {
  std::size_t done = 0;
  int error = 0;
  while (done < pending_.size() && error == 0) {
    const ssize_t put = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (put >= 0) {
      done += static_cast<std::size_t>(put);
    } else if (errno != EINTR) {
      error = errno;
    }
  }
  pending_.clear();
  return error;
}

// The file is closed whether or not its last lines could be written; the
// write's failure is the one reported.
void OutputFile::close() {
  if (fd_ < 0) return;
  const int write_error = write_pending();
  const int fd = std::exchange(fd_, -1);
  const int close_error = ::close(fd) == 0 ? 0 : errno;
  if (write_error != 0) fail(kStatusCannotWrite, "cannot write file", write_error, unit_, name_.full_path);
  if (close_error != 0) fail(kStatusCannotWrite, "cannot close file", close_error, unit_, name_.full_path);
}

}  // namespace rotor

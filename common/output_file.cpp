#include "output_file.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "files_read.hpp"
#include "program_end.hpp"
#include "write_lock.hpp"

namespace rotor {

namespace {

constexpr std::size_t kFlushSize = 1 << 16;

// Nothing is emptied at the opening: the file is first compared with the
// files read, and emptied only after.  Write-only, so that a FIFO waits for
// its reader as it does for any writer.  A missing file is created, and
// the system may refuse the opening for that reason: another user's file
// in a shared sticky directory (/tmp) is not one to write into.
int open_flags(OutputFile::Open how) {
  if (how == OutputFile::Open::kAppend) return O_WRONLY | O_CREAT | O_APPEND;
  return O_WRONLY | O_CREAT;
}

bool refused_writing(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// A new opening of the file open on `fd`, for reading: through the
// descriptor, which reaches that file whatever its name names now, or,
// where /proc is not mounted, through `path`.  It never waits, should a
// FIFO have taken the name.
int open_for_reading(int fd, const std::string& path) {
  constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  const std::string through_descriptor = "/proc/self/fd/" + std::to_string(fd);
  const int reading = ::open(through_descriptor.c_str(), kFlags);
  if (reading >= 0 || errno != ENOENT) return reading;
  return ::open(path.c_str(), kFlags);
}

// Whether the last line of the regular file `written`, open on `fd` for
// writing only, lacks its line feed; false for an empty file and for one
// that cannot be read.  Its last byte is read through an opening of its
// own, used only when that is the same file.
bool last_line_end_missing(int fd, const std::string& path, const struct stat& written) {
  if (written.st_size == 0) return false;
  const int reading = open_for_reading(fd, path);
  if (reading < 0) return false;
  const auto status = regular_file_status(reading);
  char last = '\n';
  const bool missing = status && same_file(*status, written.st_dev, written.st_ino) &&
                       ::pread(reading, &last, 1, written.st_size - 1) == 1 && last != '\n';
  ::close(reading);
  return missing;
}

}  // namespace

OutputFile::OutputFile(int unit, std::string_view name, Open how)
    : OutputFile(unit, resolve_file_name(unit, name), how) {}

OutputFile::OutputFile(int unit, FileName name, Open how) : unit_(unit), name_(std::move(name)) {
  if (open_by_name(how)) {
    // A FIFO or a device has nothing to lock or to take out.
    if (how == Open::kAppend) {
      append_begins_ = regular_file_status(fd_).has_value();
    } else {
      empty();
    }
  }
  pending_.reserve(kFlushSize * 2);
}

OutputFile::OutputFile(int unit, FileName name, int fd, std::string_view object)
    : unit_(unit), name_(std::move(name)), object_(object), fd_(fd) {
  pending_.reserve(kFlushSize * 2);
}

// In memory: a copy needs no directory, and no file system can be too
// small for it or refuse it.
OutputFile OutputFile::private_copy(int unit, const FileName& shown) {
  const int fd = ::memfd_create("working copy", MFD_CLOEXEC);
  if (fd < 0) {
    throw FileError(kStatusCannotOpen, with_reason("cannot open working copy of file", errno), {unit, shown.full_path});
  }
  return OutputFile(unit, shown, fd, "working copy of file");
}

// The file that the name names now.  False when the file cannot be written
// but is kept for its first write to fail.  A file that this run reads is
// refused, whatever the opening: appended to, it would be written while
// it is read.
bool OutputFile::open_by_name(Open how) {
  fd_ = ::open(name_.path.c_str(), open_flags(how) | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    open_failed(how, errno);
    return false;
  }
  refuse_if_read(fd_);
  return true;
}

// A file that cannot be opened for writing may still be one that is read:
// that is said first.  An existing file of the history kind that may not be
// written is kept, and its first write fails for that reason.
void OutputFile::open_failed(Open how, int error) {
  const int existing = ::open(name_.path.c_str(), O_PATH | O_CLOEXEC);
  if (existing >= 0) {
    refuse_if_read(existing);
    if (how == Open::kOrCreate && refused_writing(error)) {
      fd_ = existing;
      write_refused_ = error;
      return;
    }
    ::close(existing);
  }
  fail(kStatusCannotOpen, "cannot open", error);
}

void OutputFile::refuse_if_read(int fd) {
  const auto unit_read = unit_that_read(fd);
  if (!unit_read) return;
  ::close(fd);
  fd_ = -1;
  throw FileError(kStatusCannotOpen, "cannot replace the file read on unit " + std::to_string(*unit_read),
                  {unit_, name_.full_path});
}

// As the opening of a file to be replaced would; a pipe, a FIFO or a device
// has nothing to empty.
void OutputFile::empty() {
  if (!regular_file_status(fd_) || ::ftruncate(fd_, 0) == 0) return;
  const int error = errno;
  ::close(std::exchange(fd_, -1));
  fail(kStatusCannotOpen, "cannot open", error);
}

void OutputFile::fail(int status, std::string_view action, int error) { fail(status, action, std::strerror(error)); }

void OutputFile::fail(int status, std::string_view action, std::string_view reason) {
  std::string words(action);
  words += ' ';
  words += object_;
  throw FileError(status, with_reason(words, reason), {unit_, name_.full_path});
}

// The first write of an append to a regular file takes it for this writer
// alone, and only then are its length and its last line looked at: other
// writers of the same file append before or after the whole of what this
// one writes, never in between, and the length restored on a failed write
// is this writer's own start.  A file that another keeps locked is not
// written at all.  A file that has lost its last name by then, replaced
// or removed while this writer waited or read its input, is given up for
// the file that the name names now: nothing is written where no name
// reaches it.  A last line without its line feed is still a line: what
// is appended starts on a line of its own.  The lock is held for the
// writing only, so a writer still reading its input holds up no other.
void OutputFile::begin_append() {
  append_begins_ = false;
  WriteLock lock;
  for (;;) {
    if (!lock.take(fd_)) refuse_still_locked();
    const auto locked = regular_file_status(fd_);
    if (!locked) return;
    if (locked->st_nlink > 0) {
      length_before_ = locked->st_size;
      if (last_line_end_missing(fd_, name_.path, *locked)) pending_.insert(pending_.begin(), '\n');
      return;
    }
    // Every file opened again is waited for within the one bound, so a
    // name that keeps being given to new files ends the wait as a lock
    // never let go does.
    if (lock.over()) refuse_still_locked();
    ::close(std::exchange(fd_, -1));
    open_by_name(Open::kAppend);
    if (!regular_file_status(fd_)) return;  // a FIFO or a device has taken the name
  }
}

void OutputFile::refuse_still_locked() {
  pending_.clear();
  ::close(std::exchange(fd_, -1));
  fail(kStatusCannotWrite, "cannot write", kStillLocked);
}

// An appended file loses what this opening wrote of it, so that it only
// ever grows by whole pieces.
void OutputFile::undo_append() {
  if (length_before_) (void)::ftruncate(fd_, *length_before_);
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
  pending_.append(line);
  pending_.push_back('\n');
  if (pending_.size() >= kFlushSize) flush();
}

void OutputFile::write_text(std::string_view text) {
  pending_.append(text);
  if (pending_.size() >= kFlushSize) flush();
}

void OutputFile::flush() {
  if (const int error = write_pending(); error != 0) {
    undo_append();
    fail(kStatusCannotWrite, "cannot write", error);
  }
}

// Writes and forgets the pending text; the system's error number when a
// write fails, else 0.  A file to which nothing is written is left as it
// was.
int OutputFile::write_pending() {
  if (pending_.empty()) return 0;
  if (append_begins_) begin_append();
  std::size_t done = 0;
  int error = write_refused_;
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
  if (write_error != 0) undo_append();
  const int fd = std::exchange(fd_, -1);
  const int close_error = ::close(fd) == 0 ? 0 : errno;
  if (write_error != 0) fail(kStatusCannotWrite, "cannot write", write_error);
  if (close_error != 0) fail(kStatusCannotWrite, "cannot close", close_error);
}

InputFile OutputFile::read_back() {
  flush();
  if (::lseek(fd_, 0, SEEK_SET) < 0) fail(kStatusCannotRead, "cannot rewind", errno);
  return InputFile(unit_, name_, std::exchange(fd_, -1));
}

}  // namespace rotor

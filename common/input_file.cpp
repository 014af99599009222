/*
 * Reads a file through a growable block of bytes and hands out lines as views into it. Opening
 * resolves the name, may create a missing file, notes the file as read for the run and allocates a
 * 256 KiB block. fill moves the unread bytes to the front and reads more after them. It doubles
 * the block when it is full, so a line of any length ends up whole in it. Open and read failures
 * become FileError naming the unit and full path.
 */
#include "input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "files_read.hpp"

namespace rotor {

namespace {

constexpr std::size_t kBlockSize = 1 << 18;

bool is_directory(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

InputFile::InputFile(int unit, std::string_view name, Open how)
    : unit_(unit), name_(resolve_file_name(unit, name)) {
  fd_ = ::open(name_.path.c_str(), O_RDONLY | O_CLOEXEC);
  // Only a missing file may be created; any other open error is reported as cannot open.
  if (fd_ < 0 && errno == ENOENT) {
    if (how == Open::kExisting) fail(kStatusFileNotFound, kWordsFileNotFound);
    fd_ = ::open(name_.path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
  }
  if (fd_ < 0) fail(kStatusCannotOpen, with_reason("cannot open file", errno));
  // A file that may be created is never a directory: refused at the
  // opening, as its creation would be.
  if (how == Open::kOrCreate && is_directory(fd_)) {
    ::close(std::exchange(fd_, -1));
    fail(kStatusCannotOpen, with_reason("cannot open file", EISDIR));
  }
  note_file_read(fd_, unit_);
  capacity_ = kBlockSize;
  block_ = std::make_unique<char[]>(capacity_);
}

InputFile::InputFile(int unit, FileName name, int fd)
    : unit_(unit),
      name_(std::move(name)),
      fd_(fd),
      block_(std::make_unique<char[]>(kBlockSize)),
      capacity_(kBlockSize) {}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

void InputFile::fail(int status, std::string_view words) const {
  throw FileError(status, words, where());
}

// Moves the unread bytes to the front of the block and reads more after
// them; false when the file has nothing more.
bool InputFile::fill() {
  if (at_eof_) return false;
  if (next_ > 0) {
    std::memmove(block_.get(), block_.get() + next_, end_ - next_);
    end_ -= next_;
    last_ = last_ >= next_ ? last_ - next_ : 0;
    next_ = 0;
  }
  // After compaction, end_ equal to capacity_ means one unfinished line fills the whole block. For
  // example, 256 KiB with no line feed doubles to 512 KiB.
  if (end_ == capacity_) {
    auto bigger = std::make_unique<char[]>(capacity_ * 2);
    std::memcpy(bigger.get(), block_.get(), end_);
    block_ = std::move(bigger);
    capacity_ *= 2;
  }
  for (;;) {
    const ssize_t got = ::read(fd_, block_.get() + end_, capacity_ - end_);
    if (got > 0) {
      end_ += static_cast<std::size_t>(got);
      return true;
    }
    if (got == 0) {
      at_eof_ = true;
      return false;
    }
    // A read interrupted by a signal is retried.
    if (errno != EINTR) fail(kStatusCannotRead, with_reason("cannot read file", errno));
  }
}

// The next line when the block holds no line feed after the unread bytes.
std::optional<std::string_view> InputFile::next_line_after_fill() {
  std::size_t searched = end_;
  const char* feed = nullptr;
  for (;;) {
    // The scan position is kept relative to next_, because fill moves the unread bytes to the
    // front. Each search starts where the last one stopped, so no byte is scanned twice.
    const std::size_t scanned = searched - next_;
    if (!fill()) break;
    searched = next_ + scanned;
    feed = static_cast<const char*>(std::memchr(block_.get() + searched, '\n', end_ - searched));
    if (feed != nullptr) break;
    searched = end_;
  }
  if (feed != nullptr) return take_line(feed, true);
  // At the end of the file, a last line without a line feed is still handed out.
  if (next_ == end_) return std::nullopt;
  return take_line(block_.get() + end_, false);
}

void InputFile::step_back() { next_ = last_; }

void InputFile::rewind() {
  if (::lseek(fd_, 0, SEEK_SET) < 0) fail(kStatusCannotRead, with_reason("cannot rewind file", errno));
  end_ = next_ = last_ = 0;
  at_eof_ = false;
}

}  // namespace rotor

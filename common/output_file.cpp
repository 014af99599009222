#include "output_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rotor {

namespace {

constexpr std::size_t kFlushSize = 1 << 16;

[[noreturn]] void fail(int status, std::string_view words, int error, int unit, const std::string& path) {
  throw FileError(status, std::string(words) + " (" + std::strerror(error) + ")", {unit, path});
}

int open_flags(OutputFile::Open how) {
  switch (how) {
    case OutputFile::Open::kAppend:
      return O_WRONLY | O_CREAT | O_APPEND;
    case OutputFile::Open::kOrCreate:
      return O_RDWR | O_CREAT | O_TRUNC;
    case OutputFile::Open::kCreateOrReplace:
      break;
  }
  return O_WRONLY | O_CREAT | O_TRUNC;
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
  if (fd_ < 0) fail(kStatusCannotOpen, "cannot open file", errno, unit_, name_.full_path);
  pending_.reserve(kFlushSize * 2);
}

OutputFile::~OutputFile() {
  if (fd_ < 0) return;
  try {
    flush();
  } catch (const FileError&) {
    // Already failing: the report of the first failure is the one shown.
  }
  ::close(fd_);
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
  std::size_t done = 0;
  while (done < pending_.size()) {
    const ssize_t put = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      pending_.clear();
      fail(kStatusCannotWrite, "cannot write file", errno, unit_, name_.full_path);
    }
    done += static_cast<std::size_t>(put);
  }
  pending_.clear();
}

void OutputFile::close() {
  if (fd_ < 0) return;
  flush();
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail(kStatusCannotWrite, "cannot close file", errno, unit_, name_.full_path);
}

}  // namespace rotor

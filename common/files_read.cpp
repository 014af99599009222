#include "files_read.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace rotor {

namespace {

struct FileRead {
  dev_t device;
  ino_t inode;
  int unit;
  // A descriptor of the file, held until the run ends: while it is open,
  // the file's inode cannot pass to a file created later.
  int held;
};

// A handful at most: a program reads one to three files, and a file read
// again is noted once.
std::vector<FileRead> files_read;

// The file read as it was when noted, and as it is now: a file system may
// give a file a new inode once it is opened for writing (an overlay copies
// a lower file up), and the descriptor held on it then tells the new one.
bool is_file_read(const FileRead& file, const struct stat& status) {
  if (same_file(status, file.device, file.inode)) return true;
  struct stat now {};
  return file.held >= 0 && ::fstat(file.held, &now) == 0 && same_file(status, now.st_dev, now.st_ino);
}

const FileRead* find(const struct stat& status) {
  for (const FileRead& file : files_read) {
    if (is_file_read(file, status)) return &file;
  }
  return nullptr;
}

}  // namespace

bool same_file(const struct stat& status, dev_t device, ino_t inode) {
  return status.st_dev == device && status.st_ino == inode;
}

std::optional<struct stat> regular_file_status(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return status;
}

void note_file_read(int fd, int unit) {
  const auto status = regular_file_status(fd);
  if (!status || find(*status) != nullptr) return;
  files_read.push_back({status->st_dev, status->st_ino, unit, ::fcntl(fd, F_DUPFD_CLOEXEC, 3)});
}

std::optional<int> unit_that_read(int fd) {
  const auto status = regular_file_status(fd);
  if (!status) return std::nullopt;
  if (const FileRead* file = find(*status)) return file->unit;
  return std::nullopt;
}

void forget_files_read() {
  for (const FileRead& file : files_read) {
    if (file.held >= 0) ::close(file.held);
  }
  files_read.clear();
}

}  // namespace rotor

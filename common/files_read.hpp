// The files a program has read in this run, known by the file itself
// (device and inode) rather than by any of its names, so that no file it
// writes can be one of them under another name, a link or a path that
// cannot be resolved.
#pragma once

#include <sys/stat.h>

#include <optional>

namespace rotor {

// The status of the file open on `fd` when it is a regular file: the only
// kind that has a length and can be emptied or replaced.
std::optional<struct stat> regular_file_status(int fd);

// Whether `status` is that of the file `device` and `inode` name.
bool same_file(const struct stat& status, dev_t device, ino_t inode);

// Notes the file open on `fd`, read through `unit`.  Only regular files
// are noted: they are the ones that writing would empty or replace.
void note_file_read(int fd, int unit);

// The unit through which this run read the file open on `fd`, if it did.
std::optional<int> unit_that_read(int fd);

// For the program frame: a run begins with no file read.
void forget_files_read();

}  // namespace rotor

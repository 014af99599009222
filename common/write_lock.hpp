// The lock that keeps writers appending to one file at the same moment from
// writing into each other's pieces.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

namespace rotor {

// How long a lock held by another is waited for, and why the file is not
// written when it is still held after that.
inline constexpr std::chrono::seconds kLongestLockWait{10};
inline constexpr std::string_view kStillLocked = "still locked by another after 10 s";

// The wait for the lock of one append.  Its bound runs from its start and
// spans every file that the append locks: a file opened again by its name
// is waited for within the same bound.
class WriteLock {
 public:
  WriteLock();

  // Takes the whole of the regular file open on `fd` for this opening
  // alone, until the file is closed, and says whether the file may now be
  // written.  It may also when the file system gives no lock, and when the
  // program that started this one (this process or one it descends from)
  // holds an exclusive lock of the whole file, which it has taken for
  // itself.  Any other lock is waited for; false when it is still held at
  // the bound, and nothing is then taken.
  bool take(int fd);

  // Whether the bound has passed.
  bool over() const;

 private:
  bool held_by_the_starter(int fd);
  bool started_this_program(pid_t holder);
  bool descends_from(pid_t holder);

  std::chrono::steady_clock::time_point end_;
  std::chrono::microseconds pause_;
  std::vector<pid_t> not_the_starter_;  // holders already followed up the parents
  std::optional<bool> proc_is_own_;     // whether /proc numbers processes as this one does
};

}  // namespace rotor

// The lock that keeps writers appending to one file at the same moment from
// writing into each other's pieces.
#pragma once

#include <chrono>
#include <string_view>

namespace rotor {

// How long a lock held by another is waited for, and why the file is not
// written when it is still held after that.
inline constexpr std::chrono::seconds kLongestLockWait{10};
inline constexpr std::string_view kStillLocked = "still locked by another after 10 s";

// Takes the whole of the regular file open on `fd` for this opening alone,
// until the file is closed, and says whether the file may now be written.
// It may also when the file system gives no lock, and when the lock is
// held by the program that started this one (this process or one it
// descends from), which has taken the file for itself.  Any other lock is
// waited for a bounded time; false when it is still held after that, and
// nothing is then taken.
bool lock_for_writing(int fd);

}  // namespace rotor

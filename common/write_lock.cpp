#include "write_lock.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <thread>

namespace rotor {

namespace {

using Clock = std::chrono::steady_clock;

// Writers of this kind hold their lock for the few system calls of one
// write, so most waits end at the first pauses; the pauses grow so that
// a long wait costs little.
constexpr std::chrono::microseconds kFirstPause{50};
constexpr std::chrono::microseconds kLongestPause{5000};
// A line of parents longer than this is not followed to its end.
constexpr int kMostParents = 1024;

struct flock whole_file() {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  return whole;
}

enum class Attempt { kTaken, kHeldByAnother, kNoLock };

Attempt try_lock(int fd) {
  struct flock whole = whole_file();
  while (::fcntl(fd, F_OFD_SETLK, &whole) != 0) {
    if (errno == EINTR) continue;
    // ENOLCK, EINVAL: the file system gives no lock of this kind.
    return errno == EAGAIN || errno == EACCES ? Attempt::kHeldByAnother : Attempt::kNoLock;
  }
  return Attempt::kTaken;
}

// The parent of process `pid`, read from its entry under /proc; 0 when
// that cannot be read.  The entry reads "pid (name) state parent ...",
// and the name may hold any character, a ')' too: the fields are counted
// from the last ')', after which only numbers and letters follow.
pid_t parent_of(pid_t pid) {
  char path[32] = "/proc/";
  const auto [end, error] = std::to_chars(path + 6, path + sizeof path - 6, pid);
  if (error != std::errc{}) return 0;
  std::memcpy(end, "/stat", 6);
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[256];
  const ssize_t got = ::read(fd, text, sizeof text);
  ::close(fd);
  if (got <= 0) return 0;
  const char* const last = text + got;
  const char* name_end = static_cast<const char*>(::memrchr(text, ')', static_cast<std::size_t>(got)));
  constexpr std::ptrdiff_t kBeforeParent = 4;  // ") S "
  if (name_end == nullptr || last - name_end <= kBeforeParent) return 0;
  pid_t parent = 0;
  std::from_chars(name_end + kBeforeParent, last, parent);
  return parent;
}

// Whether the process lock of `holder` is that of the program that
// started this one: this process itself (a wrapper that locks the file
// and then becomes this program), its parent, or a process further up
// (a script, through the shells in between).  Where /proc cannot be
// read, only the parent is known.
bool started_this_program(pid_t holder) {
  if (holder <= 0) return false;  // an open file's lock, or a holder this system cannot name
  if (holder == ::getpid()) return true;
  pid_t ancestor = ::getppid();
  for (int step = 0; ancestor > 0 && step < kMostParents; ++step) {
    if (ancestor == holder) return true;
    ancestor = parent_of(ancestor);
  }
  return false;
}

// Whether the lock in the way of `fd` is the one lock not waited for.
bool held_by_the_starter(int fd) {
  struct flock whole = whole_file();
  if (::fcntl(fd, F_OFD_GETLK, &whole) != 0 || whole.l_type == F_UNLCK) return false;
  return started_this_program(whole.l_pid);
}

}  // namespace

// A lock of the open file description, not of the process: the program's
// other openings of the same file are closed without letting it go.  A
// lock held by another is tried again after pauses, not waited for in the
// system: that needs no signal and no timer, so the program's signals
// stay as its caller left them.
bool lock_for_writing(int fd) {
  const Clock::time_point end = Clock::now() + kLongestLockWait;
  std::chrono::microseconds pause = kFirstPause;
  for (;;) {
    if (try_lock(fd) != Attempt::kHeldByAnother || held_by_the_starter(fd)) return true;
    const Clock::time_point now = Clock::now();
    if (now >= end) return false;
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, end - now));
    pause = std::min(pause * 2, kLongestPause);
  }
}

}  // namespace rotor

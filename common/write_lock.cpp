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
constexpr std::chrono::microseconds kLongestPause{20000};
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

// Whether /proc is that of this process's pid namespace: a /proc of
// another gives other processes under the same numbers.
bool proc_numbers_as_this_process() {
  char link[32];
  const ssize_t got = ::readlink("/proc/self", link, sizeof link);
  if (got <= 0) return false;
  pid_t self = 0;
  const auto [end, error] = std::from_chars(link, link + got, self);
  return error == std::errc{} && end == link + got && self == ::getpid();
}

}  // namespace

WriteLock::WriteLock() : end_(Clock::now() + kLongestLockWait), pause_(kFirstPause) {}

bool WriteLock::over() const { return Clock::now() >= end_; }

// A lock of the open file description, not of the process: the program's
// other openings of the same file are closed without letting it go.  A
// lock held by another is tried again after pauses, not waited for in the
// system: that needs no signal and no timer, so the program's signals
// stay as its caller left them.
bool WriteLock::take(int fd) {
  for (;;) {
    if (try_lock(fd) != Attempt::kHeldByAnother || held_by_the_starter(fd)) return true;
    const Clock::time_point now = Clock::now();
    if (now >= end_) return false;
    std::this_thread::sleep_for(std::min<Clock::duration>(pause_, end_ - now));
    pause_ = std::min(pause_ * 2, kLongestPause);
  }
}

// Whether the lock in the way of `fd` is the one lock not waited for.
// Only beside an exclusive lock of the whole file can no other lock be
// held: a shared lock of the starter may have a reader beside it, and a
// lock of a part leaves the rest to others.
bool WriteLock::held_by_the_starter(int fd) {
  struct flock lock = whole_file();
  if (::fcntl(fd, F_OFD_GETLK, &lock) != 0) return false;
  if (lock.l_type != F_WRLCK || lock.l_start != 0 || lock.l_len != 0) return false;
  return started_this_program(lock.l_pid);
}

// Whether the process lock of `holder` is that of the program that
// started this one: this process itself (a wrapper that locks the file
// and then becomes this program), its parent, or a process further up
// (a script, through the shells in between).  A holder found not to be
// one is known at the next try without a look at any process: no process
// that this one descends from is ever found not to be one.
bool WriteLock::started_this_program(pid_t holder) {
  if (holder <= 0) return false;  // an open file's lock, or a holder this system cannot name
  if (std::find(not_the_starter_.begin(), not_the_starter_.end(), holder) != not_the_starter_.end()) return false;
  if (holder == ::getpid() || holder == ::getppid() || descends_from(holder)) return true;
  not_the_starter_.push_back(holder);
  return false;
}

// Whether the parent of this process descends from `holder`.  Where /proc
// cannot be read, or numbers the processes of another pid namespace, the
// parent's own parents are not known.
bool WriteLock::descends_from(pid_t holder) {
  if (!proc_is_own_) proc_is_own_ = proc_numbers_as_this_process();
  if (!*proc_is_own_) return false;
  pid_t ancestor = parent_of(::getppid());
  for (int step = 0; ancestor > 0 && step < kMostParents; ++step) {
    if (ancestor == holder) return true;
    ancestor = parent_of(ancestor);
  }
  return false;
}

}  // namespace rotor

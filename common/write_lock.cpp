#include "write_lock.hpp"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace rotor {

namespace {

// Writers of this kind hold their lock for the few system calls of one
// write, so a lock held for longer belongs to one that was stopped: it is
// waited for this long at most.
constexpr std::chrono::seconds kLongestWait{10};
// How often the signal comes again after the wait is over, should it have
// come while the waiter was not waiting.
constexpr std::chrono::milliseconds kRepeatAfterTheEnd{100};

struct flock whole_file() {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  return whole;
}

bool lock_taken_by_another(int error) { return error == EAGAIN || error == EACCES; }

// Whether the lock that keeps `fd` from the whole file is one to wait for.
// A process lock (fcntl, lockf) names its process, and may be the lock of
// the very script that runs this program around its own: it is not waited
// for.  The lock of an open file description, which is what a writer of
// this kind holds, names no process (-1), and neither does a holder that
// the system cannot name as a process of this machine (0, as for a lock
// held from another machine of a network file system).
bool lock_worth_waiting_for(int fd) {
  struct flock whole = whole_file();
  if (::fcntl(fd, F_OFD_GETLK, &whole) != 0) return false;
  return whole.l_type == F_UNLCK || whole.l_pid <= 0;
}

void interrupt_the_wait(int) {}

timespec timespec_of(std::chrono::nanoseconds time) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time);
  return {static_cast<time_t>(seconds.count()), static_cast<long>((time - seconds).count())};
}

std::chrono::nanoseconds monotonic_now() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// While it lives, a signal from a timer of the calling thread's own cuts a
// wait for a lock short once `longest` has passed.  Only then, not every so
// often: a waiter that is woken leaves the line of the lock's waiters, and
// many woken at once would all lose their turns.  Before and after, the
// program's signals are as they were.
class WaitBound {
 public:
  explicit WaitBound(std::chrono::seconds longest) : end_(monotonic_now() + longest) {
    struct sigaction interrupt {};
    interrupt.sa_handler = interrupt_the_wait;  // no SA_RESTART: the wait returns EINTR
    ::sigemptyset(&interrupt.sa_mask);
    if (::sigaction(SIGALRM, &interrupt, &old_action_) != 0) return;
    action_set_ = true;
    // A signal mask inherited with SIGALRM blocked would let the wait run on.
    sigset_t alarm;
    ::sigemptyset(&alarm);
    ::sigaddset(&alarm, SIGALRM);
    if (::pthread_sigmask(SIG_UNBLOCK, &alarm, &old_mask_) != 0) return;
    mask_set_ = true;
    struct sigevent event {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = SIGALRM;
    event._sigev_un._tid = ::gettid();  // sigev_notify_thread_id, which this C library does not name
    if (::timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0) return;
    timer_set_ = true;
    const itimerspec at_the_end{timespec_of(kRepeatAfterTheEnd), timespec_of(end_)};
    armed_ = ::timer_settime(timer_, TIMER_ABSTIME, &at_the_end, nullptr) == 0;
  }
  ~WaitBound() {
    if (timer_set_) ::timer_delete(timer_);
    if (mask_set_) ::pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
    if (action_set_) ::sigaction(SIGALRM, &old_action_, nullptr);
  }
  WaitBound(const WaitBound&) = delete;
  WaitBound& operator=(const WaitBound&) = delete;

  bool armed() const { return armed_; }
  bool over() const { return monotonic_now() >= end_; }

 private:
  std::chrono::nanoseconds end_;
  struct sigaction old_action_ {};
  sigset_t old_mask_{};
  timer_t timer_{};
  bool action_set_ = false;
  bool mask_set_ = false;
  bool timer_set_ = false;
  bool armed_ = false;
};

// Waits for the lock while it is held by writers of this kind, and for
// kLongestWait at most.  The system wakes the waiter as soon as the lock
// is let go, so writers that meet take turns without a pause between.
void wait_for_lock(int fd) {
  const WaitBound bound(kLongestWait);
  if (!bound.armed()) return;
  for (;;) {
    struct flock whole = whole_file();
    if (::fcntl(fd, F_OFD_SETLKW, &whole) == 0 || errno != EINTR) return;
    if (bound.over() || !lock_worth_waiting_for(fd)) return;
  }
}

}  // namespace

// A lock of the open file description, not of the process: the program's
// other openings of the same file are closed without letting it go.  Where
// the file system gives no lock (ENOLCK, or none of this kind), nothing is
// waited for.
void lock_for_writing(int fd) {
  struct flock whole = whole_file();
  int taken;
  while ((taken = ::fcntl(fd, F_OFD_SETLK, &whole)) != 0 && errno == EINTR) {
  }
  if (taken != 0 && lock_taken_by_another(errno) && lock_worth_waiting_for(fd)) wait_for_lock(fd);
}

}  // namespace rotor

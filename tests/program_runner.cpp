#include "program_runner.hpp"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace testing_support {

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until `end`, as poll takes them.
int milliseconds_until(Clock::time_point end) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

// Kills the child with SIGKILL once its time is up.
class Deadline {
 public:
  Deadline(pid_t child, std::chrono::seconds timeout) : child_(child) {
    if (timeout.count() > 0) end_ = Clock::now() + timeout;
  }
  // How long a wait for the child may take, in milliseconds; -1 for as long
  // as the child takes.
  int wait_limit() const { return end_ && !killed_ ? milliseconds_until(*end_) : -1; }
  void kill_when_due() {
    if (!end_ || killed_ || Clock::now() < *end_) return;
    ::kill(child_, SIGKILL);
    killed_ = true;
  }
  bool killed() const { return killed_; }

 private:
  pid_t child_;
  std::optional<Clock::time_point> end_;
  bool killed_ = false;
};

void drain(int out_fd, int err_fd, int in_fd, const std::string& input, Deadline& deadline, Outcome& outcome) {
  std::size_t written = 0;
  if (input.empty()) {
    ::close(in_fd);
    in_fd = -1;
  }
  pollfd fds[3];
  char buffer[65536];
  while (out_fd >= 0 || err_fd >= 0) {
    int n = 0;
    int out_slot = -1, err_slot = -1, in_slot = -1;
    if (out_fd >= 0) { fds[n] = {out_fd, POLLIN, 0}; out_slot = n++; }
    if (err_fd >= 0) { fds[n] = {err_fd, POLLIN, 0}; err_slot = n++; }
    if (in_fd >= 0) { fds[n] = {in_fd, POLLOUT, 0}; in_slot = n++; }
    const int ready = ::poll(fds, static_cast<nfds_t>(n), deadline.wait_limit());
    if (ready == 0) deadline.kill_when_due();
    if (ready <= 0) continue;
    auto take = [&](int slot, int& fd, std::string& sink) {
      if (slot < 0 || fds[slot].revents == 0) return;
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got <= 0) {
        ::close(fd);
        fd = -1;
      } else {
        sink.append(buffer, static_cast<std::size_t>(got));
      }
    };
    take(out_slot, out_fd, outcome.out);
    take(err_slot, err_fd, outcome.err);
    if (in_slot >= 0 && fds[in_slot].revents != 0) {
      const ssize_t put = ::write(in_fd, input.data() + written, input.size() - written);
      if (put > 0) written += static_cast<std::size_t>(put);
      if (put <= 0 || written == input.size()) {
        ::close(in_fd);
        in_fd = -1;
      }
    }
  }
  if (in_fd >= 0) ::close(in_fd);
}

// The child's wait status, once it has ended or been killed at its deadline.
int wait_for(pid_t child, Deadline& deadline) {
  int status = 0;
  for (;;) {
    const pid_t got = ::waitpid(child, &status, deadline.wait_limit() < 0 ? 0 : WNOHANG);
    if (got == child || (got < 0 && errno != EINTR)) return status;
    if (got == 0) {
      deadline.kill_when_due();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
}

// The wait status of a child that has no deadline.
int wait_for(pid_t child) {
  Deadline none(child, std::chrono::seconds{0});
  return wait_for(child, none);
}

// ---- in the child, between fork and exec ----

// Where the child tells the test which step of the start failed: a pipe
// closed on exec, so that the test reads nothing once the program runs.
struct StepFailed {
  int error;
  char step[120];
};

[[noreturn]] void give_up(int report, const char* step) {
  StepFailed failed{errno, {}};
  std::strncpy(failed.step, step, sizeof failed.step - 1);
  (void)!::write(report, &failed, sizeof failed);
  ::_exit(127);
}

bool redirect_output(Output output) {
  if (output == Output::kFull) {
    const int full = ::open("/dev/full", O_WRONLY);
    if (full < 0 || ::dup2(full, 1) < 0) return false;
    ::close(full);
  } else if (output == Output::kClosed) {
    ::close(1);
  }
  return true;
}

// In a mount namespace of the child's own, whose mounts never reach the
// test's.
void mount_all(const std::vector<Mount>& mounts, int report) {
  if (mounts.empty()) return;
  if (::unshare(CLONE_NEWNS) != 0) give_up(report, "enter a mount namespace of its own");
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) give_up(report, "make its mounts private");
  for (const Mount& m : mounts) {
    const unsigned long flags = m.read_only ? MS_RDONLY : 0;
    if (::mount(m.type.c_str(), m.target.c_str(), m.type.c_str(), flags, m.options.c_str()) != 0) {
      give_up(report, ("mount " + m.type + " on " + m.target).c_str());
    }
  }
}

// One name at a time, so that a directory whose path is longer than
// PATH_MAX can be entered too.
bool enter_directory(const std::string& path) {
  if (path.starts_with('/') && ::chdir("/") != 0) return false;
  for (std::size_t start = 0; start < path.size();) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    const std::string name = path.substr(start, slash - start);
    if (!name.empty() && ::chdir(name.c_str()) != 0) return false;
    start = slash + 1;
  }
  return true;
}

bool set_limit(int resource, long long limit) {
  const rlimit both{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
  return ::setrlimit(resource, &both) == 0;
}

// The limit comes with the default action of SIGXFSZ, whatever the test
// process does with it: coping with the signal is the program's business.
bool limit_file_size(long long limit) {
  return set_limit(RLIMIT_FSIZE, limit) && ::signal(SIGXFSZ, SIG_DFL) != SIG_ERR;
}

bool become_unprivileged() {
  return ::setgroups(0, nullptr) == 0 && ::setgid(kUnprivilegedId) == 0 && ::setuid(kUnprivilegedId) == 0;
}

void set_environment(const std::map<std::string, std::optional<std::string>>& env) {
  for (const auto& [name, value] : env) {
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
}

// The program is opened with the test's rights, before anything else
// changes, and started through that descriptor: a user who cannot search
// the directories of the build tree can still run it.
[[noreturn]] void start_program(const Invocation& invocation, Output output, int in, int out, int err, int report) {
  const int program = ::open(invocation.program.c_str(), O_PATH | O_CLOEXEC);
  if (program < 0) give_up(report, ("open the program " + invocation.program).c_str());
  if (::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) give_up(report, "take the standard streams");
  if (!redirect_output(output)) give_up(report, "direct standard output to /dev/full");
  mount_all(invocation.mounts, report);
  for (int fd : invocation.closed_descriptors) ::close(fd);
  if (!invocation.directory.empty() && !enter_directory(invocation.directory)) {
    give_up(report, ("enter the directory " + invocation.directory).c_str());
  }
  if (invocation.file_size_limit && !limit_file_size(*invocation.file_size_limit)) {
    give_up(report, "limit the file size");
  }
  if (invocation.unprivileged && !become_unprivileged()) give_up(report, "become the unprivileged user");
  set_environment(invocation.env);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(invocation.program.c_str()));
  for (const auto& argument : invocation.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // Last, once nothing else in the child needs memory: the test's own
  // address space may already be larger than the limit.
  if (invocation.address_space_limit && !set_limit(RLIMIT_AS, *invocation.address_space_limit)) {
    give_up(report, "limit the address space");
  }
  ::execveat(program, "", argv.data(), environ, AT_EMPTY_PATH);
  give_up(report, ("start the program " + invocation.program).c_str());
}

// What the child reported before its exec, or nothing once it runs.
std::optional<std::string> start_failure(int report) {
  StepFailed failed{};
  ssize_t got;
  while ((got = ::read(report, &failed, sizeof failed)) < 0 && errno == EINTR) {
  }
  ::close(report);
  if (got != static_cast<ssize_t>(sizeof failed)) return std::nullopt;
  return std::string("cannot ") + failed.step + " (" + std::strerror(failed.error) + ")";
}

// ---- FIFO ends ----

// The FIFO opened for writing once a reader has it open; -1 when none
// came in time.
int open_when_read(const std::string& path, Clock::time_point end) {
  for (;;) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 || errno != ENXIO || Clock::now() >= end) return fd;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void feed_fifo(const std::string& path, const std::string& text, Clock::time_point end) {
  const int fd = open_when_read(path, end);
  if (fd < 0) return;
  for (std::size_t done = 0; done < text.size();) {
    pollfd slot{fd, POLLOUT, 0};
    const int ready = ::poll(&slot, 1, milliseconds_until(end));
    if (ready == 0 || (ready < 0 && errno != EINTR)) break;
    const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put > 0) done += static_cast<std::size_t>(put);
    if (put < 0 && errno != EAGAIN && errno != EINTR) break;  // the reader is gone
  }
  ::close(fd);
}

// Until the last writer has closed the FIFO (a FIFO that no writer has
// opened yet is not at its end) or `end` has passed.
void collect_fifo(int fd, Clock::time_point end, std::string& collected) {
  char buffer[65536];
  for (;;) {
    pollfd slot{fd, POLLIN, 0};
    const int ready = ::poll(&slot, 1, milliseconds_until(end));
    if (ready == 0 || (ready < 0 && errno != EINTR)) return;
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) return;
    if (got > 0) collected.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

Outcome run(const Invocation& invocation, Output output) {
  // Close-on-exec, so that a run started at the same time from another
  // thread does not hold these pipes open.
  int out_pipe[2], err_pipe[2], in_pipe[2], report_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0 || ::pipe2(in_pipe, O_CLOEXEC) != 0 ||
      ::pipe2(report_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe");
  }
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) start_program(invocation, output, in_pipe[0], out_pipe[1], err_pipe[1], report_pipe[1]);
  for (const int fd : {in_pipe[0], out_pipe[1], err_pipe[1], report_pipe[1]}) ::close(fd);
  if (const auto failure = start_failure(report_pipe[0])) {
    for (const int fd : {in_pipe[1], out_pipe[0], err_pipe[0]}) ::close(fd);
    wait_for(child);
    throw StartFailure(*failure);
  }
  ::signal(SIGPIPE, SIG_IGN);
  Outcome outcome;
  Deadline deadline(child, invocation.timeout);
  drain(out_pipe[0], err_pipe[0], in_pipe[1], invocation.input, deadline, outcome);
  const int status = wait_for(child, deadline);
  outcome.timed_out = deadline.killed();
  if (WIFEXITED(status)) {
    outcome.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    outcome.signal = WTERMSIG(status);
  }
  return outcome;
}

std::optional<std::string> cannot_mount(const std::vector<Mount>& mounts) {
  int report_pipe[2];
  if (::pipe2(report_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    mount_all(mounts, report_pipe[1]);
    ::_exit(0);
  }
  ::close(report_pipe[1]);
  auto failure = start_failure(report_pipe[0]);
  wait_for(child);
  return failure;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "rotorderiv-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, const std::string& content) const {
  std::ofstream file(this->file(name), std::ios::binary);
  file << content;
  if (!file) throw std::runtime_error("cannot write " + name);
}

std::string TempDir::read(const std::string& name) const {
  std::ifstream file(this->file(name), std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + name);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

bool TempDir::exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

// A write into a FIFO whose reader has gone must fail, not end the tests.
FifoWriter::FifoWriter(std::string path, std::string text, std::chrono::seconds patience) {
  ::signal(SIGPIPE, SIG_IGN);
  thread_ = std::thread([path = std::move(path), text = std::move(text), end = Clock::now() + patience] {
    feed_fifo(path, text, end);
  });
}

FifoWriter::~FifoWriter() { thread_.join(); }

FifoReader::FifoReader(const std::string& path, std::chrono::seconds patience)
    : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
  if (fd_ < 0) throw std::runtime_error("cannot open FIFO " + path);
  thread_ = std::thread([this, end = Clock::now() + patience] { collect_fifo(fd_, end, collected_); });
}

FifoReader::~FifoReader() {
  if (thread_.joinable()) thread_.join();
  ::close(fd_);
}

std::string FifoReader::take() {
  if (thread_.joinable()) thread_.join();
  return std::move(collected_);
}

std::string lines(const std::vector<std::string>& items) {
  std::string text;
  for (const auto& item : items) text += item + "\n";
  return text;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> result;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t feed = text.find('\n', start);
    result.push_back(text.substr(start, feed - start));
    if (feed == std::string::npos) break;
    start = feed + 1;
  }
  return result;
}

}  // namespace testing_support

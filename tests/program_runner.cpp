#include "program_runner.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

namespace {

void drain(int out_fd, int err_fd, int in_fd, const std::string& input, Outcome& outcome) {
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
    if (::poll(fds, static_cast<nfds_t>(n), -1) < 0) continue;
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

}  // namespace

Outcome run(const Invocation& invocation, Output output) {
  int out_pipe[2], err_pipe[2], in_pipe[2];
  if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0 || ::pipe(in_pipe) != 0) throw std::runtime_error("pipe");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    ::dup2(in_pipe[0], 0);
    ::dup2(out_pipe[1], 1);
    ::dup2(err_pipe[1], 2);
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) ::close(fd);
    if (output == Output::kFull) {
      const int full = ::open("/dev/full", O_WRONLY);
      if (full < 0 || ::dup2(full, 1) < 0) ::_exit(127);
      ::close(full);
    } else if (output == Output::kClosed) {
      ::close(1);
    }
    if (!invocation.directory.empty() && ::chdir(invocation.directory.c_str()) != 0) ::_exit(127);
    for (const auto& [name, value] : invocation.env) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(invocation.program.c_str()));
    for (const auto& argument : invocation.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(invocation.program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  ::signal(SIGPIPE, SIG_IGN);
  Outcome outcome;
  drain(out_pipe[0], err_pipe[0], in_pipe[1], invocation.input, outcome);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status)) {
    outcome.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    outcome.signal = WTERMSIG(status);
  }
  return outcome;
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

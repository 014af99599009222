// Runs a built program in a directory of its own and collects what it did.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct Outcome {
  int status = -1;         // exit status; -1 when ended by a signal
  int signal = 0;
  bool timed_out = false;  // killed with SIGKILL when its timeout passed
  std::string out;         // standard output
  std::string err;         // standard error
};

// The user and group a run can be given in place of the test's own: a
// user that the permission bits of files and directories apply to.
inline constexpr unsigned kUnprivilegedId = 65534;

// A file system mounted for one run, in a mount namespace of the run's own:
// nothing stays mounted once the run ends.  Needs the right to mount.
struct Mount {
  std::string type;     // "tmpfs", "overlay", ...
  std::string target;   // an existing directory
  std::string options;  // as mount -o takes them, without ro
  bool read_only = false;
};

struct Invocation {
  std::string program;                                     // path of the binary
  std::vector<std::string> arguments;
  std::string directory;                                   // working directory, entered one name at a time
  std::map<std::string, std::optional<std::string>> env;   // set, or unset with nullopt
  std::string input;                                       // standard input
  std::vector<int> closed_descriptors = {};                // of 0, 1, 2: closed when the program starts
  std::chrono::seconds timeout{0};                         // then killed with SIGKILL; no limit when zero
  bool unprivileged = false;  // runs as kUnprivilegedId, after entering the directory with the test's rights
  std::optional<long long> file_size_limit = std::nullopt;  // RLIMIT_FSIZE in bytes
  std::optional<long long> address_space_limit = std::nullopt;  // RLIMIT_AS in bytes, set just before the start
  std::vector<Mount> mounts = {};  // mounted in this order, before the directory is entered
};

// The program could not be started: which step of the start failed, and
// why.  A program never ran, so there is no outcome to judge.
class StartFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the program's standard output goes: captured into Outcome::out, a
// full disk (/dev/full), or nowhere (closed).
enum class Output { kCaptured, kFull, kClosed };

// Throws StartFailure when the program cannot be started.
Outcome run(const Invocation& invocation, Output output = Output::kCaptured);

// Why `mounts` cannot be mounted for a run here, or nothing when they can.
std::optional<std::string> cannot_mount(const std::vector<Mount>& mounts);

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& content) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::string path_;
};

// Writes a text into a FIFO from a thread of its own, once a program opens
// the FIFO for reading.  It gives up when `patience` has passed, so that a
// program that never opens the FIFO, or stops reading it, cannot hold the
// test.
class FifoWriter {
 public:
  FifoWriter(std::string path, std::string text, std::chrono::seconds patience);
  ~FifoWriter();
  FifoWriter(const FifoWriter&) = delete;
  FifoWriter& operator=(const FifoWriter&) = delete;

 private:
  std::thread thread_;
};

// Collects what programs write into a FIFO, from a thread of its own, until
// the last writer closes it or `patience` has passed.  The FIFO is open for
// reading from the start, so that a writer never waits to open it.
class FifoReader {
 public:
  FifoReader(const std::string& path, std::chrono::seconds patience);
  ~FifoReader();
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;

  // Waits for the end of the collection and hands over the bytes.
  std::string take();

 private:
  int fd_;
  std::string collected_;
  std::thread thread_;
};

// Joins lines, each followed by a line feed.
std::string lines(const std::vector<std::string>& items);

// The lines of a text, without their line feeds.
std::vector<std::string> split_lines(const std::string& text);

}  // namespace testing_support

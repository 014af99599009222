// Runs a built program in a directory of its own and collects what it did.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct Outcome {
  int status = -1;      // exit status; -1 when ended by a signal
  int signal = 0;
  std::string out;      // standard output
  std::string err;      // standard error
};

struct Invocation {
  std::string program;                                     // path of the binary
  std::vector<std::string> arguments;
  std::string directory;                                   // working directory
  std::map<std::string, std::optional<std::string>> env;   // set, or unset with nullopt
  std::string input;                                       // standard input
};

// Where the program's standard output goes: captured into Outcome::out, a
// full disk (/dev/full), or nowhere (closed).
enum class Output { kCaptured, kFull, kClosed };

Outcome run(const Invocation& invocation, Output output = Output::kCaptured);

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

// Joins lines, each followed by a line feed.
std::string lines(const std::vector<std::string>& items);

// The lines of a text, without their line feeds.
std::vector<std::string> split_lines(const std::string& text);

}  // namespace testing_support

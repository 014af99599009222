#include "fuzz_support.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace fuzz_support {

namespace {
constexpr rlim_t kMaxFileSize = 32 << 20;
}  // namespace

void silence_output() {
  const int null = ::open("/dev/null", O_WRONLY);
  if (null >= 0) {
    ::dup2(null, 1);
    ::close(null);
  }
}

void enter_work_directory() {
  std::string pattern = "/tmp/rotorderiv-fuzz-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) std::abort();
  // A fuzzed RC file may ask for billions of simulation rows; past this size
  // a write fails like on a full disk, which the programs report cleanly.
  const rlimit file_size{kMaxFileSize, kMaxFileSize};
  ::setrlimit(RLIMIT_FSIZE, &file_size);
  ::signal(SIGXFSZ, SIG_IGN);
}

void write_file(const std::string& name, std::string_view content) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (!content.empty()) std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
}

void remove_file(const std::string& name) { ::unlink(name.c_str()); }

const std::string& input_as_file(const std::uint8_t* data, std::size_t size) {
  // Ends in ".inp" so that the generators take the name as it stands.
  static const std::string path = "/tmp/rdfuzz-" + std::to_string(::getpid()) + ".inp";
  write_file(path, std::string_view(reinterpret_cast<const char*>(data), size));
  return path;
}

}  // namespace fuzz_support

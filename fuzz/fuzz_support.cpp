#include "fuzz_support.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "file_error.hpp"

namespace fuzz_support {

namespace {

constexpr rlim_t kMaxFileSize = 32 << 20;

std::string work_directory;

void remove_work_directory() {
  std::error_code ignored;
  std::filesystem::remove_all(work_directory, ignored);
}

}  // namespace

void silence_output() {
  const int null = ::open("/dev/null", O_RDWR);
  if (null < 0) std::abort();
  ::dup2(null, 0);
  ::dup2(null, 1);
  ::close(null);
}

void check_status(int status) {
  if (status == rotor::kStatusInternal) std::abort();
}

void enter_work_directory() {
  std::string pattern = "/tmp/rotorderiv-fuzz-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) std::abort();
  work_directory = pattern;
  std::atexit(remove_work_directory);
  // A fuzzed RC file may ask for billions of simulation rows; past this size
  // a write fails like on a full disk, which the programs report cleanly.
  const rlimit file_size{kMaxFileSize, kMaxFileSize};
  ::setrlimit(RLIMIT_FSIZE, &file_size);
}

void write_file(const std::string& name, std::string_view content) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (!content.empty()) std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
}

std::string read_file(const std::string& name) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) std::abort();
  std::string content;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, got);
  std::fclose(file);
  return content;
}

const std::string& input_as_file(const std::uint8_t* data, std::size_t size) {
  // libFuzzer sets its own handler of SIGXFSZ after the initialisation and
  // ends the run on it; ignored, the signal leaves the write failing with
  // EFBIG, as the file size limit intends.
  ::signal(SIGXFSZ, SIG_IGN);
  // In the work directory, where the generators write beside it.  The name
  // is short, so that oscgen's base name fits, and ends in ".inp", so that
  // the generators take it as it stands.
  if (work_directory.empty()) std::abort();
  static const std::string path = "input.inp";
  write_file(path, std::string_view(reinterpret_cast<const char*>(data), size));
  return path;
}

}  // namespace fuzz_support

#include "program.hpp"

#include <fcntl.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "console.hpp"
#include "file_error.hpp"
#include "files_read.hpp"
#include "message.hpp"
#include "program_end.hpp"

namespace rotor {

namespace {

int report_failure(const FileError& failure) {
  flush_output();
  std::fprintf(stderr, "%s\n", failure.report().c_str());
  std::fflush(stderr);
  return failure.status();
}

// A failed write to standard output is found at the end, once the files
// are written in full: what the program printed is lost, so it failed.
FileError standard_output_failure(int error) {
  return FileError(kStatusCannotWrite, with_reason("cannot write standard output", error), StandardOutput{});
}

// A standard descriptor that the caller left closed would be handed to the
// first file opened, and what is printed, or read as an answer, would go to
// or come from that file.  Each is taken by /dev/null, opened so that its
// usual use fails: a write to standard output still fails as on a closed
// descriptor, and standard input reads as ended.
bool take_closed_standard_descriptors() {
  for (const int fd : {0, 1, 2}) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor is the one opened, and lower ones are taken.
    if (::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY) != fd) return false;
  }
  return true;
}

// The files read are those of one run: a run that follows in the same
// process starts afresh, and no descriptor outlives its run.
struct FilesReadInThisRun {
  FilesReadInThisRun() { forget_files_read(); }
  ~FilesReadInThisRun() { forget_files_read(); }
  FilesReadInThisRun(const FilesReadInThisRun&) = delete;
  FilesReadInThisRun& operator=(const FilesReadInThisRun&) = delete;
};

// Memory that runs out is no fault of the program, so its report says just
// that, in a constant line whose printing needs no memory.
int report_internal_failure(const std::exception& failure) {
  flush_output();
  if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) {
    std::fputs("out of memory\n", stderr);
  } else {
    std::fprintf(stderr, "internal failure: %s\n", failure.what());
  }
  std::fflush(stderr);
  return kStatusInternal;
}

}  // namespace

// A failure that a file found as it closed at the end of its scope is kept
// only when nothing else was failing, so it is always the first one.  A
// failure already reported hides a standard output that cannot be written.
int run_program(const std::function<void()>& work) {
  if (!take_closed_standard_descriptors()) {
    return report_internal_failure(std::runtime_error("cannot open /dev/null for a closed standard descriptor"));
  }
  // Past the file size limit a write fails (EFBIG) and is reported, and an
  // append is undone, rather than the program ending in the middle of it.
  std::signal(SIGXFSZ, SIG_IGN);
  const FilesReadInThisRun files_read;
  begin_program_run();
  begin_output();
  try {
    work();
  } catch (const NormalStop&) {
  } catch (const FileError& failure) {
    return report_failure(take_late_failure().value_or(failure));
  } catch (const std::exception& failure) {
    if (const auto late = take_late_failure()) return report_failure(*late);
    return report_internal_failure(failure);
  }
  if (const auto late = take_late_failure()) return report_failure(*late);
  if (const int error = finish_output(); error != 0) return report_failure(standard_output_failure(error));
  return 0;
}

Arguments arguments_of(int argc, char** argv) {
  Arguments arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

}  // namespace rotor

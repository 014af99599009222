#include "program.hpp"

#include <cstdio>

#include "console.hpp"
#include "file_error.hpp"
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

int report_internal_failure(const std::exception& failure) {
  flush_output();
  std::fprintf(stderr, "internal failure: %s\n", failure.what());
  std::fflush(stderr);
  return kStatusInternal;
}

}  // namespace

// A failure that a file found as it closed at the end of its scope is kept
// only when nothing else was failing, so it is always the first one.  A
// failure already reported hides a standard output that cannot be written.
int run_program(const std::function<void()>& work) {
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

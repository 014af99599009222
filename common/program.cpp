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

int report_internal_failure(const std::exception& failure) {
  flush_output();
  std::fprintf(stderr, "internal failure: %s\n", failure.what());
  std::fflush(stderr);
  return kStatusInternal;
}

}  // namespace

// A failure that a file found as it closed at the end of its scope is kept
// only when nothing else was failing, so it is always the first one.
int run_program(const std::function<void()>& work) {
  begin_program_run();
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
  flush_output();
  return 0;
}

Arguments arguments_of(int argc, char** argv) {
  Arguments arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

}  // namespace rotor

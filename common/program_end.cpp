#include "program_end.hpp"

#include <exception>
#include <utility>

namespace rotor {

namespace {

bool normal_stop_under_way = false;
std::optional<FileError> late_failure;

// An exception passing through the file's scope is a failure unless it is
// the normal stop.
bool failure_on_its_way() { return std::uncaught_exceptions() > 0 && !normal_stop_under_way; }

}  // namespace

void begin_normal_stop() { normal_stop_under_way = true; }

void hand_over_late_failure(const FileError& failure) {
  if (late_failure || failure_on_its_way()) return;
  late_failure = failure;
}

void begin_program_run() {
  normal_stop_under_way = false;
  late_failure.reset();
}

std::optional<FileError> take_late_failure() { return std::exchange(late_failure, std::nullopt); }

}  // namespace rotor

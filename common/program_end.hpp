// How a program is ending, as its files need to know it.  A file closed by
// the end of its life rather than by close() cannot throw a failed write:
// it hands the failure over here, and the program frame reports it.  While
// another failure is already on its way, such a failure is dropped: the
// first report is the one shown.
#pragma once

#include <optional>

#include "file_error.hpp"

namespace rotor {

// The normal stop has begun: the files it closes on its way out of their
// scopes still report their failures.
void begin_normal_stop();

// A failed write or close of a file at the end of its life.  Kept when no
// other failure is on its way and none was kept before.
void hand_over_late_failure(const FileError& failure);

// For the program frame: a run begins with nothing kept, and takes at its
// end what was kept.
void begin_program_run();
std::optional<FileError> take_late_failure();

}  // namespace rotor

// The frame of every program: its work runs inside, a normal stop ends it
// with status 0, and a failure of the file layer is reported on standard
// error and ends it with its own status.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rotor {

using Arguments = std::vector<std::string_view>;

// Runs `work` and returns the exit status.  Files the work opened are closed
// (and their lines put on disk) before the status is returned; a write that
// fails as they close is reported, as any other failure of the file layer,
// unless a failure is already being reported.  So is, after the files, a
// write to standard output that failed: everything printed must be out.
int run_program(const std::function<void()>& work);

// The arguments after the program name.
Arguments arguments_of(int argc, char** argv);

}  // namespace rotor

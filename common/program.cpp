#include "program.hpp"

#include <cstdio>

#include "console.hpp"
#include "file_error.hpp"
#include "message.hpp"

namespace rotor {

int run_program(const std::function<void()>& work) {
  try {
    work();
  } catch (const NormalStop&) {
  } catch (const FileError& failure) {
    flush_output();
    std::fprintf(stderr, "%s\n", failure.report().c_str());
    std::fflush(stderr);
    return failure.status();
  } catch (const std::exception& failure) {
    flush_output();
    std::fprintf(stderr, "internal failure: %s\n", failure.what());
    std::fflush(stderr);
    return kStatusInternal;
  }
  flush_output();
  return 0;
}

Arguments arguments_of(int argc, char** argv) {
  Arguments arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

}  // namespace rotor

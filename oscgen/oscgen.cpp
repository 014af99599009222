/*
 * Checks that there is exactly one argument, then reads the baseline it names and writes its
 * oscillation cases inside run_program.
 */
#include "oscgen.hpp"

#include "baseline_scan.hpp"
#include "message.hpp"
#include "oscillation_cases.hpp"

namespace oscgen {

namespace {

void generate(const rotor::Arguments& arguments) {
  // Any other count prints the two usage lines and stops normally before any file is opened.
  if (arguments.size() != 1) {
    rotor::print_message({"??? Enter the baseline TALVO RC Input Filename ???"});
    rotor::print_message({"??? on the command line, nothing else          ???"});
    rotor::stop_normally();
  }
  write_oscillation_cases(read_baseline(arguments.front()));
}

}  // namespace

}  // namespace oscgen

int run_oscgen(const rotor::Arguments& arguments) {
  return rotor::run_program([&] { oscgen::generate(arguments); });
}

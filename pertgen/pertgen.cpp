#include "pertgen.hpp"

#include <string>

#include "command_line.hpp"
#include "console.hpp"
#include "copy_pass.hpp"
#include "field_output.hpp"
#include "first_pass.hpp"
#include "input_file.hpp"
#include "message.hpp"
#include "output_file.hpp"
#include "perturbation_range.hpp"

namespace pertgen {

namespace {

constexpr std::int32_t kMaxRuns = 999;  // the run number has at most three digits

PerturbationRange settle_range(const CommandLine& command_line, const Baseline& baseline) {
  if (command_line.range_entries) return range_from_entries(*command_line.range_entries);
  if (command_line.itype >= 4) return rate_range();
  return velocity_range(baseline.wind, baseline.iunits);
}

// Both refusals come before the first run, so that no file is written.
void check_range(const PerturbationRange& range) {
  if (!is_steppable(range)) {
    rotor::print_message({" ??? pertgen needs finite range values and a positive step ???"});
    rotor::stop_normally();
  }
  if (count_runs(range, kMaxRuns) > kMaxRuns) {
    rotor::print_message({" ??? pertgen range gives more than 999 runs ???"});
    rotor::stop_normally();
  }
}

// <job><run number>PERTGEN.inp, the run number in I1, I2 or I3.
std::string run_file_name(const std::string& job_prefix, std::int32_t irun) {
  const int width = irun < 10 ? 1 : irun < 100 ? 2 : 3;
  return job_prefix + rotor::integer(irun, width) + "PERTGEN.inp";
}

void make_run(const CommandLine& command_line, const Perturbation& perturbation, std::int32_t irun) {
  rotor::InputFile baseline(99, command_line.rc_file_name, rotor::InputFile::Open::kExisting);
  // 'pertgen 3 job1PERTGEN' names its own baseline as the file of run 1:
  // the file layer refuses to replace it.
  rotor::OutputFile perturbed(98, run_file_name(command_line.job_prefix, irun),
                              rotor::OutputFile::Open::kCreateOrReplace);
  PerturbedCopy(baseline, perturbed, perturbation).copy();
  perturbed.close();
}

void generate(const rotor::Arguments& arguments) {
  const CommandLine command_line = read_command_line(arguments);
  rotor::print_line(" RCfilename = " + command_line.rc_file_name);
  const Baseline baseline = scan_baseline(command_line.rc_file_name);
  const PerturbationRange range = settle_range(command_line, baseline);
  check_range(range);
  RunSequence runs(range);
  std::int32_t irun = 0;
  while (const auto del = runs.next()) {
    ++irun;
    make_run(command_line, {baseline.sframe, command_line.itype, *del}, irun);
  }
}

}  // namespace

}  // namespace pertgen

int run_pertgen(const rotor::Arguments& arguments) {
  return rotor::run_program([&] { pertgen::generate(arguments); });
}

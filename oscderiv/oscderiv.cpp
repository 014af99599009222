#include "oscderiv.hpp"

#include "file_names.hpp"
#include "harmonic_analysis.hpp"
#include "history_file.hpp"
#include "history_scan.hpp"
#include "input_file.hpp"
#include "load_history.hpp"
#include "output_file.hpp"
#include "period_count.hpp"

namespace rotor::oscderiv {

namespace {

constexpr int kAnalysisOutputUnit = 99;

// Unit 98 opened again, as an existing file, for one reading.
InputFile open_history_for_reading() {
  return InputFile(kHistoryUnit, default_unit_name(kHistoryUnit), InputFile::Open::kExisting);
}

void analyse_oscillation_run() {
  InputFile analysis_output(kAnalysisOutputUnit, default_unit_name(kAnalysisOutputUnit), InputFile::Open::kOrCreate);
  // FORT98 may name the analysis output too.
  OutputFile history(kHistoryUnit, default_unit_name(kHistoryUnit), OutputFile::Open::kOrCreate, &analysis_output);
  // On disk before the scan, so that an unwritable history file fails first.
  history.write_line(history_header());
  history.flush();

  LoadHistory val;
  const ScanResult scan = scan_oscillation_run(analysis_output, history, val);
  history.close();

  PeriodCount periods;
  {
    InputFile first_reading = open_history_for_reading();
    periods = count_periods(first_reading);
  }
  InputFile second_reading = open_history_for_reading();
  second_reading.read_line();  // the header line

  const float omega = oscillation_frequency(periods);
  print_summary({omega, periods.nperiod, scan.ntimes, periods.ttotal, scan.dt});
  analyse_harmonics(second_reading, scan, val, {omega, periods.nperiod});
}

}  // namespace

}  // namespace rotor::oscderiv

int run_oscderiv(const rotor::Arguments&) {
  return rotor::run_program([] { rotor::oscderiv::analyse_oscillation_run(); });
}

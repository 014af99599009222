/*
 * Drives one oscillation analysis. It scans unit 99 into the history file and VAL, then reads the
 * history back twice: first to count the periods, then for the harmonic sums after the summary is
 * printed.
 */
#include "oscderiv.hpp"

#include "file_names.hpp"
#include "harmonic_analysis.hpp"
#include "history_output.hpp"
#include "history_scan.hpp"
#include "input_file.hpp"
#include "load_history.hpp"
#include "period_count.hpp"

namespace rotor::oscderiv {

namespace {

constexpr int kAnalysisOutputUnit = 99;

void analyse_oscillation_run() {
  // With kOrCreate the scan starts even when unit 99's file does not yet exist.
  InputFile analysis_output(kAnalysisOutputUnit, default_unit_name(kAnalysisOutputUnit), InputFile::Open::kOrCreate);
  HistoryOutput history;
  LoadHistory val;
  const ScanResult scan = scan_oscillation_run(analysis_output, history, val);

  // Read twice: for the periods, then from its first row for the sums.
  InputFile history_rows = history.close_for_reading();
  const PeriodCount periods = count_periods(history_rows);
  // Rewinding and passing over the header again puts the second pass back on the first history
  // row.
  history_rows.rewind();
  history_rows.read_line();  // the header line

  const float omega = oscillation_frequency(periods);
  print_summary({omega, periods.nperiod, scan.ntimes, periods.ttotal, scan.dt});
  analyse_harmonics(history_rows, scan, val, {omega, periods.nperiod});
}

}  // namespace

}  // namespace rotor::oscderiv

// The arguments are not used; the analysis runs inside run_program, whose return value becomes the
// exit status.
int run_oscderiv(const rotor::Arguments&) {
  return rotor::run_program([] { rotor::oscderiv::analyse_oscillation_run(); });
}

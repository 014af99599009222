#include "pertcollect.hpp"

#include <cstddef>
#include <string_view>

#include "analysis_scan.hpp"
#include "collected_run.hpp"
#include "file_names.hpp"
#include "input_file.hpp"
#include "output_file.hpp"
#include "text.hpp"

namespace {

constexpr std::size_t kOutfileWidth = 40;  // OUTFILE
constexpr int kAnalysisUnit = 99;
constexpr int kTableUnit = 98;

// Argument 2 as OUTFILE(1:LOUT); blank when it is not given, so that the
// file layer asks for the name.
std::string_view results_table_name(const rotor::Arguments& arguments) {
  if (arguments.size() < 2) return {};
  return rotor::trimmed(rotor::cut(arguments[1], kOutfileWidth));
}

}  // namespace

int run_pertcollect(const rotor::Arguments& arguments) {
  return rotor::run_program([&] {
    rotor::InputFile analysis(kAnalysisUnit, rotor::default_unit_name(kAnalysisUnit),
                              rotor::InputFile::Open::kOrCreate);
    rotor::OutputFile table(kTableUnit, results_table_name(arguments), rotor::OutputFile::Open::kAppend);
    pertcollect::CollectedRun run;
    pertcollect::scan_analysis_output(analysis, run);
    // The whole run block goes out only now: a collection that stops early
    // leaves the table as it was.
    table.write_text(run.run_block());
    table.close();
  });
}

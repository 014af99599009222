/*
 * Writes every line to both files; closing unit 98 hands back the private copy, so that the
 * analysis rereads it from the header line.
 */
#include "history_output.hpp"

#include "file_names.hpp"
#include "history_file.hpp"

namespace rotor::oscderiv {

HistoryOutput::HistoryOutput() : HistoryOutput(resolve_file_name(kHistoryUnit, default_unit_name(kHistoryUnit))) {}

HistoryOutput::HistoryOutput(const FileName& name)
    : copy_(OutputFile::private_copy(kHistoryUnit, name)), named_(kHistoryUnit, name, OutputFile::Open::kOrCreate) {
  write_line(history_header());
  named_.flush();
  copy_.flush();
}

InputFile HistoryOutput::close_for_reading() {
  named_.close();
  return copy_.read_back();
}

}  // namespace rotor::oscderiv

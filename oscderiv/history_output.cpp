#include "history_output.hpp"

#include "file_names.hpp"
#include "history_file.hpp"

namespace rotor::oscderiv {

HistoryOutput::HistoryOutput()
    : named_(kHistoryUnit, default_unit_name(kHistoryUnit), OutputFile::Open::kOrCreate),
      copy_(OutputFile::private_copy(kHistoryUnit, named_.name())) {
  write_line(history_header());
  named_.flush();
  copy_.flush();
}

InputFile HistoryOutput::close_for_reading() {
  named_.close();
  return copy_.read_back();
}

}  // namespace rotor::oscderiv

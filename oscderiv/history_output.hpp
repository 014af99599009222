// The oscillation history as it is written: the file of unit 98, and the
// program's private copy of the same lines, which the analysis reads back.
// So what is read back is this run's own, whatever the file of unit 98 is:
// a device, a pipe, or a file that another run replaces.
#pragma once

#include <string_view>

#include "file_names.hpp"
#include "input_file.hpp"
#include "output_file.hpp"

namespace rotor::oscderiv {

class HistoryOutput {
 public:
  // Makes the copy, then opens the default file of unit 98 (its name asked
  // for once, when it is blank), so that a copy that cannot be made leaves
  // the history file untouched.  The header line goes to both, on disk at
  // once, so that a history file that cannot be written fails first.
  HistoryOutput();

  void write_line(std::string_view line) {
    named_.write_line(line);
    copy_.write_line(line);
  }

  // Closes the file of unit 98; the copy, for reading from the header line.
  InputFile close_for_reading();

 private:
  explicit HistoryOutput(const FileName& name);

  OutputFile copy_;  // made first
  OutputFile named_;
};

}  // namespace rotor::oscderiv

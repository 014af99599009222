/*
 * Turns pertgen's entries into a CommandLine. Entry 1 selects the varied variable, entry 2 names
 * the baseline RC file, entry 3 gives the job prefix, and entries 4 to 6 give the range. An
 * unusable entry prints one message line and stops normally.
 */
#include "command_line.hpp"

#include "message.hpp"
#include "text.hpp"

namespace pertgen {

namespace {

constexpr std::size_t kNameWidth = 40;  // RCFILENAME
constexpr std::size_t kJobWidth = 20;   // JOB
constexpr std::string_view kSuffix = ".inp";

[[noreturn]] void refuse(std::string_view text) {
  rotor::print_message({text});
  rotor::stop_normally();
}

void check_entry_count(std::size_t count) {
  if (count < 2) refuse(" ??? pertgen requires at least 2 command line entries ???");
  // Four or five entries are refused because the range needs entries 4, 5 and 6 together.
  if (count == 4 || count == 5) refuse(" ??? pertgen requires only 3 entries or 4, 5 ahd 6 ???");
}

// Only the first character of entry 1 counts.
std::int32_t selector(std::string_view entry) {
  const char ctype = rotor::column(entry, 1);
  if (ctype < '1' || ctype > '6') refuse(" ??? pertgen entry 1 must be 1 U, 2 V, 3 W, 4 p, 5 q or 6 r ???");
  // Subtracting '0' gives the selector; for example, '5' yields 5, the pitch rate q.
  return ctype - '0';
}

// The name as RCFILENAME holds it, with ".inp" added unless it ends so.
std::string completed_name(std::string_view entry) {
  std::string name(rotor::trimmed(rotor::cut(entry, kNameWidth)));
  if (name.ends_with(kSuffix)) return name;
  name += kSuffix;
  if (name.size() > kNameWidth) refuse(" ??? pertgen RC file name with .inp exceeds 40 characters ???");
  return name;
}

}  // namespace

CommandLine read_command_line(const rotor::Arguments& arguments) {
  check_entry_count(arguments.size());
  CommandLine line;
  line.itype = selector(arguments[0]);
  line.rc_file_name = completed_name(arguments[1]);
  // Without entry 3 the prefix is "job", so run 1 is written to job1PERTGEN.inp.
  line.job_prefix = arguments.size() >= 3 ? rotor::trimmed(rotor::cut(arguments[2], kJobWidth)) : "job";
  if (arguments.size() >= 6) line.range_entries = {{arguments[3], arguments[4], arguments[5]}};
  return line;
}

}  // namespace pertgen

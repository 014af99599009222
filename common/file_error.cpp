/*
 * Builds the report of a file failure from its words and where it happened, and keeps the exit
 * status beside it. Both constructors copy what() into report_. with_reason appends a reason in
 * parentheses, taking it from strerror for an error number.
 */
#include "file_error.hpp"

#include <cstring>

namespace rotor {

namespace {

std::string make_report(std::string_view words, const FileWhere& where) {
  std::string report(words);
  // Unit 0 names a text variable: words "input conversion error" with path "CVAL" give "input
  // conversion error, internal read of text variable CVAL".
  if (where.unit == 0) {
    report += ", internal read of text variable ";
    report += where.path;
  } else {
    report += ", unit ";
    report += std::to_string(where.unit);
    report += ", file ";
    report += where.path;
  }
  return report;
}

}  // namespace

FileError::FileError(int status, std::string_view words, FileWhere where)
    : std::runtime_error(make_report(words, where)),
      status_(status),
      report_(what()) {}

FileError::FileError(int status, std::string_view words, StandardOutput)
    : std::runtime_error(std::string(words)), status_(status), report_(what()) {}

std::string with_reason(std::string_view words, int error) { return with_reason(words, std::strerror(error)); }

std::string with_reason(std::string_view words, std::string_view reason) {
  std::string text(words);
  text += " (";
  text += reason;
  text += ')';
  return text;
}

}  // namespace rotor

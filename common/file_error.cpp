#include "file_error.hpp"

namespace rotor {

namespace {

std::string make_report(std::string_view words, const FileWhere& where) {
  std::string report(words);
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

}  // namespace rotor

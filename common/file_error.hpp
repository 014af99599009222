// The one failure of the file layer: words, a unit and a file, and the exit
// status the program ends with.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace rotor {

// Exit statuses of the failures that the programs' users rely on.
inline constexpr int kStatusEndOfFile = 24;
inline constexpr int kStatusFileNotFound = 29;
inline constexpr int kStatusListSyntax = 59;
inline constexpr int kStatusConversion = 64;
// Our own numbers for the other failures of opening, reading and writing.
inline constexpr int kStatusCannotOpen = 30;
inline constexpr int kStatusCannotRead = 31;
inline constexpr int kStatusCannotWrite = 32;
// Not a failure of a file: the program could not go on (out of memory).
inline constexpr int kStatusInternal = 70;

inline constexpr std::string_view kWordsEndOfFile = "end-of-file during read";
inline constexpr std::string_view kWordsFileNotFound = "file not found";
inline constexpr std::string_view kWordsListSyntax = "list-directed I/O syntax error";
inline constexpr std::string_view kWordsConversion = "input conversion error";

// Where a failure happened: a unit connected to a file, or a text variable
// read as if it were a file of one line.
struct FileWhere {
  int unit = 0;          // 0 for a text variable
  std::string path;      // full path of the file, or the text variable's name
};

// Standard output, which has neither a unit nor a file: the words name it.
struct StandardOutput {};

class FileError : public std::runtime_error {
 public:
  FileError(int status, std::string_view words, FileWhere where);
  FileError(int status, std::string_view words, StandardOutput);

  int status() const { return status_; }
  // The report line, without its line feed.
  const std::string& report() const { return report_; }

 private:
  int status_;
  std::string report_;
};

// The words of a failure followed by the system's reason for it, as
// "cannot write file (No space left on device)".
std::string with_reason(std::string_view words, int error);
// The same with a reason of the program's own.
std::string with_reason(std::string_view words, std::string_view reason);

// A number failure found before it is known which unit was read; the reader
// that caught it rethrows it as a FileError naming its unit.
struct NumberError {
  int status;
  std::string_view words;
};

}  // namespace rotor

/*
 * Resolves the name a unit opens under. Blanks around it are dropped, a blank name is asked for on
 * the console until a non-blank answer comes, and a leading "~/" becomes HOME. A relative name
 * gets the working directory put before it, giving the full path that failures report.
 */
#include "file_names.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "console.hpp"
#include "file_error.hpp"

namespace rotor {

namespace {

// Only spaces count as blanks, so tabs stay. An all-blank name gives an empty view, which callers
// treat as missing.
std::string_view strip_blanks(std::string_view name) {
  const auto first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = name.find_last_not_of(' ');
  return name.substr(first, last - first + 1);
}

std::string ask_for_name(int unit) {
  for (;;) {
    print_line("File name missing or blank - please enter file name");
    print_text("UNIT " + std::to_string(unit) + "? ");
    flush_output();
    const auto answer = read_input_line();
    if (!answer) {
      throw FileError(kStatusEndOfFile, kWordsEndOfFile, {unit, "(standard input, asking for a file name)"});
    }
    const std::string_view name = strip_blanks(*answer);
    if (!name.empty()) return std::string(name);
  }
}

std::string working_directory() {
  std::string dir(256, '\0');
  while (getcwd(dir.data(), dir.size()) == nullptr) {
    // Only a buffer too small is worth another try; a working directory
    // that is gone leaves the name relative.
    if (errno != ERANGE) return ".";
    dir.resize(dir.size() * 2);
  }
  // getcwd ends the name with a NUL, so cutting there drops the unused rest of the buffer.
  dir.resize(dir.find('\0'));
  return dir;
}

}  // namespace

std::string default_unit_name(int unit) {
  const std::string variable = "FORT" + std::to_string(unit);
  // A set variable wins even when blank, and its value is returned untrimmed.
  if (const char* value = std::getenv(variable.c_str())) return value;
  return "fort." + std::to_string(unit);
}

FileName resolve_file_name(int unit, std::string_view given) {
  std::string name(strip_blanks(given));
  if (name.empty()) name = ask_for_name(unit);
  if (name.starts_with("~/")) {
    const char* home = std::getenv("HOME");
    std::string dir = home ? home : "";
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
    // substr(1) keeps the slash: with HOME "/h/" trimmed to "/h", "~/a" becomes "/h/a". With HOME
    // unset or empty it becomes "/a".
    name = dir + name.substr(1);
  }
  FileName result{name, name};
  if (!name.starts_with('/')) result.full_path = working_directory() + "/" + name;
  return result;
}

}  // namespace rotor

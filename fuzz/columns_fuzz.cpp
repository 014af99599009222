// `columns` on an arbitrary line: at pertgen's 120 columns, and at a width
// chosen by the first byte, from none to beyond the end of the line.
#include <cstdint>
#include <string_view>

#include "columns.hpp"
#include "file_error.hpp"

namespace {

void count(std::string_view line, std::int32_t n) {
  try {
    rotor::columns(line, n);
  } catch (const rotor::FileError&) {
    // A repeat count that is no whole number.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);
  count(line, 120);
  count(line, static_cast<std::int32_t>(data[0]) * 4 - 8);
  return 0;
}

// Fixed-column fields: the first byte chooses the layout, the rest is the line.
#include <cstdint>
#include <string_view>

#include "field_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned layout = data[0];
  const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);
  rotor::FieldReader reader(line, {99, "fuzz"});
  try {
    reader.skip(layout % 7);
    reader.integer(1 + layout % 4);
    reader.real(12, 0);
    reader.real(15, 4);
    reader.real(14, (layout >> 4) % 6);
    reader.integer(6);
  } catch (const rotor::FileError&) {
  }
  return 0;
}

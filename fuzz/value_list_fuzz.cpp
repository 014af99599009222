// The free-format value list on arbitrary lines, into a mix of reals and
// integers.
#include <cstdint>
#include <string_view>
#include <vector>

#include "file_error.hpp"
#include "list_input.hpp"

namespace {

// Splits the input at each line feed. The text after the last feed is returned as a final line,
// even when it is empty, and nullopt follows it; "a\n" gives "a", then "", then the end.
class Lines final : public rotor::LineSource {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  std::optional<std::string_view> next_line() override {
    if (done_) return std::nullopt;
    const auto feed = text_.find('\n');
    const std::string_view line = text_.substr(0, feed);
    if (feed == std::string_view::npos) {
      done_ = true;
    } else {
      text_.remove_prefix(feed + 1);
    }
    return line;
  }

 private:
  std::string_view text_;
  bool done_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Lines lines(std::string_view(reinterpret_cast<const char*>(data), size));
  float a = 0, b = 0, c = 0, d = 0;
  std::int32_t i = 0, j = 0, k = 0;
  try {
    // Asks for seven values that alternate between real and integer, read across as many lines as
    // the list needs; a NumberError ends this input.
    rotor::read_list_from(lines, {a, i, b, j, c, k, d});
  } catch (const rotor::NumberError&) {
  }
  return 0;
}

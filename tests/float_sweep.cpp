// Formats every finite float with 9 significant digits and reads it back
// through the value list and the F14.0 field; both must give the same bits.
// Prints the first texts that do not, and how many patterns did not.
// The text of a negative value is one character too long for the field,
// so the field takes it without its exponent letter ("-1.23456789+38").
// Runs on all cores; takes a few minutes.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include "field_input.hpp"
#include "list_input.hpp"

namespace {

class OneLine final : public rotor::LineSource {
 public:
  explicit OneLine(std::string_view line) : line_(line) {}
  std::optional<std::string_view> next_line() override { return line_; }

 private:
  std::string_view line_;
};

constexpr std::size_t kFieldWidth = 14;

// The text shown, or a copy without its exponent letter when it does not
// fit the field: the exponent's sign then starts it, as the field allows.
std::string_view field_text(std::string_view shown, char (&copy)[32]) {
  if (shown.size() <= kFieldWidth) return shown;
  const char* const end = std::remove_copy(shown.begin(), shown.end(), copy, 'e');
  return std::string_view(copy, static_cast<std::size_t>(end - copy));
}

// Counts the patterns in [first, last] that do not read back.
std::uint64_t sweep(std::uint64_t first, std::uint64_t last) {
  std::uint64_t failures = 0;
  for (std::uint64_t bits = first; bits <= last; ++bits) {
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    if (!std::isfinite(value)) continue;
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 8).ptr;
    const std::string_view shown(text, static_cast<std::size_t>(end - text));
    OneLine line(shown);
    float listed = 0;
    rotor::read_list_from(line, {listed});
    char in_field[32];
    const float field = rotor::FieldReader(field_text(shown, in_field), {0, "sweep"}).real(kFieldWidth, 0);
    const bool same = std::bit_cast<std::uint32_t>(listed) == bits && std::bit_cast<std::uint32_t>(field) == bits;
    if (!same) {
      if (failures < 10) std::printf("does not read back: %.*s\n", static_cast<int>(shown.size()), text);
      ++failures;
    }
  }
  return failures;
}

}  // namespace

int main() {
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  const std::uint64_t total = std::uint64_t{1} << 32;
  std::vector<std::uint64_t> failures(threads);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    const std::uint64_t first = total * t / threads;
    const std::uint64_t last = total * (t + 1) / threads - 1;
    workers.emplace_back([&failures, t, first, last] { failures[t] = sweep(first, last); });
  }
  std::uint64_t all = 0;
  for (unsigned t = 0; t < threads; ++t) {
    workers[t].join();
    all += failures[t];
  }
  std::printf("%llu of 2^32 patterns do not read back\n", static_cast<unsigned long long>(all));
  return all == 0 ? 0 : 1;
}

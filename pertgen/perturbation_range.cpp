/*
 * Builds the perturbation range from the command-line entries, from the rate default or from the
 * wind speed, then steps through it by repeated single-precision addition. RunSequence starts one
 * step before the first value, so its first next() returns that value. count_runs steps through
 * the same kind of sequence, so its count matches the runs that are later made.
 */
#include "perturbation_range.hpp"

#include <cmath>

#include "field_input.hpp"
#include "rc_file.hpp"
#include "text.hpp"

namespace pertgen {

namespace {

constexpr std::size_t kCfileWidth = 12;

float read_entry(std::string_view entry) {
  const std::string cfile = rotor::fit(entry, kCfileWidth);
  return rotor::FieldReader(cfile, rotor::FileWhere{0, "CFILE"}).real(kCfileWidth, 4);
}

}  // namespace

PerturbationRange range_from_entries(const std::array<std::string_view, 3>& entries) {
  PerturbationRange range;
  range.first = read_entry(entries[0]);
  range.last = read_entry(entries[1]);
  range.step = read_entry(entries[2]);
  return range;
}

PerturbationRange rate_range() { return {-0.1f, 0.1f, 0.2f}; }

PerturbationRange velocity_range(const Vector& wind, std::int32_t iunits) {
  float s = wind[0] * wind[0] + wind[1] * wind[1];
  s = s + wind[2] * wind[2];
  const float speed = std::sqrt(s);
  const float a = 0.0873f * speed;
  const float vmin = rotor::smallest_velocity_change(iunits);
  PerturbationRange range;
  // For example, wind (30, 0, 40) has speed 50, so a = 4.365. If a exceeds vmin, the range runs
  // from -4.365 to 4.365 in one step of 8.73, which gives two runs.
  range.last = a > vmin ? a : vmin;
  range.first = -range.last;
  range.step = range.last - range.first;
  return range;
}

bool is_steppable(const PerturbationRange& range) {
  return std::isfinite(range.first) && std::isfinite(range.last) && std::isfinite(range.step) && range.step > 0.0f;
}

RunSequence::RunSequence(const PerturbationRange& range)
    : del_(range.first - range.step), step_(range.step), limit_(range.last + 0.5f * range.step) {}

std::optional<float> RunSequence::next() {
  del_ = del_ + step_;
  if (del_ > limit_) return std::nullopt;
  return del_;
}

std::int32_t count_runs(const PerturbationRange& range, std::int32_t at_most) {
  RunSequence runs(range);
  std::int32_t count = 0;
  while (count <= at_most && runs.next()) ++count;
  return count;
}

}  // namespace pertgen

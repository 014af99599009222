// The rewritten value lines of the perturbed RC files.  Each rewritten line
// holds exactly the values read, in fixed columns; whatever followed them
// on the baseline lines is dropped.
#include "copy_pass.hpp"
#include "field_output.hpp"
#include "list_input.hpp"
#include "rc_file.hpp"

namespace pertgen {

namespace {

// Adds `del` to value number `position` (from 1); no value outside the list.
void shift(std::span<float> values, std::int32_t position, float del) {
  if (position < 1 || static_cast<std::size_t>(position) > values.size()) return;
  float& value = values[static_cast<std::size_t>(position) - 1];
  value = value + del;
}

}  // namespace

void PerturbedCopy::rewrite_sframe_block() {
  copy_next_line();  // the frame selector
  copy_next_line();  // caption
  std::array<float, 6> velocity_and_rates = read_six();
  shift(velocity_and_rates, perturbation_.itype, perturbation_.del);
  write_values(velocity_and_rates);
}

void PerturbedCopy::rewrite_yaw_block() {
  const std::array<float, 3> attitude = read_three();
  if (!rotor::attitude_is_zero(attitude[0], attitude[1], attitude[2])) rotor::refuse_attitude();
  write_values(attitude);
  copy_next_line();  // caption
  std::array<float, 3> velocity = read_three();
  shift(velocity, perturbation_.itype, perturbation_.del);
  write_values(velocity);
  copy_next_line();  // caption
  std::array<float, 3> rates = read_three();
  shift(rates, perturbation_.itype - 3, perturbation_.del);
  write_values(rates);
}

// A value that the list leaves unread (a null value, or one after a slash)
// is 0.
std::array<float, 3> PerturbedCopy::read_three() {
  std::array<float, 3> v{};
  rotor::read_list(baseline_, {v[0], v[1], v[2]});
  return v;
}

std::array<float, 6> PerturbedCopy::read_six() {
  std::array<float, 6> v{};
  rotor::read_list(baseline_, {v[0], v[1], v[2], v[3], v[4], v[5]});
  return v;
}

// 3F10.4 or 3F10.4,3X,3F10.4
void PerturbedCopy::write_values(std::span<const float> values) {
  line_.clear();
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i == 3) rotor::put_blanks(line_, 3);
    rotor::put_fixed(line_, values[i], 10, 4);
  }
  perturbed_.write_line(line_);
}

}  // namespace pertgen

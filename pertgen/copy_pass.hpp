// The copy pass: the baseline RC input file copied line by line into a
// perturbed RC file, with the value lines of the frame's blocks rewritten.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "input_file.hpp"
#include "output_file.hpp"

namespace pertgen {

struct Perturbation {
  std::int32_t sframe = 0;  // 1: SFRAME blocks rewritten, 2: YAW blocks, else none
  std::int32_t itype = 0;   // the shifted value: 1 U, 2 V, 3 W, 4 p, 5 q, 6 r
  float del = 0.0f;         // added to it
};

class PerturbedCopy {
 public:
  PerturbedCopy(rotor::InputFile& baseline, rotor::OutputFile& perturbed, const Perturbation& perturbation)
      : baseline_(baseline), perturbed_(perturbed), perturbation_(perturbation) {}

  // Copies the whole baseline RC input file.
  void copy();

 private:
  // A line as the 120-column line buffer holds it, written without its
  // trailing blanks.
  void copy_line(std::string_view line);
  void copy_next_line();

  // The lines after an SFRAME keyword line (SFRAME 1): U, V, W, p, q, r.
  void rewrite_sframe_block();
  // The lines after a YAW keyword line (SFRAME 2): attitude, U, V, W and
  // p, q, r.
  void rewrite_yaw_block();
  // The values of a value list starting at the next line.
  std::array<float, 3> read_three();
  std::array<float, 6> read_six();
  // One line of the values in F10.4 fields, three blanks after the third.
  void write_values(std::span<const float> values);

  rotor::InputFile& baseline_;
  rotor::OutputFile& perturbed_;
  Perturbation perturbation_;
  std::string line_;  // a rewritten value line being built
};

}  // namespace pertgen

/*
 * Copies the baseline RC file into the perturbed file line by line, cutting each line to 120
 * columns and dropping its trailing blanks. After an SFRAME or a YAW keyword line, chosen by the
 * frame selector, the block's value lines are rewritten instead of copied.
 */
#include "copy_pass.hpp"

#include "rc_file.hpp"
#include "text.hpp"

namespace pertgen {

namespace {

constexpr std::size_t kLineWidth = 120;  // CMNT

}  // namespace

void PerturbedCopy::copy_line(std::string_view line) {
  perturbed_.write_line(rotor::trimmed(rotor::cut(line, kLineWidth)));
}

void PerturbedCopy::copy_next_line() { copy_line(baseline_.read_line()); }

// Lines that a rewrite reads are never tested for keywords.
void PerturbedCopy::copy() {
  while (const auto line = baseline_.next_line()) {
    copy_line(*line);
    if (perturbation_.sframe == 1 && rotor::is_keyword_line(*line, "SFRAME")) {
      rewrite_sframe_block();
    } else if (perturbation_.sframe == 2 && rotor::is_keyword_line(*line, "YAW")) {
      rewrite_yaw_block();
    }
  }
}

}  // namespace pertgen

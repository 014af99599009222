// The oscillation history file: a header line and one row per time step,
// each 177 characters.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "load_block.hpp"

namespace rotor::oscderiv {

inline constexpr int kHistoryUnit = 98;

std::string_view history_header();

// One row as written: the time, U, V, W, alpha, beta, the rates of W, V,
// alpha and beta, and the six aircraft totals.
struct HistoryRow {
  float time = 0;
  std::array<float, 3> velocity{};
  float alpha = 0;
  float beta = 0;
  float rate_w = 0;
  float rate_v = 0;
  float rate_alpha = 0;
  float rate_beta = 0;
  Loads totals{};
};

// The row in its layout (F12.5,15F11.3) into `line`, replacing what it held.
void format_history_row(std::string& line, const HistoryRow& row);

}  // namespace rotor::oscderiv

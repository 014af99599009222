// The derivative table on standard output: an optional empty line, an
// optional title, the column header, one row per component and the All row.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "load_block.hpp"

namespace rotor {

struct DerivativeTable {
  bool empty_line_first = false;
  std::optional<std::string_view> title;  // printed as it stands
  std::span<const Loads> components;      // rows 1, 2, ... in this order
  Loads totals{};
};

void print_derivative_table(const DerivativeTable& table);

}  // namespace rotor

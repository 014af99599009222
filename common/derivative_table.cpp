/*
 * Prints the table through print_line: the optional empty line and title, the column header, one
 * row per component numbered from 1, and then the totals row.
 */
#include "derivative_table.hpp"

#include <string>

#include "console.hpp"
#include "field_output.hpp"

namespace rotor {

namespace {

constexpr std::string_view kColumnHeader =
    " Component    X-force     Y-force     "
    "Z-force    X-moment    Y-moment    Z-moment";

// The six values of a row, layout 6F12.2.
void put_loads(std::string& line, const Loads& loads) {
  for (float value : loads) put_fixed(line, value, 12, 2);
}

}  // namespace

void print_derivative_table(const DerivativeTable& table) {
  if (table.empty_line_first) print_line("");
  if (table.title) print_line(*table.title);
  print_line(kColumnHeader);
  std::string line;
  std::int32_t number = 0;
  for (const Loads& loads : table.components) {
    line.clear();
    put_integer(line, ++number, 6);
    line.push_back(' ');
    put_loads(line, loads);
    print_line(line);
  }
  // The seven characters of "    All" take the place of the six-column row number and its blank,
  // so the totals fall under the same 6F12.2 columns as the component rows.
  line.assign("    All");
  put_loads(line, table.totals);
  print_line(line);
}

}  // namespace rotor

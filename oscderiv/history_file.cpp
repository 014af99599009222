/*
 * Lays out one history row as an F12.5 time followed by fifteen F11.3 values, in the same columns
 * as the fixed header.
 */
#include "history_file.hpp"

#include "field_output.hpp"

namespace rotor::oscderiv {

namespace {

constexpr std::string_view kHeader =
    "      Time         U          V          W"
    "         Alpha      Beta       Wdot       Vdot     "
    "Alphadot    Betadot   X-force    Y-force    "
    "Z-force   X-moment   Y-moment   Z-moment";
// The header must span exactly the columns of a row: 12 + 15 × 11 = 177.
static_assert(kHeader.size() == 177);

void put_value(std::string& line, float value) { put_fixed(line, value, 11, 3); }

}  // namespace

std::string_view history_header() { return kHeader; }

void format_history_row(std::string& line, const HistoryRow& row) {
  // Clearing instead of making a new string keeps the buffer that the caller reserved and reuses
  // row after row.
  line.clear();
  put_fixed(line, row.time, 12, 5);
  for (float v : row.velocity) put_value(line, v);
  put_value(line, row.alpha);
  put_value(line, row.beta);
  put_value(line, row.rate_w);
  put_value(line, row.rate_v);
  put_value(line, row.rate_alpha);
  put_value(line, row.rate_beta);
  for (float total : row.totals) put_value(line, total);
}

}  // namespace rotor::oscderiv

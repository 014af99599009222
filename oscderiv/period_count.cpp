#include "period_count.hpp"

#include <string>

#include "console.hpp"
#include "field_output.hpp"
#include "general_number.hpp"
#include "list_input.hpp"

namespace rotor::oscderiv {

namespace {

// Counts a sign change of a value against the latest non-zero one before
// it; a zero value is no sign and is passed over.
void count_sign_change(float value, float& previous, std::int32_t& nsign) {
  if (value == 0) return;
  if (previous * value < 0) ++nsign;
  previous = value;
}

}  // namespace

PeriodCount count_periods(InputFile& history) {
  history.read_line();  // the header line
  float time = 0, u = 0, v = 0, w = 0;
  // Rows 1 and 2: only the last of them is compared with anything.
  read_list(history, {time, u, v, w});
  read_list(history, {time, u, v, w});
  float previous_v = v;
  float previous_w = w;
  std::int32_t nsign = 0;
  float alpha = 0, beta = 0, rate_w = 0, rate_v = 0, rate_alpha = 0, rate_beta = 0;
  float x_force = 0, y_force = 0, z_force = 0, x_moment = 0, y_moment = 0, z_moment = 0;
  while (read_list_or_end(history, {time, u, v, w, alpha, beta, rate_w, rate_v, rate_alpha, rate_beta, x_force,
                                    y_force, z_force, x_moment, y_moment, z_moment})) {
    count_sign_change(v, previous_v, nsign);
    count_sign_change(w, previous_w, nsign);
  }
  return {(nsign + 1) / 2, time};
}

float oscillation_frequency(const PeriodCount& periods) {
  const float period = periods.ttotal / static_cast<float>(periods.nperiod);
  return 6.2831855f / period;
}

void print_summary(const Summary& summary) {
  print_line("");
  print_line(std::string(50, '-'));
  std::string line(" Oscillation frequency is ");
  put_fixed(line, summary.omega, 6, 2);
  line.append(" rad/sec");
  print_line(line);
  line.assign(" Number of periods = ");
  put_integer(line, summary.nperiod, 2);
  print_line(line);
  line.assign(" Number of time increments =");
  put_integer(line, summary.ntimes, 6);
  print_line(line);
  line.assign(" Total time = ");
  put_fixed(line, summary.ttotal, 12, 3);
  line.append(" sec");
  print_line(line);
  line.assign(" Time increment = ");
  put_general(line, summary.dt);
  line.append(" sec");
  print_line(line);
  print_line(std::string(54, '-'));
}

}  // namespace rotor::oscderiv

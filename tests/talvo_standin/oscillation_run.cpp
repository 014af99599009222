/*
 * Replays a simulation file as a time history. The trim state from the RC input comes first, then
 * one printed step per simulation row. Each step shows the row's U, V, W, its flow angles, and
 * linear-model loads that also use the sampled V and W rates. The step length is one azimuth step,
 * 2π over rotor speed times NPSI, and the rates are finite differences over the rows with that
 * step. All text is collected in a Printout and written to the output file only after the last
 * row.
 */
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "input_file.hpp"
#include "list_input.hpp"
#include "output_lines.hpp"
#include "rc_input.hpp"
#include "runs.hpp"

namespace talvo_standin {

namespace {

// U, V, W of every row of a simulation file, after its header line.
std::vector<Vector3> read_simulation_rows(const std::string& path) {
  rotor::InputFile file(7, path, rotor::InputFile::Open::kExisting);
  // The header line is dropped before the loop, so every later line is read as a data row.
  file.read_line();
  std::vector<Vector3> rows;
  float skip1 = 0, skip2 = 0, u = 0, v = 0, w = 0;
  while (rotor::read_list_or_end(file, {skip1, skip2, u, v, w})) rows.push_back({u, v, w});
  return rows;
}

// The rate of one velocity component over the rows: central differences,
// with the trim state standing before the first row, and a one-sided
// second-order difference at the last row.
std::vector<double> sampled_rate(const std::vector<Vector3>& rows, const Vector3& trim, int component, double step) {
  const std::size_t n = rows.size();
  auto value = [&](std::size_t k) { return k == 0 ? trim[component] : rows[k - 1][component]; };  // k = 0 is the trim
  std::vector<double> rates(n);
  // Example with step 0.5, trim V 0 and rows V 1, 2, 4: the rates are (2-0)/1 = 2, (4-1)/1 = 3,
  // and at the last row (3*4 - 4*2 + 1)/1 = 5. With no rows the vector stays empty.
  for (std::size_t k = 1; k <= n; ++k) {
    if (k < n) {
      rates[k - 1] = (value(k + 1) - value(k - 1)) / (2.0 * step);
    } else if (n >= 3) {
      rates[k - 1] = (3.0 * value(k) - 4.0 * value(k - 1) + value(k - 2)) / (2.0 * step);
    } else {
      // With one or two rows the last rate is a first-order backward difference; for a single row
      // this is (row minus trim) / step.
      rates[k - 1] = (value(k) - value(k - 1)) / step;
    }
  }
  return rates;
}

std::array<Loads, kComponents> loads_at(const State& state, const VelocityRates& rates) {
  std::array<Loads, kComponents> loads;
  for (int component = 0; component < kComponents; ++component) loads[component] = component_loads(component, state, rates);
  return loads;
}

// The state is taken by value, so only the copy gets its first three entries replaced, and its p,
// q, r stay those of the trim.
State with_velocity(State state, const Vector3& velocity) {
  for (int i = 0; i < 3; ++i) state[i] = velocity[i];
  return state;
}

void print_angles(Printout& out, const Vector3& velocity) {
  constexpr double kDegrees = 180.0 / std::numbers::pi;
  const double speed = std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2]);
  // Alpha is atan2(W, U) and beta is asin(V / speed), both in degrees; for (100, 0, 10) alpha is
  // about 5.71 and beta is 0.
  out.angle_lines(std::atan2(velocity[2], velocity[0]) * kDegrees, std::asin(velocity[1] / speed) * kDegrees);
}

// The step of the real code: one azimuth step of the rotor.
double time_step(const RcInput& rc) {
  // With rotor speed 40 rad/s and NPSI 24 the step is 2π / 960, about 0.006545 s.
  return 2.0 * std::numbers::pi / (read_rotor_speed(rc.rotor_file) * rc.npsi);
}

}  // namespace

void run_oscillation(const std::string& rc_file, const std::string& simulation_file, const std::string& output_file) {
  const RcInput rc = read_rc_input(rc_file);
  const double step = time_step(rc);
  const std::vector<Vector3> rows = read_simulation_rows(simulation_file);
  const Vector3 trim = {rc.body[kU], rc.body[kV], rc.body[kW]};
  const std::vector<double> vdot = sampled_rate(rows, trim, kV, step);
  const std::vector<double> wdot = sampled_rate(rows, trim, kW, step);

  Printout out;
  out.line(" TALVO printed output, synthetic: loads from the test stand-in's linear model");
  out.line(" RC input file: " + rc_file + ", simulation file: " + simulation_file);
  out.line();
  out.line(" ======== INPUT ECHO ========");
  out.line("  Reassign velocities from the simulation file at every step");
  out.values("     UPDATING interval, TIME =", 40, {step}, 15, 6);
  out.line();
  out.line(" ======== TRIM ITERATION 1 ========");
  out.load_block("loads at the starting state", loads_at(kReferenceState, {}));
  out.line();
  out.line(" ======== TRIM SOLUTION, TIME 0 ========");
  // Before the history, the next velocity is the first row, or the trim itself when the simulation
  // file has no rows.
  out.velocity_lines(trim, rows.empty() ? trim : rows.front());
  print_angles(out, trim);
  out.load_block("loads at the trimmed state", loads_at(rc.body, {}));
  out.updating_line(0.0);
  out.line();
  out.line(" ======== TIME HISTORY ========");
  for (std::size_t k = 0; k < rows.size(); ++k) {
    // The last row has no following row, so it is repeated as its own next velocity.
    out.velocity_lines(rows[k], rows[k + 1 < rows.size() ? k + 1 : k]);
    out.line(" Weight on wheels: none");
    print_angles(out, rows[k]);
    // vdot and wdot were sampled over the same rows, so index k gives the rates of row k.
    out.load_block("loads at this step", loads_at(with_velocity(rc.body, rows[k]), {vdot[k], wdot[k]}));
    // The trim sits at time 0 and each row stands one step after the one before, so row k is
    // printed at time (k + 1) * step.
    out.updating_line(static_cast<double>(k + 1) * step);
  }
  out.line();
  out.line(" ======== END OF RUN ========");
  out.write(output_file);
}

}  // namespace talvo_standin

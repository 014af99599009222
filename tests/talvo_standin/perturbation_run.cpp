/*
 * Prints a steady run. Loads at the reference state come first for the first trim iteration, then
 * the flight state of the RC input file and the loads at its body state, all with zero velocity
 * rates. The input echo places keyword lines before the real SFRAME line, with each keyword at a
 * different column from the later blocks.
 */
#include <string>

#include "output_lines.hpp"
#include "rc_input.hpp"
#include "runs.hpp"

namespace talvo_standin {

namespace {

std::array<Loads, kComponents> steady_loads(const State& state) {
  std::array<Loads, kComponents> loads;
  for (int component = 0; component < kComponents; ++component) loads[component] = component_loads(component, state, {});
  return loads;
}

// Lines of the input echo that carry the collectors' keywords in other
// columns, or before the line that makes them count.
void print_input_echo(Printout& out) {
  out.line(" ======== INPUT ECHO ========");
  // SFRAME starts in column 1 here, while sframe_line puts it in column 2.
  out.line("SFRAME selects the axes in which the flight state is given");
  // This line has the same layout as wind_line; only its place before the SFRAME line sets it
  // apart.
  out.values("       UWIND, VWIND, WWIND =", 31, {25.0, 0.0, 0.0}, 12, 4);
  // Orientation starts in column 4 here and in column 18 in orientation_block.
  out.line("   Orientation of the body axes: from the YAW block");
  // Weight starts in column 3 here and in column 2 in a load block.
  out.line("  Weight and balance: gross weight 3650.0 lb, CG at station 112.4");
  out.line();
}

void print_flight_state(Printout& out, const RcInput& rc) {
  // Every other SFRAME value takes the SFRAME 2 branch; read_rc_input lets only 1 and 2 through.
  if (rc.sframe == 1) {
    out.sframe_line(1, "flight state in body axes");
    out.body_state_block(rc.body);
    // Printed for reference only: in body axes the wind plays no part.
    out.values("       UWIND, VWIND, WWIND =", 31, {12.5, 0.0, 0.0}, 12, 4);
  } else {
    out.sframe_line(2, "vehicle velocity and wind in the inertial frame");
    out.wind_line(rc.wind);
    // The rates are p, q, r of the body state, which read_yaw_block copied from the YAW block.
    out.orientation_block(rc.attitude, rc.vehicle_velocity, {rc.body[kP], rc.body[kQ], rc.body[kR]});
  }
  out.line();
}

}  // namespace

void run_perturbation(const std::string& rc_file, const std::string& output_file) {
  const RcInput rc = read_rc_input(rc_file);
  Printout out;
  out.line(" TALVO printed output, synthetic: loads from the test stand-in's linear model");
  out.line(" RC input file: " + rc_file);
  out.line();
  print_input_echo(out);
  out.line(" ======== TRIM ITERATION 1 ========");
  out.load_block("loads at the starting state", steady_loads(kReferenceState));
  out.line();
  out.line(" ======== TRIM CONVERGED ========");
  print_flight_state(out, rc);
  out.load_block("loads at the trimmed state", steady_loads(rc.body));
  out.line();
  out.line(" ======== END OF RUN ========");
  out.write(output_file);
}

}  // namespace talvo_standin

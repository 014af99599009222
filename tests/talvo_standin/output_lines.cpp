/*
 * Collects the printed text in one string: each line passes through rotor::trimmed and gets a
 * newline. The typed printers build their lines through values, which pads a label to a fixed
 * column and appends fixed-width numbers. The column ranges in the header comments follow from
 * those paddings and widths. write puts the whole buffer into the output file in one call, so
 * nothing reaches the file before it.
 */
#include "output_lines.hpp"

#include "field_output.hpp"
#include "output_file.hpp"
#include "text.hpp"

namespace talvo_standin {

namespace {

// One label per entry of Loads, in index order; load_block prints them in that order.
constexpr std::array<std::string_view, kLoads> kLoadLabels = {
    "X-force      (lb)", "Y-force      (lb)", "Z-force      (lb)",
    "X-moment  (ft-lb)", "Y-moment  (ft-lb)", "Z-moment  (ft-lb)",
};
// Indexed by component: the rotors come first, and the fuselage entry belongs to the last
// component.
constexpr std::array<std::string_view, kComponents> kComponentCaptions = {
    "main rotor, hub loads in body axes", "tail rotor, hub loads in body axes",
    "aerodynamic loads at the reference point"};

}  // namespace

void Printout::line(std::string_view text) {
  text_.append(rotor::trimmed(text));
  text_.push_back('\n');
}

void Printout::values(std::string_view label, std::size_t value_column, const std::vector<double>& numbers,
                      int width, int decimals) {
  // The label is fitted to value_column - 1 columns so the first number starts at value_column.
  // For the Velocity line of body_state_block that is 17 columns, then three 12-column fields in
  // columns 18-29, 30-41 and 42-53.
  std::string text = rotor::fit(label, value_column - 1);
  // Each number is narrowed to float before formatting, so the printed digits carry float
  // precision.
  for (double number : numbers) rotor::put_fixed(text, static_cast<float>(number), width, decimals);
  line(text);
}

void Printout::sframe_line(int frame, std::string_view remark) {
  // " SFRAME =" fills nine columns, so the two-digit frame number lands in columns 10-11.
  line(" SFRAME =" + rotor::integer(frame, 2) + "   " + std::string(remark));
}

void Printout::body_state_block(const State& body) {
  line("   ------------------------------------------------------");
  line("   Flight state in body axes: x forward, y right, z down");
  line("   Velocities in ft/s, rates in rad/s");
  line("   ------------------------------------------------------");
  line("                             X           Y           Z");
  line();
  values("   Velocity", 18, {body[kU], body[kV], body[kW]}, 12, 4);
  values("   Rate", 18, {body[kP], body[kQ], body[kR]}, 12, 4);
}

void Printout::wind_line(const Vector3& wind) {
  values("       UWIND, VWIND, WWIND =", 31, {wind[0], wind[1], wind[2]}, 12, 4);
}

void Printout::orientation_block(const Vector3& attitude, const Vector3& velocity, const Vector3& rates) {
  values("                 Orientation (yaw, pitch, roll), deg", 53, {attitude[0], attitude[1], attitude[2]}, 12, 4);
  line("                 ---------------------------------------------------------------------------");
  values("                 Vehicle velocity, ft/s", 53, {velocity[0], velocity[1], velocity[2]}, 12, 4);
  values("                 Body rates, rad/s", 53, {rates[0], rates[1], rates[2]}, 12, 4);
}

void Printout::load_block(std::string_view caption, const std::array<Loads, kComponents>& components) {
  line(" Weight       3650.0 lb    " + std::string(caption));
  auto six_loads = [this](std::string_view indent, const Loads& loads) {
    // Each label with its indent is padded to 26 columns, putting the single value in columns
    // 27-40.
    for (int load = 0; load < kLoads; ++load) values(std::string(indent) + std::string(kLoadLabels[load]), 27, {loads[load]}, 14, 3);
  };
  // Components 1 to kComponents - 1 are printed as rotors numbered from 1; the last component is
  // printed separately as the fuselage.
  for (int rotor = 1; rotor < kComponents; ++rotor) {
    line(" Rotor" + rotor::integer(rotor, 3) + "   " + std::string(kComponentCaptions[rotor - 1]));
    six_loads("      ", components[rotor - 1]);
  }
  line(" Fuselage     " + std::string(kComponentCaptions[kComponents - 1]));
  six_loads("      ", components[kComponents - 1]);
  line(" ------------------------------------------");
  // The totals come from sum_of over the whole components array, fuselage included.
  six_loads("   Total ", sum_of(components));
}

void Printout::velocity_lines(const Vector3& now, const Vector3& next) {
  values(" Reassign velocities (ft/s):", 34, {now[0], now[1], now[2]}, 15, 5);
  values("    for the next step:", 34, {next[0], next[1], next[2]}, 15, 5);
}

void Printout::angle_lines(double alpha, double beta) {
  values(" ALPHA (deg) =", 19, {alpha}, 15, 4);
  values(" BETA  (deg) =", 19, {beta}, 15, 4);
}

void Printout::updating_line(double time) {
  values("     UPDATING rotor states, TIME =", 40, {time}, 15, 6);
}

void Printout::write(const std::string& path) const {
  // Unit 6 is used, and any existing file at the path is replaced.
  rotor::OutputFile file(6, path, rotor::OutputFile::Open::kCreateOrReplace);
  file.write_text(text_);
  file.close();
}

}  // namespace talvo_standin

#include "first_pass.hpp"

#include "columns.hpp"
#include "input_file.hpp"
#include "list_input.hpp"
#include "rc_file.hpp"

namespace pertgen {

namespace {

constexpr std::int32_t kLineWidth = 120;  // CMNT

void skip_to_keyword(rotor::InputFile& file, std::string_view keyword) {
  while (!rotor::is_keyword_line(file.read_line(), keyword)) {
  }
}

// The NROTOR value line is read as a list only when it holds two values or
// more, so that a lone rotor count leaves the units flag at 0.
std::int32_t read_units_flag(rotor::InputFile& file) {
  const std::string_view value_line = file.read_line();
  std::int32_t iunits = 0;
  if (rotor::columns(value_line, kLineWidth) >= 2) {
    std::int32_t nrotor = 0;
    file.step_back();
    rotor::read_list(file, {nrotor, iunits});
  }
  return iunits;
}

Vector read_vector(rotor::InputFile& file) {
  Vector values{};
  rotor::read_list(file, {values[0], values[1], values[2]});
  return values;
}

// The YAW block: the attitude must be zero; the vehicle velocity follows.
Vector read_vehicle_velocity(rotor::InputFile& file) {
  skip_to_keyword(file, "YAW");
  const Vector attitude = read_vector(file);
  if (!rotor::attitude_is_zero(attitude[0], attitude[1], attitude[2])) rotor::refuse_attitude();
  file.read_line();  // caption
  return read_vector(file);
}

}  // namespace

Baseline scan_baseline(std::string_view rc_file_name) {
  rotor::InputFile file(99, rc_file_name, rotor::InputFile::Open::kExisting);
  Baseline baseline;
  file.read_line();  // line 1 is never examined
  skip_to_keyword(file, "NROTOR");
  baseline.iunits = read_units_flag(file);
  skip_to_keyword(file, "SFRAME");
  rotor::read_list(file, {baseline.sframe});
  file.read_line();  // caption
  baseline.wind = read_vector(file);
  if (baseline.sframe == 1) {
    for (float& component : baseline.wind) component = -component;
  } else if (baseline.sframe == 2) {
    const Vector vac = read_vehicle_velocity(file);
    for (std::size_t i = 0; i < vac.size(); ++i) baseline.wind[i] = baseline.wind[i] - vac[i];
  }
  return baseline;
}

}  // namespace pertgen

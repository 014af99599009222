/*
 * Reads the RC input file line by line. When a line is the keyword of a block not yet read, the
 * file goes to that block's reader, which consumes the block's lines so scanning resumes after
 * them. A YAW block counts only after an SFRAME 2 block, because its body velocity subtracts the
 * SFRAME wind. read_rotor_speed opens the rotor input file separately and reads one value after
 * NBLADE.
 */
#include "rc_input.hpp"

#include <filesystem>
#include <stdexcept>

#include "input_file.hpp"
#include "list_input.hpp"
#include "rc_file.hpp"

namespace talvo_standin {

namespace {

constexpr int kUnit = 5;

Vector3 read_three(rotor::InputFile& file) {
  float a = 0, b = 0, c = 0;
  rotor::read_list(file, {a, b, c});
  return {a, b, c};
}

std::string without_blanks_around(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // Only spaces are removed; a line of blanks gives an empty name.
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The rotor input file named on line 6 of the NROTOR block; the path line
// is for the real code's directory layout, the stand-in looks beside the
// RC input file.
void read_nrotor_block(rotor::InputFile& file, const std::string& rc_path, RcInput& input) {
  std::int32_t nrotor = 0, iunits = 0;
  // NROTOR and IUNITS are read only to move past their line and are not used.
  rotor::read_list(file, {nrotor, iunits});
  file.read_line();  // caption
  file.read_line();  // path line
  file.read_line();  // caption
  const std::filesystem::path name = without_blanks_around(file.read_line());
  // A relative name is joined to the RC file's directory: rc_path runs/case.rc with name rotor.inp
  // gives runs/rotor.inp.
  input.rotor_file = name.is_absolute() ? name.string() : (std::filesystem::path(rc_path).parent_path() / name).string();
}

void read_sframe_block(rotor::InputFile& file, RcInput& input) {
  rotor::read_list(file, {input.sframe});
  file.read_line();  // caption
  if (input.sframe == 1) {
    float values[kStates] = {};
    rotor::read_list(file, {values[0], values[1], values[2], values[3], values[4], values[5]});
    for (int i = 0; i < kStates; ++i) input.body[i] = values[i];
  } else {
    // Any SFRAME other than 1 reads the wind here; read_rc_input later throws for values other
    // than 2.
    input.wind = read_three(file);
  }
}

void read_yaw_block(rotor::InputFile& file, RcInput& input) {
  input.attitude = read_three(file);
  file.read_line();  // caption
  input.vehicle_velocity = read_three(file);
  file.read_line();  // caption
  const Vector3 rates = read_three(file);
  for (int i = 0; i < 3; ++i) {
    // This gives the air-relative velocity: vehicle (100, 0, 5) in wind (20, 0, 0) gives body U,
    // V, W of (80, 0, 5).
    input.body[i] = input.vehicle_velocity[i] - input.wind[i];
    input.body[kP + i] = rates[i];
  }
}

}  // namespace

RcInput read_rc_input(const std::string& path) {
  rotor::InputFile file(kUnit, path, rotor::InputFile::Open::kExisting);
  RcInput input;
  bool have_nrotor = false, have_sframe = false, have_yaw = false, have_npsi = false;
  while (const auto line = file.next_line()) {
    if (!have_nrotor && rotor::is_keyword_line(*line, "NROTOR")) {
      read_nrotor_block(file, path, input);
      have_nrotor = true;
    } else if (!have_sframe && rotor::is_keyword_line(*line, "SFRAME")) {
      read_sframe_block(file, input);
      have_sframe = true;
    } else if (have_sframe && input.sframe == 2 && !have_yaw && rotor::is_keyword_line(*line, "YAW")) {
      read_yaw_block(file, input);
      have_yaw = true;
    } else if (!have_npsi && rotor::is_keyword_line(*line, "NPSI")) {
      rotor::read_list(file, {input.npsi});
      have_npsi = true;
    }
  }
  if (!have_nrotor || !have_sframe || !have_npsi) throw std::runtime_error("RC input file without NROTOR, SFRAME or NPSI block: " + path);
  if (input.sframe != 1 && !(input.sframe == 2 && have_yaw)) {
    throw std::runtime_error("the stand-in runs SFRAME 1, or SFRAME 2 with a YAW block: " + path);
  }
  return input;
}

double read_rotor_speed(const std::string& path) {
  rotor::InputFile file(kUnit, path, rotor::InputFile::Open::kExisting);
  // Lines are skipped until the NBLADE keyword line; the next list read takes the blade count,
  // which is discarded, and the speed.
  while (!rotor::is_keyword_line(file.read_line(), "NBLADE")) {
  }
  std::int32_t blades = 0;
  float speed = 0;
  rotor::read_list(file, {blades, speed});
  return speed;
}

}  // namespace talvo_standin

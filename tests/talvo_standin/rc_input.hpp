// What the stand-in takes from an RC input file: the flight state of the
// run, the rotor input file and the time steps per rotor revolution.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "linear_model.hpp"

namespace talvo_standin {

using Vector3 = std::array<double, 3>;

struct RcInput {
  std::int32_t sframe = 0;
  Vector3 wind{};              // SFRAME 2: the wind of the SFRAME block
  Vector3 vehicle_velocity{};  // SFRAME 2: the velocity of the YAW block
  Vector3 attitude{};          // SFRAME 2: yaw, pitch, roll in degrees
  State body{};                // U, V, W relative to the air and p, q, r, in body axes
  std::string rotor_file;      // the rotor input file, found beside the RC input file
  std::int32_t npsi = 0;
};

// Reads the first NROTOR, SFRAME, YAW and NPSI blocks.  Only SFRAME 1 (the
// body state on line 4 of the SFRAME block) and SFRAME 2 (wind on that
// line, vehicle velocity and rates in the YAW block) are understood.
RcInput read_rc_input(const std::string& path);

// The rotor speed in rad/s: the second value of the line after "NBLADE".
double read_rotor_speed(const std::string& path);

}  // namespace talvo_standin

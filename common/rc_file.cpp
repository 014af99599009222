/*
 * Helpers for RC file rules: a velocity step that depends on IUNITS, a single-precision test that
 * all attitude angles are zero, and a refusal that prints four message lines and then stops
 * normally.
 */
#include "rc_file.hpp"

#include "message.hpp"

namespace rotor {

float smallest_velocity_change(int iunits) { return iunits == 1 ? 0.3048f : 1.0f; }

bool attitude_is_zero(float yaw, float pitch, float roll) {
  const float yaw_squared = yaw * yaw;
  const float pitch_squared = pitch * pitch;
  const float roll_squared = roll * roll;
  const float sum = yaw_squared + pitch_squared;
  // The negated comparison counts a NaN sum as zero, because NaN > 0 is false.
  return !(sum + roll_squared > 0.0f);
}

void refuse_attitude() {
  print_message({"??? You can run with SFRAME=2 but you must set ???"});
  print_message({"??? YAW = PITCH = ROLL = 0.0 to force the run  ???"});
  print_message({"??? to be performed in body axes to use the    ???"});
  print_message({"??? stability derivative utility               ???"});
  stop_normally();
}

}  // namespace rotor

#include "varied_variable.hpp"

#include <array>
#include <bit>

#include "message.hpp"

namespace pertderiv {

namespace {

// The flight state of a row holds the pitch and yaw angles before U.
constexpr std::size_t kFirstVariable = 2;
constexpr std::int32_t kVariables = 6;
constexpr std::int32_t kFirstRate = 4;

// 180 divided by the single-precision pi: one unit in the last place below
// the float nearest to 180/pi.  The results are calibrated to this factor.
constexpr float kDegreesPerRadian = std::bit_cast<float>(std::uint32_t{0x42652EE0});

constexpr std::array<std::string_view, kVariables> kTitles = {
    " Change with U-velocity (ft/s or m/s):", " Change with V-velocity (ft/s or m/s):",
    " Change with W-velocity (ft/s or m/s):", " Change with roll rate (p in deg/sec):",
    " Change with pitch rate (q in deg/sec):", " Change with yaw rate (r in deg/sec):",
};

// The end of the second message line, by the index of the second differing
// variable (2 to 6).
constexpr std::array<std::string_view, kVariables + 1> kSecondVariable = {
    "", "", " and 2 ???", " and 3 ???", " and 4 ???", " and 5 ???", " and 6 ???",
};

float value_of(const rotor::FlightState& state, std::int32_t itype) {
  return state[kFirstVariable + static_cast<std::size_t>(itype - 1)];
}

}  // namespace

std::int32_t find_varied_variable(const rotor::FlightState& first, const rotor::FlightState& last) {
  std::int32_t itype = 0;
  for (std::int32_t k = 1; k <= kVariables; ++k) {
    // Exact comparison: 0.0 equals -0.0, and NaN equals nothing.
    if (value_of(first, k) == value_of(last, k)) continue;
    if (itype != 0) {
      rotor::print_message({" ??? Too many variables are being varied ???"});
      rotor::print_message({" ??? itype = ", itype, kSecondVariable[static_cast<std::size_t>(k)]});
      rotor::stop_normally();
    }
    itype = k;
  }
  return itype;
}

float change_of(std::int32_t itype, const rotor::FlightState& first, const rotor::FlightState& last) {
  const float difference = value_of(last, itype) - value_of(first, itype);
  return itype < kFirstRate ? difference : difference * kDegreesPerRadian;
}

std::string_view title_of(std::int32_t itype) { return kTitles[static_cast<std::size_t>(itype - 1)]; }

}  // namespace pertderiv

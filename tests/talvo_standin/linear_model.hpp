// The fixed linear model behind the stand-in's loads.  Each of the six loads
// of the main rotor, the tail rotor and the fuselage is a base value plus a
// derivative times the change of each of U, V, W, p, q, r from a reference
// flight state, plus, while V or W is being varied in time, a derivative
// times the rate of V and of W.  The aircraft totals are the sums over the
// three components.
#pragma once

#include <array>

namespace talvo_standin {

inline constexpr int kComponents = 3;  // rotor 1, rotor 2, fuselage
inline constexpr int kLoads = 6;       // X-, Y-, Z-force, X-, Y-, Z-moment
inline constexpr int kStates = 6;      // U, V, W, p, q, r

enum StateIndex { kU, kV, kW, kP, kQ, kR };

// U, V, W in ft/s; p, q, r in rad/s, as the RC input file gives them.
using State = std::array<double, kStates>;
using Loads = std::array<double, kLoads>;

struct VelocityRates {
  double vdot = 0.0;  // ft/s^2
  double wdot = 0.0;
};

// Per load: the derivative per ft/s of U, V, W and per deg/s of p, q, r.
using StateDerivatives = std::array<std::array<double, kStates>, kLoads>;
// Per load: the derivative per ft/s^2 of vdot and of wdot.
using RateDerivatives = std::array<std::array<double, 2>, kLoads>;

extern const State kReferenceState;
extern const std::array<Loads, kComponents> kBaseLoads;
extern const std::array<StateDerivatives, kComponents> kStateDerivatives;
extern const std::array<RateDerivatives, kComponents> kRateDerivatives;

Loads component_loads(int component, const State& state, const VelocityRates& rates);
Loads sum_of(const std::array<Loads, kComponents>& components);

}  // namespace talvo_standin

#include "linear_model.hpp"

#include <numbers>

namespace talvo_standin {

// Level flight at 100 ft/s; the derivatives below hold about this state.
const State kReferenceState = {100.0, 0.0, 0.0, 0.0, 0.0, 0.0};

const std::array<Loads, kComponents> kBaseLoads = {{
    {-310.50, 142.25, -7480.00, 1265.40, -2384.75, 4120.60},   // main rotor
    {-12.30, -415.80, 6.20, -1030.45, 18.90, -4086.15},        // tail rotor
    {-265.40, 38.60, 312.50, -96.20, 2210.35, -52.80},         // fuselage
}};

// Columns U, V, W, p, q, r.  Distinct values with two decimals, so that a
// derivative found in the wrong place cannot pass for the right one.
const std::array<StateDerivatives, kComponents> kStateDerivatives = {{
    {{
        {-6.42, 0.35, 1.18, 0.27, -1.96, 0.04},
        {-0.41, -3.87, 0.62, 2.13, 0.48, -0.19},
        {-4.75, 0.56, -28.34, 0.83, -1.27, 0.12},
        {1.92, -14.26, 3.05, -76.40, 8.31, 0.67},
        {9.84, 2.71, 18.63, -5.92, -112.50, -1.48},
        {-3.16, 1.07, -22.48, 0.93, 2.36, -4.85},
    }},
    {{
        {-0.21, 0.03, 0.02, 0.00, 0.01, -0.05},
        {0.37, 2.94, -0.08, -0.46, 0.05, 3.62},
        {0.01, 0.02, -0.15, 0.00, 0.03, 0.00},
        {0.72, 5.61, -0.17, -0.88, 0.09, 6.93},
        {0.05, -0.11, 0.26, 0.02, -0.74, 0.08},
        {-6.18, -45.20, 1.24, 6.79, -0.66, -53.75},
    }},
    {{
        {-2.87, 0.00, 0.94, 0.00, -0.12, 0.00},
        {0.00, -1.93, 0.00, 0.08, 0.00, -0.36},
        {0.45, 0.00, -5.61, 0.00, 0.29, 0.00},
        {0.00, 3.48, 0.00, -1.15, 0.00, 0.27},
        {-1.36, 0.00, 12.72, 0.00, -2.84, 0.00},
        {0.00, 8.57, 0.00, 0.31, 0.00, -1.62},
    }},
}};

// Columns vdot, wdot.
const std::array<RateDerivatives, kComponents> kRateDerivatives = {{
    {{{0.12, -0.35}, {-0.48, 0.07}, {0.09, -1.84}, {-2.63, 0.41}, {0.52, 3.17}, {0.28, -0.96}}},
    {{{0.01, 0.00}, {0.36, -0.02}, {0.00, -0.04}, {0.58, 0.03}, {-0.02, 0.07}, {-4.12, 0.15}}},
    {{{0.00, 0.22}, {-0.17, 0.00}, {0.00, -0.63}, {0.34, 0.00}, {0.00, 1.45}, {0.71, 0.00}}},
}};

namespace {

// The rates of the RC input file are in rad/s and their derivatives per deg/s.
double change_in_derivative_units(const State& state, int variable) {
  const double change = state[variable] - kReferenceState[variable];
  return variable >= kP ? change * (180.0 / std::numbers::pi) : change;
}

}  // namespace

Loads component_loads(int component, const State& state, const VelocityRates& rates) {
  Loads loads = kBaseLoads[component];
  for (int load = 0; load < kLoads; ++load) {
    for (int variable = 0; variable < kStates; ++variable) {
      loads[load] += kStateDerivatives[component][load][variable] * change_in_derivative_units(state, variable);
    }
    loads[load] += kRateDerivatives[component][load][0] * rates.vdot;
    loads[load] += kRateDerivatives[component][load][1] * rates.wdot;
  }
  return loads;
}

Loads sum_of(const std::array<Loads, kComponents>& components) {
  Loads total{};
  for (const Loads& loads : components) {
    for (int load = 0; load < kLoads; ++load) total[load] += loads[load];
  }
  return total;
}

}  // namespace talvo_standin

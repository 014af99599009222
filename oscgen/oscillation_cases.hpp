// The four oscillation cases: for each frequency the v- and w-oscillation RC
// copies, their simulation files and the two run lines.
#pragma once

#include <cstdint>

#include "baseline_scan.hpp"

namespace oscgen {

// Time step of the simulation rows: one revolution over NPSI steps, or, for
// a rotor at rest, one period of the case over NPSI steps.
float time_step(float rotor_speed, std::int64_t npsi, float frequency);

// Rows of one period: period / DT truncated; none when the quotient is not a
// number, not positive or too large for a 32-bit integer.
std::int32_t step_count(float period, float dt);

void write_oscillation_cases(const OscillationBaseline& baseline);

}  // namespace oscgen

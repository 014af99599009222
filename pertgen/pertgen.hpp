// pertgen: writes one perturbed copy of a baseline RC input file for each
// value of one flight-state variable.
#pragma once

#include "program.hpp"

int run_pertgen(const rotor::Arguments& arguments);

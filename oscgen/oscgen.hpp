// oscgen: writes, for four oscillation frequencies, the v- and w-oscillation
// runs of a baseline RC input file: RC copies and simulation files.
#pragma once

#include "program.hpp"

int run_oscgen(const rotor::Arguments& arguments);

// oscderiv: the oscillation run analyser.  Scans the analysis output file of
// one oscillation run (unit 99), writes its time history (unit 98), counts
// the periods and prints the oscillation summary and the derivative tables.
#pragma once

#include "program.hpp"

int run_oscderiv(const rotor::Arguments& arguments);

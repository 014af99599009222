// pertderiv: the derivative table of a perturbation study, from the first
// and the last run block of the results table on unit 99.
#pragma once

#include "program.hpp"

// Takes no entries: any that are given are ignored.
int run_pertderiv(const rotor::Arguments& arguments);

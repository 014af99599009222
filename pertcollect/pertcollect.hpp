// pertcollect: appends the run block of one analysis run to a results table.
#pragma once

#include "program.hpp"

// Arguments: the job name (without effect) and the results-table name.
int run_pertcollect(const rotor::Arguments& arguments);

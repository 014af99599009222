/*
 * Passes the command-line arguments to run_pertgen and returns its result.
 */
#include "pertgen.hpp"

int main(int argc, char** argv) { return run_pertgen(rotor::arguments_of(argc, argv)); }

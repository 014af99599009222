/*
 * Passes the command-line arguments to run_pertderiv and returns its result.
 */
#include "pertderiv.hpp"

int main(int argc, char** argv) { return run_pertderiv(rotor::arguments_of(argc, argv)); }

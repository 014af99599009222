/*
 * Hands the command-line arguments to run_oscderiv and returns its result.
 */
#include "oscderiv.hpp"

int main(int argc, char** argv) { return run_oscderiv(rotor::arguments_of(argc, argv)); }

/*
 * Hands the command-line arguments to run_oscgen and returns its result.
 */
#include "oscgen.hpp"

int main(int argc, char** argv) { return run_oscgen(rotor::arguments_of(argc, argv)); }

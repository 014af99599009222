/*
 * Passes the command-line arguments to run_pertcollect and returns its result.
 */
#include "pertcollect.hpp"

int main(int argc, char** argv) { return run_pertcollect(rotor::arguments_of(argc, argv)); }

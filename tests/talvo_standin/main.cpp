// A stand-in for the analysis code, for tests only: it reads the files the
// generators write and prints output in the layout the collectors read,
// with loads from a fixed linear model.
//
//   talvo_standin perturbation <rc file> <output file>
//   talvo_standin oscillation <rc file> <simulation file> <output file>

#include <cstdio>
#include <string>

#include "program.hpp"
#include "runs.hpp"

int main(int argc, char** argv) {
  const rotor::Arguments arguments = rotor::arguments_of(argc, argv);
  const auto argument = [&](std::size_t i) { return std::string(arguments[i]); };
  if (arguments.size() == 3 && arguments[0] == "perturbation") {
    return rotor::run_program([&] { talvo_standin::run_perturbation(argument(1), argument(2)); });
  }
  if (arguments.size() == 4 && arguments[0] == "oscillation") {
    return rotor::run_program([&] { talvo_standin::run_oscillation(argument(1), argument(2), argument(3)); });
  }
  std::fputs("usage: talvo_standin perturbation <rc file> <output file>\n"
             "       talvo_standin oscillation <rc file> <simulation file> <output file>\n",
             stderr);
  return 2;
}

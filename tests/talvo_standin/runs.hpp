// The two kinds of run the stand-in makes.
#pragma once

#include <string>

namespace talvo_standin {

// A steady run of a (perturbed) RC input file.
void run_perturbation(const std::string& rc_file, const std::string& output_file);

// A run of an oscillation RC copy through its simulation file: one time
// step per simulation row.
void run_oscillation(const std::string& rc_file, const std::string& simulation_file, const std::string& output_file);

}  // namespace talvo_standin

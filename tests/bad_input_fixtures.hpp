// Small valid input files of the five programs, for the tests that damage
// them or run the programs many times.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "program_runner.hpp"

namespace bad_input_fixtures {

using testing_support::lines;

// The regular files under a directory, by relative name, with their content.
inline std::map<std::string, std::string> files_of(const testing_support::TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    if (!entry.is_regular_file()) continue;
    const std::string name = std::filesystem::relative(entry.path(), dir.path()).string();
    files[name] = dir.read(name);
  }
  return files;
}

// A run of a program in a directory that `prepare` fills, and what it did.
struct Study {
  const char* name;
  std::function<void(const testing_support::TempDir&)> prepare;
  std::function<testing_support::Invocation(const testing_support::TempDir&)> invocation;
};

struct Result {
  testing_support::Outcome outcome;
  std::map<std::string, std::string> files;
};

// The run's directory is "DIR" in the reports, so that runs in different
// directories compare.
inline std::string with_directory_named(std::string text, const std::string& path) {
  for (std::size_t at; (at = text.find(path)) != std::string::npos;) text.replace(at, path.size(), "DIR");
  return text;
}

// The first `count` lines of a text, each with its line feed.
inline std::string first_lines(const std::string& text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t k = 0; k < count; ++k) end = text.find('\n', end) + 1;
  return text.substr(0, end);
}

// A baseline RC input file of both generators, SFRAME 2: pertgen's first
// pass needs lines 1 to 15, its copy pass the body rates of line 17 as well.
inline const std::string kBaseline = lines({
    "TALVO RC input: hover", "NROTOR", "2 1", "rotor input file path", "../", "rotor input file name", "rotor.inp",
    "SFRAME", "2", "U V W P Q R", "60 0 2 0 0 0", "YAW", "0 0 0", "vehicle velocity", "40 0 2", "body rates",
    "0 0 0", "NPSI", "36", "end",
});

// SFRAME 1 with its frame-1 block (lines 2 to 10) and a load block of two
// rotors and the fuselage (lines 11 to 39).
inline const std::string kAnalysisOutput = lines({
    "TALVO analysis output",
    " SFRAME   1",
    "frame line 0", "frame line 1", "frame line 2", "frame line 3", "frame line 4", "frame line 5",
    "                       50.000       0.000       2.000",
    "                        0.000       0.100       0.000",
    " Weight and balance",
    " Rotor  1",
    "  load                            15.000", "  load                            16.000",
    "  load                            17.000", "  load                            18.000",
    "  load                            19.000", "  load                            20.000",
    " Rotor  2",
    "  load                            25.000", "  load                            26.000",
    "  load                            27.000", "  load                            28.000",
    "  load                            29.000", "  load                            30.000",
    " Fuselage",
    "  load                            55.000", "  load                            56.000",
    "  load                            57.000", "  load                            58.000",
    "  load                            59.000", "  load                            60.000",
    " end of components",
    "  load                           105.000", "  load                           106.000",
    "  load                           107.000", "  load                           108.000",
    "  load                           109.000", "  load                           110.000",
});

inline const std::string kResultsHeader =
    "  Pitch(alpha)  -Yaw(beta)  U-velocity   V-velocity  W-velocity  Rollrate    Pitchrate   Yawrate     X-force  "
    "   Y-force     Z-force    X-moment    Y-moment    Z-moment   Component";

// Two run blocks of one rotor and the fuselage; q differs.
inline const std::string kResultsTable = lines({
    kResultsHeader,
    "        2.50        0.00       50.00        0.00        2.00        0.00       -0.10        0.00      100.00"
    "        1.00        2.00        3.00        4.00        5.00       1",
    "        2.50        0.00       50.00        0.00        2.00        0.00       -0.10        0.00       10.00"
    "       11.00       12.00       13.00       14.00       15.00      Fuselage",
    "        2.50        0.00       50.00        0.00        2.00        0.00       -0.10        0.00      200.00"
    "        1.00        2.00        3.00        4.00        5.00      All",
    kResultsHeader,
    "        2.50        0.00       50.00        0.00        2.00        0.00        0.10        0.00      110.00"
    "        1.00        2.00        3.00        4.00        5.00       1",
    "        2.50        0.00       50.00        0.00        2.00        0.00        0.10        0.00       10.00"
    "       11.00       12.00       13.00       14.00       15.00      Fuselage",
    "        2.50        0.00       50.00        0.00        2.00        0.00        0.10        0.00      210.00"
    "        1.00        2.00        3.00        4.00        5.00      All",
});

inline const std::string kRotorInput = lines({"rotor data", "NBLADE", " 4 27.0"});

// A number as printf writes it.
inline std::string fixed(const char* layout, double value) {
  char text[64];
  std::snprintf(text, sizeof text, layout, value);
  return text;
}

inline std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Three time steps of one rotor, 20 lines each after the title: a velocity
// block (lines 1 to 4), a load block (5 to 19) and the UPDATING line.
inline std::string oscillation_output() {
  std::vector<std::string> text = {"TALVO oscillation run"};
  const double w[] = {1.0, -1.0, 1.0};
  for (int step = 0; step < 3; ++step) {
    std::string velocities;
    for (double v : {50.0, 0.0, w[step]}) velocities += fixed("%15.4f", v);
    text.push_back(padded(" Reassign velocities", 33) + velocities);
    text.push_back(padded("", 33) + velocities);
    text.push_back(padded(" ALPHA", 18) + fixed("%15.4f", 2.0));
    text.push_back(padded(" BETA", 18) + fixed("%15.4f", 0.0));
    text.push_back(" Weight and balance");
    text.push_back(" Rotor  1");
    for (int m = 0; m < 6; ++m) text.push_back(padded("   load", 26) + fixed("%14.4f", 10.0 * m + w[step]));
    text.push_back(" Total aircraft");
    for (int m = 0; m < 6; ++m) text.push_back(padded("   load", 26) + fixed("%14.4f", 20.0 * m + w[step]));
    text.push_back(padded("     UPDATING state", 39) + fixed("%15.5f", 0.05 * (step + 1)));
  }
  return lines(text);
}

}  // namespace bad_input_fixtures

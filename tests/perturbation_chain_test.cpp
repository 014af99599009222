// A pitch-rate study from end to end: pertgen writes the two perturbed RC
// files, the test stands in for the analysis runs with two printed outputs,
// pertcollect collects each into the results table, and pertderiv prints
// the derivative table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field_output.hpp"
#include "program_runner.hpp"

namespace {

using testing_support::lines;
using testing_support::Outcome;
using testing_support::TempDir;

using Loads = std::vector<float>;

const std::string kBaseline = lines({
    "Hover at 60 ft/s, two rotors",
    "NROTOR",
    " 2",
    "SFRAME",
    " 1",
    " U V W p q r",
    " 60.0 0.0 0.0 0.0 0.0 0.0",
    "NPSI",
    " 24",
});

// Columns 1 to `width`: `text`, then blanks.
std::string padded(const std::string& text, std::size_t width) {
  return text + std::string(width - text.size(), ' ');
}

// Three values in columns 53-88.
std::string orientation_values(const std::string& label, float a, float b, float c) {
  return padded(label, 52) + rotor::fixed(a, 12, 2) + rotor::fixed(b, 12, 2) + rotor::fixed(c, 12, 2);
}

// The six loads of a group, one per line in columns 27-40.
std::string load_lines(const Loads& loads) {
  std::string text;
  for (float load : loads) text += padded("    load", 26) + rotor::fixed(load, 14, 2) + "\n";
  return text;
}

// The printed output of one run at pitch rate q, with rotors 1 and 2, a
// fuselage group and the totals.
std::string analysis_output(float q, const std::vector<Loads>& groups) {
  return lines({" TALVO trim run", orientation_values(padded("", 17) + "Orientation  yaw pitch roll", 0, 3, 0),
                "   body axes", orientation_values("   velocity", 60, 0, 0),
                orientation_values("   rates", 0, q, 0), " Weight and loads"}) +
         " Rotor  1\n" + load_lines(groups[0]) + " Rotor  2\n" + load_lines(groups[1]) + " Fuselage\n" +
         load_lines(groups[2]) + " Aircraft total\n" + load_lines(groups[3]) + " End of run\n";
}

Outcome run_in(const TempDir& dir, const std::string& program, const std::vector<std::string>& arguments,
               const std::string& fort99) {
  return testing_support::run({program, arguments, dir.path(), {{"FORT99", fort99}}, ""});
}

TEST(PerturbationChain, PitchRateStudy) {
  TempDir dir;
  dir.write("hover.inp", kBaseline);

  const Outcome generated = testing_support::run({PERTGEN_PATH, {"5", "hover"}, dir.path(), {}, ""});
  ASSERT_EQ(generated.status, 0) << generated.err;
  EXPECT_EQ(generated.out, " RCfilename = hover.inp\n");
  const auto with_q = [](const std::string& q) {
    std::string text = kBaseline;
    text.replace(text.find(" 60.0 0.0 0.0 0.0 0.0 0.0"), 25,
                 "   60.0000    0.0000    0.0000       0.0000   " + q + "    0.0000");
    return text;
  };
  EXPECT_EQ(dir.read("job1PERTGEN.inp"), with_q("-0.1000"));
  EXPECT_EQ(dir.read("job2PERTGEN.inp"), with_q(" 0.1000"));

  // What the analysis printed for the two runs.
  dir.write("job1.out", analysis_output(-0.1f, {{100, 0, 5000, 10, -200, 0},
                                                {-20, 0, 4000, 0, 50, 3},
                                                {-10, 0, -30, 0, 20, 0},
                                                {70, 0, 8970, 10, -130, 3}}));
  dir.write("job2.out", analysis_output(0.1f, {{201.7f, 0, 5011.46f, 10, -211.46f, 0},
                                               {-20, 1.5f, 4000, 0, 50, 3},
                                               {-10, 0, -30.5f, 0, 20, 0},
                                               {171.7f, 1.5f, 8980.96f, 10, -141.46f, 3}}));
  for (const char* output : {"job1.out", "job2.out"}) {
    const Outcome collected = run_in(dir, PERTCOLLECT_PATH, {"job", "results.txt"}, output);
    ASSERT_EQ(collected.status, 0) << collected.err;
    EXPECT_EQ(collected.out, "");
  }

  const Outcome derived = run_in(dir, PERTDERIV_PATH, {}, "results.txt");
  EXPECT_EQ(derived.status, 0) << derived.err;
  EXPECT_EQ(derived.out,
            lines({" Change with pitch rate (q in deg/sec):",
                   " Component    X-force     Y-force     Z-force    X-moment    Y-moment    Z-moment",
                   "     1         8.88        0.00        1.00        0.00       -1.00        0.00",
                   "     2         0.00        0.13        0.00        0.00        0.00        0.00",
                   "     3         0.00        0.00       -0.04        0.00        0.00        0.00",
                   "    All        8.88        0.13        0.96        0.00       -1.00        0.00"}));
}

}  // namespace

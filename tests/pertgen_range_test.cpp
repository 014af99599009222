/*
 * Tests the perturbation ranges of pertgen. A range comes from the rate default, from a velocity
 * default, or from three text entries; is_steppable decides whether it can be used, and count_runs
 * counts its runs. RunSequence yields one run value per call to next until it returns empty. Run
 * values are compared as 8-digit text, so the float rounding of each accumulated sum shows.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "perturbation_range.hpp"

namespace pertgen {
namespace {

// A float as 8 significant digits.
std::string digits8(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.8G", static_cast<double>(value));
  return text;
}

std::vector<std::string> run_values(const PerturbationRange& range) {
  std::vector<std::string> values;
  RunSequence runs(range);
  while (const auto del = runs.next()) values.push_back(digits8(*del));
  return values;
}

struct RangeCase {
  const char* name;
  PerturbationRange range;
  std::vector<float> bounds;  // first, last, step, where the case pins them down
  std::vector<std::string> runs;
};

TEST(PertgenRange, SingleAccumulationGivesTheRunValues) {
  // Each value is the one before plus the step. −0.3 stepped by 0.1 passes −1.4901161E-08 instead
  // of zero, −1 by 0.75 runs on to 1.25 past last, and a first above last gives no runs.
  // velocity_range gives ±1.0 with its second argument 0 and ±0.3048 with 1; a velocity of length
  // 50 widens that to ±4.365.
  const RangeCase cases[] = {
      {"rate default", rate_range(), {-0.1f, 0.1f, 0.2f}, {"-0.10000001", "0.099999994"}},
      {"velocity, VMIN 1.0", velocity_range({0.0f, 0.0f, 0.0f}, 0), {-1.0f, 1.0f, 2.0f}, {"-1", "1"}},
      {"velocity, VMIN 0.3048",
       velocity_range({0.0f, 0.0f, 0.0f}, 1),
       {-0.3048f, 0.3048f, 0.6096f},
       {"-0.30479997", "0.30480003"}},
      {"velocity, V = 50",
       velocity_range({30.0f, -40.0f, 0.0f}, 1),
       {-4.3650002f, 4.3650002f, 8.7300005f},
       {"-4.3650007", "4.3649998"}},
      {"velocity, V = 40.049969", velocity_range({-40.0f, 0.0f, -2.0f}, 1), {}, {"-3.4963622", "3.4963627"}},
      {"entries -1. 1. 0.75",
       range_from_entries({"-1.", "1.", "0.75"}),
       {-1.0f, 1.0f, 0.75f},
       {"-1", "-0.25", "0.5", "1.25"}},
      {"entries -0.3 0.3 0.1",
       range_from_entries({"-0.3", "0.3", "0.1"}),
       {-0.3f, 0.3f, 0.1f},
       {"-0.30000001", "-0.20000002", "-0.10000002", "-1.4901161E-08", "0.099999987", "0.19999999", "0.29999998"}},
      {"entries 1. -1. 0.5", range_from_entries({"1.", "-1.", "0.5"}), {1.0f, -1.0f, 0.5f}, {}},
      {"entries without points", range_from_entries({"-1", "1", "0.5"}), {-0.0001f, 0.0001f, 0.5f}, {"-0.00010001659"}},
  };
  for (const RangeCase& c : cases) {
    if (!c.bounds.empty()) {
      EXPECT_EQ((std::vector<float>{c.range.first, c.range.last, c.range.step}), c.bounds) << c.name;
    }
    EXPECT_EQ(run_values(c.range), c.runs) << c.name;
  }
}

TEST(PertgenRange, EntriesAreReadAsF12_4FromTheirFirst12Columns) {
  // The entries are read as F12.4. "5" has no point, so it reads as 0.0005. Only the first 12
  // characters of the second entry count, and 12345678.9012 rounds to the float 12345679. An empty
  // entry reads as 0.
  const PerturbationRange range = range_from_entries({"5", "1234567890125", ""});
  EXPECT_EQ(range.first, 0.0005f);
  EXPECT_EQ(range.last, 12345679.0f);
  EXPECT_EQ(range.step, 0.0f);
}

TEST(PertgenRange, StepMustBePositiveAndValuesFinite) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A first above last is still steppable; it just gives no runs, as count_runs shows below.
  EXPECT_TRUE(is_steppable({-1.0f, 1.0f, 0.5f}));
  EXPECT_TRUE(is_steppable({1.0f, -1.0f, 0.5f}));
  const PerturbationRange unusable[] = {{-1.0f, 1.0f, 0.0f}, {-1.0f, 1.0f, -0.5f}, {-1.0f, 1.0f, nan},
                                        {-1.0f, 1.0f, inf},  {nan, 1.0f, 0.5f},    {-inf, 1.0f, 0.5f},
                                        {-1.0f, inf, 0.5f}};
  for (const PerturbationRange& range : unusable) {
    EXPECT_FALSE(is_steppable(range)) << range.first << " " << range.last << " " << range.step;
  }
}

TEST(PertgenRange, RunsAreCountedUpToTheBound) {
  // Counting stops one past the bound: 1 to 1000 gives 1000 against a bound of 999, and the 1e-4
  // step over 1e6 stops at 1000 rather than counting every run.
  EXPECT_EQ(count_runs({1.0f, 999.0f, 1.0f}, 999), 999);
  EXPECT_EQ(count_runs({1.0f, 1000.0f, 1.0f}, 999), 1000);
  EXPECT_EQ(count_runs({0.0f, 1.0e6f, 1.0e-4f}, 999), 1000);  // stops counting early
  EXPECT_EQ(count_runs({1.0f, -1.0f, 0.5f}, 999), 0);
}

}  // namespace
}  // namespace pertgen

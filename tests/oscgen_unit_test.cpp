// oscgen's own helpers: left-justification of the rotor input file name and
// the number of rows of a simulation file.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "lenstrip.hpp"
#include "oscillation_cases.hpp"

namespace oscgen {
namespace {

TEST(Lenstrip, MovesTheTextOverItsLeadingBlanks) {
  struct Case {
    std::string text;
    std::string after;
    int length;
  };
  const Case cases[] = {
      {"  ab c  ", "ab c    ", 4},
      {"ab c    ", "ab c    ", 4},
      {"        ", "        ", 0},
      {"", "", 0},
      {"       x", "x       ", 1},
      {" \tab", "\tab ", 3},  // only the blank is blank
      {"   abc", "abc   ", 3},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(lenstrip(text), c.length) << '"' << c.text << '"';
    EXPECT_EQ(text, c.after) << '"' << c.text << '"';
  }
}

TEST(StepCount, TruncatesThePeriodOverTheTimeStep) {
  const float periods[] = {2.5132742f, 1.2566371f, 0.62831855f, 0.31415927f};
  const int rows[] = {388, 194, 97, 48};
  const float frequencies[] = {2.5f, 5.0f, 10.0f, 20.0f};
  for (int n = 0; n < 4; ++n) {
    const float dt = time_step(27.0f, 36, frequencies[n]);
    EXPECT_EQ(dt, 0.0064641824f);
    EXPECT_EQ(step_count(periods[n], dt), rows[n]);
    // A rotor at rest: one period over NPSI steps, which single precision
    // rounds just below 79 for NPSI 79.
    EXPECT_EQ(step_count(periods[n], time_step(0.0f, 36, frequencies[n])), 36);
    EXPECT_EQ(step_count(periods[n], time_step(0.0f, 79, frequencies[n])), 78);
  }
}

TEST(StepCount, QuotientsWithoutRowsGiveNone) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(step_count(2.5132742f, time_step(27.0f, 0, 2.5f)), 0);   // NPSI 0: DT infinite
  EXPECT_EQ(step_count(2.5132742f, time_step(0.0f, 0, 2.5f)), 0);
  EXPECT_EQ(step_count(2.5132742f, time_step(-27.0f, 36, 2.5f)), 0);  // turning backwards
  EXPECT_EQ(step_count(2.5132742f, time_step(nan, 36, 2.5f)), 0);
  EXPECT_EQ(step_count(2.5132742f, time_step(inf, 36, 2.5f)), 0);     // DT 0: quotient infinite
  EXPECT_EQ(step_count(2.5132742f, time_step(1.0e30f, 36, 2.5f)), 0);  // beyond 32 bits
  EXPECT_EQ(step_count(2.5132742f, 0.99f), 2);
  EXPECT_EQ(step_count(2147483520.0f, 1.0f), 2147483520);  // the largest float below 2^31
  EXPECT_EQ(step_count(2147483648.0f, 1.0f), 0);
}

}  // namespace
}  // namespace oscgen

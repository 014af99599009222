/*
 * Checks the fixed-width number formatting against exact expected strings: fixed() for floats at a
 * given width and decimal count, integer() for right-aligned integers, and print_message() joining
 * texts and numbers into one line on standard output. A value that does not fit fills the whole
 * field with asterisks, and NaN and the infinities print as words when the field is wide enough.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "field_output.hpp"
#include "console.hpp"
#include "message.hpp"

namespace rotor {
namespace {

// One expected result: the value, the field width, the number of decimals and the exact text
// fixed() must give.
struct FixedCase {
  float value;
  int width;
  int decimals;
  const char* shown;
};

class FixedOutput : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedOutput, PrintsExactly) {
  const FixedCase& c = GetParam();
  EXPECT_EQ(fixed(c.value, c.width, c.decimals), c.shown) << c.value;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
// Volatile, so the 0/0 in QuotientOfZerosIsNaN is computed at run time and not folded to a
// constant.
volatile float zero = 0.0f;

INSTANTIATE_TEST_SUITE_P(
    Cases, FixedOutput,
    ::testing::Values(FixedCase{-0.00004f, 10, 4, "   -0.0000"}, FixedCase{-0.0f, 10, 4, "    0.0000"},
                      FixedCase{123.456f, 10, 4, "  123.4560"}, FixedCase{123456.0f, 10, 4, "**********"},
                      FixedCase{1.0e9f, 12, 2, "************"}, FixedCase{-0.001f, 12, 2, "       -0.00"},
                      FixedCase{-0.0f, 12, 2, "        0.00"}, FixedCase{0.125f, 5, 2, " 0.12"},
                      FixedCase{0.375f, 5, 2, " 0.38"}, FixedCase{0.025f, 5, 2, " 0.03"},
                      FixedCase{2.675f, 6, 2, "  2.67"}, FixedCase{-0.5f, 6, 3, "-0.500"},
                      FixedCase{-0.5f, 5, 3, "-.500"}, FixedCase{0.5f, 5, 3, "0.500"},
                      FixedCase{0.5f, 4, 3, ".500"}, FixedCase{-999.99f, 6, 2, "******"},
                      FixedCase{999.99f, 6, 2, "999.99"}, FixedCase{kNaN, 12, 2, "         NaN"},
                      FixedCase{kNaN, 2, 2, "**"}, FixedCase{kInf, 12, 2, "    Infinity"},
                      FixedCase{-kInf, 12, 2, "   -Infinity"}, FixedCase{kInf, 5, 2, "  Inf"},
                      FixedCase{-kInf, 3, 2, "***"}, FixedCase{9999.6f, 8, 0, "  10000."},
                      FixedCase{2.5f, 4, 0, "  2."}, FixedCase{3.4e38f, 40, 1, "****************************************"},
                      FixedCase{50.0f, 11, 5, "   50.00000"}, FixedCase{2.5f, 6, 3, " 2.500"}));

TEST(FixedOutput, QuotientOfZerosIsNaN) { EXPECT_EQ(fixed(zero / zero, 12, 2), "         NaN"); }

// -5 needs two places, so width 1 gives an asterisk, as 10 does.
TEST(IntegerOutput, RightAlignsOrFillsWithAsterisks) {
  EXPECT_EQ(integer(0, 2), " 0");
  EXPECT_EQ(integer(-5, 2), "-5");
  EXPECT_EQ(integer(100, 2), "**");
  EXPECT_EQ(integer(10, 1), "*");
  EXPECT_EQ(integer(-5, 1), "*");
  EXPECT_EQ(integer(1000, 3), "***");
  EXPECT_EQ(integer(3, 8), "       3");
  EXPECT_EQ(integer(-5, 12), "          -5");
}

// Each line gains one leading blank, and a number takes a right-aligned field of 12 places.
// flush_output comes before reading the capture, so buffered text is included.
TEST(MessageLine, JoinsTextsAndNumbers) {
  ::testing::internal::CaptureStdout();
  print_message({" ??? Too many variables are being varied ???"});
  print_message({" "});
  print_message({" ??? itype = ", 1, " and 3 ???"});
  print_message({"??? x"});
  flush_output();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "  ??? Too many variables are being varied ???\n"
            "  \n"
            "  ??? itype =            1  and 3 ???\n"
            " ??? x\n");
}

}  // namespace
}  // namespace rotor

/*
 * Tests the value-list reader and the field reader against texts of every kind. TextLines hands
 * read_list_from its lines one at a time and counts how many it gave, so a test can check where a
 * list stopped reading. status_of_list and field_status turn a thrown NumberError or FileError
 * into its status, so failures compare as numbers. The last tests print floats with 9 significant
 * digits and read them back through both readers, bit for bit.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "field_input.hpp"
#include "list_input.hpp"

namespace rotor {
namespace {

// Lines of text standing in for a file.
class TextLines final : public LineSource {
 public:
  explicit TextLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  // Gives the lines in order, then nullopt for every later call; next_ counts the lines handed
  // out, which lines_read reports.
  std::optional<std::string_view> next_line() override {
    if (next_ == lines_.size()) return std::nullopt;
    return lines_[next_++];
  }
  std::size_t lines_read() const { return next_; }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

// The failure status of a value list of one variable; 0 when it reads.
template <typename Value = float>
int status_of_list(const std::string& line) {
  // Value defaults to float; the int32 form tests integer conversion. It also returns 0 when
  // read_list_from returns false, since only NumberError is caught.
  TextLines source({line});
  Value value = 0;
  try {
    read_list_from(source, {value});
  } catch (const NumberError& error) {
    return error.status;
  }
  return 0;
}

TEST(ValueList, SeparatorsAndContinuation) {
  // The list is full after two values, so the trailing words are never read.
  for (const char* text : {"2 1", "2,1", "2 , 1", "2\t1", "  2  1  trailing words"}) {
    TextLines source({text});
    std::int32_t a = 0, b = 0;
    ASSERT_TRUE(read_list_from(source, {a, b})) << text;
    EXPECT_EQ(a, 2) << text;
    EXPECT_EQ(b, 1) << text;
  }
  // The second value comes from the next line, and the third line is never taken: lines_read is 2.
  TextLines split({"2", "1", "never read"});
  std::int32_t a = 0, b = 0;
  ASSERT_TRUE(read_list_from(split, {a, b}));
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(split.lines_read(), 2u);
}

TEST(ValueList, RepeatsNullsAndSlash) {
  // A repeat count fills several variables: 3*0.0 and 2*1.0 give 0, 0, 0, 1, 1.
  TextLines repeats({"3*0.0 2*1.0"});
  float v[5] = {9, 9, 9, 9, 9};
  ASSERT_TRUE(read_list_from(repeats, {v[0], v[1], v[2], v[3], v[4]}));
  EXPECT_EQ(std::vector<float>(v, v + 5), (std::vector<float>{0, 0, 0, 1, 1}));

  // Nothing between two commas is a null, which leaves b at 7.
  TextLines nulls({"1,,3"});
  float a = 7, b = 7, c = 7;
  ASSERT_TRUE(read_list_from(nulls, {a, b, c}));
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 7.0f);
  EXPECT_EQ(c, 3.0f);

  // A slash ends the list: b keeps 7 and the line "6" is never read.
  TextLines slash({"1 / 5", "6"});
  a = 7, b = 7;
  ASSERT_TRUE(read_list_from(slash, {a, b}));
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 7.0f);
  EXPECT_EQ(slash.lines_read(), 1u);

  // "2*" with no value is two nulls for a and b. The comma opening the second line only separates
  // 4 from 5: d still gets 5.
  TextLines star_nulls({"2* 4", ",5"});
  a = 7, b = 7, c = 7;
  float d = 7;
  ASSERT_TRUE(read_list_from(star_nulls, {a, b, c, d}));
  EXPECT_EQ(a, 7.0f);
  EXPECT_EQ(b, 7.0f);
  EXPECT_EQ(c, 4.0f);
  EXPECT_EQ(d, 5.0f);

  // A comma at the very start of the list is a null for a.
  TextLines leading_comma({",1"});
  a = 7, b = 7;
  ASSERT_TRUE(read_list_from(leading_comma, {a, b}));
  EXPECT_EQ(a, 7.0f);
  EXPECT_EQ(b, 1.0f);
}

TEST(ValueList, NumberForms) {
  struct Case {
    const char* text;
    float value;
  };
  // The letters e, D and q and a bare sign after the digits all start an exponent; 1e-60 is below
  // float's range and reads as 0.
  for (const Case& c : {Case{"5", 5.0f}, Case{"1e2", 100.0f}, Case{"1.0+2", 100.0f}, Case{"1.5D1", 15.0f},
                        Case{"-2.5q-1", -0.25f}, Case{"+.5", 0.5f}, Case{"7.", 7.0f}, Case{"Inf", INFINITY},
                        Case{"-infinity", -INFINITY}, Case{"1e-60", 0.0f}}) {
    TextLines source({c.text});
    float value = 0;
    ASSERT_TRUE(read_list_from(source, {value})) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  TextLines nan({"NaN"});
  float value = 0;
  // NaN is checked with isnan because it never equals itself.
  read_list_from(nan, {value});
  EXPECT_TRUE(std::isnan(value));
}

TEST(ValueList, IntegersTruncateTowardZero) {
  TextLines source({"2.9 -2.9 1e1"});
  std::int32_t a = 0, b = 0, c = 0;
  ASSERT_TRUE(read_list_from(source, {a, b, c}));
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, -2);
  EXPECT_EQ(c, 10);
}

// The decimal value is truncated as written: a float rounded first would
// reach the next whole number or leave the 32-bit range.
TEST(ValueList, IntegersTruncateTheDecimalValueItself) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  // 0.99999999 rounds to the float 1.0, but truncated as written it is 0; 2147483647.5 as a float
  // is 2147483648, outside int32. "3+2" is 3 times 10^2, so 300.
  for (const Case& c : {Case{"0.99999999", 0}, Case{"35.99999999", 35}, Case{"-0.99999999", 0},
                        Case{"2147483647.5", 2147483647}, Case{"-2147483648.9", -2147483647 - 1},
                        Case{"214748364.79e1", 2147483647}, Case{"0.0000000123456789e17", 1234567890},
                        Case{"12345e-3", 12}, Case{"1.5e-1", 0}, Case{"00000000000000000000007.9", 7},
                        Case{"0e999999999", 0}, Case{"-.5", 0}, Case{"3+2", 300}}) {
    TextLines source({c.text});
    std::int32_t value = -99;
    ASSERT_TRUE(read_list_from(source, {value})) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(ValueList, EndOfLinesTakesTheEndBranch) {
  TextLines source({"1"});
  float a = 0, b = 0;
  // Only a is given a value before the lines end, so the read returns false rather than throwing.
  EXPECT_FALSE(read_list_from(source, {a, b}));
}

TEST(ValueList, FailuresByKindOfText) {
  EXPECT_EQ(status_of_list("rotors"), 59);
  EXPECT_EQ(status_of_list("************"), 59);
  EXPECT_EQ(status_of_list("1.00-1234567.89"), 59);
  EXPECT_EQ(status_of_list("2*3*4"), 59);
  EXPECT_EQ(status_of_list("e"), 59);
  EXPECT_EQ(status_of_list("Total"), 64);
  EXPECT_EQ(status_of_list("'text'"), 64);
  EXPECT_EQ(status_of_list("1e39"), 64);
  EXPECT_EQ(status_of_list("1.5"), 0);
  // An exponent letter needs its digits in a value list.
  for (const char* text : {"5e", "5e+", "1.3D+", "-1232.8q", "1.0e-"}) EXPECT_EQ(status_of_list(text), 59) << text;
}

TEST(ValueList, IntegerFailures) {
  // Values outside int32, NaN and the infinities fail with 64; an exponent letter without digits
  // fails with 59, as it does for a float.
  for (const char* text : {"2147483648.0", "-2147483649.5", "1e10", "NaN", "-Inf"}) {
    EXPECT_EQ(status_of_list<std::int32_t>(text), 64) << text;
  }
  for (const char* text : {"36e", "2e+"}) EXPECT_EQ(status_of_list<std::int32_t>(text), 59) << text;
}

float real_field(const std::string& line, std::size_t skip, std::size_t width, int decimals) {
  return FieldReader(line, {99, "f"}).skip(skip).real(width, decimals);
}

// Reads the integer as I6 and the real as F12.4, giving the FileError status or 0.
int field_status(const std::string& line, bool as_integer) {
  try {
    FieldReader reader(line, {99, "f"});
    if (as_integer) {
      reader.integer(6);
    } else {
      reader.real(12, 4);
    }
  } catch (const FileError& error) {
    return error.status();
  }
  return 0;
}

TEST(Fields, RealFieldRules) {
  // Without a point, the 4 decimals are implied: 12345 gives 1.2345. For "1e2" the 1 becomes
  // 0.0001, and times 100 that is 0.01. A written point overrides the implied decimals.
  EXPECT_EQ(real_field("5", 0, 12, 4), 0.0005f);
  EXPECT_EQ(real_field("0.5", 0, 12, 4), 0.5f);
  EXPECT_EQ(real_field("-1.", 0, 12, 4), -1.0f);
  EXPECT_EQ(real_field("-1", 0, 12, 4), -0.0001f);
  EXPECT_EQ(real_field("12345", 0, 12, 4), 1.2345f);
  EXPECT_EQ(real_field("1e2", 0, 12, 4), 0.01f);
  EXPECT_EQ(real_field("            ", 0, 12, 4), 0.0f);
  // Blanks inside a field are dropped, and a field that holds no digits at all reads as 0.
  EXPECT_EQ(real_field("1 2.5", 0, 12, 0), 12.5f);
  EXPECT_EQ(real_field("1.5+2", 0, 12, 0), 150.0f);
  EXPECT_EQ(real_field("-", 0, 12, 0), 0.0f);
  EXPECT_EQ(real_field(".", 0, 12, 0), 0.0f);
  EXPECT_EQ(real_field("1,5", 0, 14, 0), 1.0f);
  EXPECT_EQ(real_field(std::string(26, 'x') + "    12", 26, 14, 0), 12.0f);
  // A field past the end of the line reads as blanks, which gives 0.
  EXPECT_EQ(real_field(std::string(20, 'x'), 26, 14, 0), 0.0f);
  EXPECT_TRUE(std::isnan(real_field("  nan", 0, 12, 0)));
  EXPECT_EQ(real_field("-Inf", 0, 12, 0), -INFINITY);
  // In a field an exponent letter without digits is an exponent of 0.
  EXPECT_EQ(real_field("1e", 0, 12, 0), 1.0f);
  EXPECT_EQ(real_field("1.3D+", 0, 12, 0), 1.3f);
  EXPECT_EQ(real_field("5e", 0, 12, 4), 0.0005f);
}

TEST(Fields, CommaEndsTheFieldAndTheNextBeginsAfterIt) {
  FieldReader reader("1,22222222", {99, "f"});
  EXPECT_EQ(reader.real(12, 0), 1.0f);
  // The next field starts just after the comma: three columns of "222" give 222.
  EXPECT_EQ(reader.real(3, 0), 222.0f);
}

TEST(Fields, IntegerFieldRules) {
  EXPECT_EQ(FieldReader("    3 ", {99, "f"}).integer(6), 3);
  EXPECT_EQ(FieldReader("SFRAME   2", {99, "f"}).skip(9).integer(2), 2);
  // With skip(9), the I2 field reads " 1", or "2" with its missing column taken as a blank.
  EXPECT_EQ(FieldReader(" SFRAME   1", {99, "f"}).skip(9).integer(2), 1);
  EXPECT_EQ(FieldReader("  -4", {99, "f"}).integer(6), -4);
  EXPECT_EQ(field_status("3.0", true), 64);
  EXPECT_EQ(field_status("x", true), 64);
  EXPECT_EQ(field_status("99999999999", true), 0);  // only six columns are read
  EXPECT_EQ(field_status("1.2.3", false), 64);
  EXPECT_EQ(field_status("1e99", false), 64);
  EXPECT_EQ(field_status("abc", false), 64);
}

// Printed with 9 significant digits, every float reads back to itself.
std::string nine_digits(float value) {
  char text[64];
  // Precision 8 in scientific form gives 1 + 8 = 9 significant digits.
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 8);
  return std::string(text, written.ptr);
}

void expect_round_trip(float value) {
  const std::string text = nine_digits(value);
  TextLines source({text});
  float listed = 0;
  ASSERT_TRUE(read_list_from(source, {listed}));
  EXPECT_EQ(std::bit_cast<std::uint32_t>(listed), std::bit_cast<std::uint32_t>(value)) << text;
  // A negative value with a two-digit exponent, such as "-1.23456789e+38", is 15 characters and
  // does not fit the 14-column field, so only the list reads it.
  if (text.size() <= 14) {
    const float field = real_field(text, 0, 14, 0);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(field), std::bit_cast<std::uint32_t>(value)) << text;
  }
}

TEST(RoundTrip, EveryExponentWithRandomMantissas) {
  std::mt19937 random(20261216);
  for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
    for (int k = 0; k < 200; ++k) {
      // The mask keeps a random sign and mantissa and sets the exponent from the loop. Exponent 0
      // gives subnormals and zeros; 255, the infinities and NaNs, is left out.
      const std::uint32_t bits = (random() & 0x807FFFFFu) | (exponent << 23);
      expect_round_trip(std::bit_cast<float>(bits));
    }
  }
  // These are the smallest subnormal and the largest finite float.
  expect_round_trip(std::bit_cast<float>(0x00000001u));
  expect_round_trip(std::bit_cast<float>(0x7F7FFFFFu));
}

}  // namespace
}  // namespace rotor

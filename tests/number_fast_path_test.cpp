// The plain numbers are read straight from the line; every other form takes
// the general rule.  These tests hold the two to the same result: each text
// is read through FieldReader and the value list and compared, bit for bit
// or failure for failure, with the general rule applied on its own.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "field_input.hpp"
#include "input_file.hpp"
#include "list_input.hpp"
#include "number_text.hpp"
#include "program_runner.hpp"
#include "text.hpp"

namespace rotor {
namespace {

// What a read gives: the bits of the value, or the failure status.
struct Outcome {
  std::optional<std::uint32_t> bits;
  int status = 0;
  bool operator==(const Outcome&) const = default;
};

std::string describe(const Outcome& outcome) {
  return outcome.bits ? "bits " + std::to_string(*outcome.bits) : "status " + std::to_string(outcome.status);
}

Outcome value_outcome(float value) { return {std::bit_cast<std::uint32_t>(value), 0}; }
Outcome failure(int status) { return {std::nullopt, status}; }

// The general rule for a field: its characters up to a comma, blanks left
// out, scanned and converted.
Outcome general_real(std::string_view field, int decimals) {
  std::string digits;
  for (char c : field.substr(0, field.find(','))) {
    if (c != ' ') digits.push_back(c);
  }
  if (digits.size() > FieldReader::kMaxChars) return failure(kStatusConversion);
  const auto number = scan_number(digits, BareExponent::kZero);
  float value = 0.0f;
  if (!number || to_float(*number, decimals, value) != Conversion::kOk) return failure(kStatusConversion);
  return value_outcome(value);
}

Outcome general_integer(std::string_view field) {
  std::string digits;
  for (char c : field.substr(0, field.find(','))) {
    if (c != ' ') digits.push_back(c);
  }
  const std::size_t start = (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) ? 1 : 0;
  if (digits.find_first_not_of("0123456789", start) != std::string::npos) return failure(kStatusConversion);
  NumberText number;
  number.negative = !digits.empty() && digits[0] == '-';
  number.whole_digits = std::string_view(digits).substr(start);
  std::int32_t value = 0;
  if (to_int32(number, value) != Conversion::kOk) return failure(kStatusConversion);
  return {static_cast<std::uint32_t>(value), 0};
}

// Field of `width` columns after `skip` columns of a line.
Outcome field_real(const std::string& line, std::size_t skip, std::size_t width, int decimals) {
  try {
    return value_outcome(FieldReader(line, FileWhere{0, "test"}).skip(skip).real(width, decimals));
  } catch (const FileError& error) {
    return failure(error.status());
  }
}

Outcome field_integer(const std::string& line, std::size_t width) {
  try {
    return {static_cast<std::uint32_t>(FieldReader(line, FileWhere{0, "test"}).integer(width)), 0};
  } catch (const FileError& error) {
    return failure(error.status());
  }
}

class OneLine final : public LineSource {
 public:
  explicit OneLine(std::string line) : line_(std::move(line)) {}
  std::optional<std::string_view> next_line() override {
    if (read_) return std::nullopt;
    read_ = true;
    return line_;
  }

 private:
  std::string line_;
  bool read_ = false;
};

Outcome list_real(const std::string& token) {
  OneLine line(token);
  float value = 0.0f;
  try {
    read_list_from(line, {value});
  } catch (const NumberError& error) {
    return failure(error.status);
  }
  return value_outcome(value);
}

// The general rule for a value-list token: a number needs a digit or one
// of the words; its failure statuses are left to the list reader.
Outcome general_list_real(const std::string& token) {
  const auto number = scan_number(token, BareExponent::kNoNumber);
  if (!number || (number->whole_digits.empty() && number->fraction_digits.empty() && !number->not_a_number &&
                  !number->infinite)) {
    return failure(kStatusListSyntax);
  }
  float value = 0.0f;
  if (to_float(*number, 0, value) != Conversion::kOk) return failure(kStatusConversion);
  return value_outcome(value);
}

// Field texts of every kind next to the plain ones: signs, blanks before,
// after and inside, no point, exponents, commas, words, many digits, and
// values at float's limits.
const std::vector<std::string> kFieldTexts = {
    "12.5", "  12.5", "12.5  ", "  -12.5  ", "+12.5", "-0.0", "  -.5", "5.", "-5.", ".", "-.", "-", "+", "",
    "        ", "1 2.5", "12.5 1", " - 12.5", "1,5", "12.5,", ",12.5", "12345", "-12345", "+00012345", "0",
    "-0", "000.000", "1e2", "1.5+2", "1.5E-3", "1.5d3", "1.5q3", "-1.5-3", "1.5e", "1.5e+", "12.5.5", "--5",
    "+-5", "5-", "nan", "-Inf", "infinity", "NaN", "1.2a", "a1.2", "4.250000E+01", "3.14159265358979323846264",
    "0.000000000000000000000000000000000000000000001", "0.0000000000000000000000000000000000000000000007",
    "0.000000000000000000000000000000000000011754943", "0.000000000000000000000000000000000000011754942",
    "340282346638528859811704183484516925440.0", "340282356779733661637539395458142568447.0",
    "340282356779733661637539395458142568448.0", "999999999999999999999999999999999999999.9",
    "16777217.0", "16777219.0", "0.1", "1.00000005960464477539062500000000001", "1.000000059604644775390625",
    "  -4354.5670", "      129.9718", "  2147483647", "-2147483648", "2147483648", "99999999999999999999",
};

TEST(FieldFastPath, ReadsAsTheGeneralRuleDoes) {
  for (const std::string& text : kFieldTexts) {
    for (int decimals : {0, 4}) {
      // The field as wide as the text, and wider than what is left of the line.
      for (std::size_t width : {text.size(), text.size() + 9}) {
        const std::string line = "ab" + text;
        const Outcome expected = general_real(text, decimals);
        const Outcome got = field_real(line, 2, width, decimals);
        EXPECT_EQ(got, expected) << "'" << text << "' F" << width << "." << decimals << ": " << describe(got)
                                 << " against " << describe(expected);
      }
    }
  }
}

TEST(FieldFastPath, IntegersReadAsTheGeneralRuleDoes) {
  for (const std::string& text : kFieldTexts) {
    for (std::size_t width : {text.size(), text.size() + 9}) {
      const Outcome expected = general_integer(text);
      const Outcome got = field_integer(text, width);
      EXPECT_EQ(got, expected) << "'" << text << "' I" << width << ": " << describe(got) << " against "
                               << describe(expected);
    }
  }
}

TEST(FieldFastPath, FieldsLongerThanAFieldMayHoldFail) {
  const std::string digits = "0." + std::string(62, '0') + "1";  // 65 characters
  const std::string line = "  " + digits + "  ";
  EXPECT_EQ(field_real(line, 0, line.size(), 0), failure(kStatusConversion));
  EXPECT_EQ(field_real(line, 0, line.size(), 4), failure(kStatusConversion));
  EXPECT_EQ(field_integer("  " + std::string(65, '1'), 67), failure(kStatusConversion));
  // 64 characters still read.
  const std::string fits = digits.substr(1);
  EXPECT_EQ(field_real(fits, 0, fits.size(), 0), general_real(fits, 0));
}

TEST(FieldFastPath, NextFieldStartsAtItsColumnAfterEitherPath) {
  // Fields of 5: plain, inner blank (general rule), plain, a comma that ends
  // its field early (general rule), plain.
  FieldReader fields("  1.52 .5   3.54,  5.5", FileWhere{0, "test"});
  EXPECT_EQ(fields.real(5, 0), 1.5f);
  EXPECT_EQ(fields.real(5, 0), 2.5f);
  EXPECT_EQ(fields.real(5, 0), 3.5f);
  EXPECT_EQ(fields.real(5, 0), 4.0f);
  EXPECT_EQ(fields.real(5, 0), 5.5f);
}

// The single-field read of a file line: plain, exponent, no point under
// F15.4, and a failure that names the file.
TEST(FieldFastPath, ReadRealFieldOfAFileLine) {
  testing_support::TempDir dir;
  dir.write("in", "    Y-FORCE   (LB)              -11.3000\n"
                  "    X-FORCE   (LB)          4.250000E+01\n"
                  "      12345\n"
                  "    Z-FORCE   (LB)              -11.3a00\n");
  InputFile file(99, dir.file("in"), InputFile::Open::kExisting);
  EXPECT_EQ(read_real_field(file.read_line(), 26, 14, 0, file), -11.3f);
  EXPECT_EQ(read_real_field(file.read_line(), 26, 14, 0, file), 42.5f);
  EXPECT_EQ(read_real_field(file.read_line(), 0, 15, 4, file), 1.2345f);
  try {
    read_real_field(file.read_line(), 26, 14, 0, file);
    ADD_FAILURE() << "no failure";
  } catch (const FileError& error) {
    EXPECT_EQ(error.status(), kStatusConversion);
    EXPECT_NE(error.report().find(file.full_path()), std::string::npos) << error.report();
  }
}

// Random plain numbers, and the same digits with a blank put inside, which
// only the general rule reads: both must give the same float.
TEST(FieldFastPath, RandomPlainNumbersAgreeWithTheGeneralRule) {
  std::mt19937_64 random(20240611);
  for (int trial = 0; trial < 200000; ++trial) {
    const int digit_count = 1 + static_cast<int>(random() % 20);
    std::string digits;
    for (int k = 0; k < digit_count; ++k) digits.push_back(static_cast<char>('0' + random() % 10));
    const bool has_point = random() % 8 != 0;
    if (has_point) digits.insert(random() % (digits.size() + 1), 1, '.');
    const char* const signs[] = {"", "-", "+"};
    const std::string number = signs[random() % 3] + digits;
    const std::string plain = std::string(random() % 4, ' ') + number + std::string(random() % 3, ' ');
    std::string blanked = plain;
    blanked.insert(blanked.find_first_not_of(' ') + 1, 1, ' ');
    const int decimals = static_cast<int>(random() % 2) * 4;
    const Outcome fast = field_real(plain, 0, plain.size(), decimals);
    ASSERT_EQ(fast, field_real(blanked, 0, blanked.size(), decimals)) << "'" << plain << "' d=" << decimals;
    ASSERT_EQ(fast, general_real(plain, decimals)) << "'" << plain << "' d=" << decimals;
    ASSERT_EQ(list_real(number), general_list_real(number)) << number;
  }
}

TEST(ListFastPath, TokensReadAsTheGeneralRuleDoes) {
  for (const std::string& text : kFieldTexts) {
    if (text.empty() || text.find_first_of(" ,") != std::string::npos) continue;  // not one token
    const Outcome expected = general_list_real(text);
    const Outcome got = list_real(text);
    if (expected.bits) {
      EXPECT_EQ(got, expected) << "'" << text << "'";
    } else {
      EXPECT_FALSE(got.bits) << "'" << text << "' read as " << describe(got);
    }
  }
}

TEST(ListFastPath, IntegerTokens) {
  OneLine line("7 -2147483648 +12 2.9 -2.9 1e1");
  std::int32_t a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
  ASSERT_TRUE(read_list_from(line, {a, b, c, d, e, f}));
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, -2147483647 - 1);
  EXPECT_EQ(c, 12);
  EXPECT_EQ(d, 2);
  EXPECT_EQ(e, -2);
  EXPECT_EQ(f, 10);
  for (const char* text : {"2147483648", "-2147483649", "99999999999999999999"}) {
    OneLine big(text);
    std::int32_t value = 0;
    try {
      read_list_from(big, {value});
      ADD_FAILURE() << text << " read as " << value;
    } catch (const NumberError& error) {
      EXPECT_EQ(error.status, kStatusConversion) << text;
    }
  }
}

// The keyword test compares at once on a long line and column by column on
// a short one, where the missing columns are blanks.
TEST(KeywordTest, LongAndShortLines) {
  EXPECT_TRUE(has_text_at(" Weight AND LOADS", 2, "Weight"));
  EXPECT_FALSE(has_text_at(" weight AND LOADS", 2, "Weight"));
  EXPECT_TRUE(has_text_at(" Weight", 2, "Weight"));
  EXPECT_FALSE(has_text_at(" Weigh", 2, "Weight"));
  EXPECT_TRUE(has_text_at(" Ab", 2, "Ab  "));
  EXPECT_TRUE(has_text_at("", 3, "   "));
  EXPECT_FALSE(has_text_at("  x", 3, "   "));
  EXPECT_TRUE(has_text_at("xxAbyy", 3, "Ab"));
}

}  // namespace
}  // namespace rotor

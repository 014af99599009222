/*
 * Checks columns(line, n), which counts the values a list-directed read would find in the first n
 * characters of a line. Blanks and commas separate values, r* and r*v count r each, and a slash
 * ends the list, while a tab does not separate. An n of zero or below counts nothing, and a repeat
 * count that is not a whole number throws FileError.
 */
#include <gtest/gtest.h>

#include <string>

#include "columns.hpp"
#include "file_error.hpp"

namespace rotor {
namespace {

struct CountCase {
  std::string line;
  std::int32_t count;
};

TEST(PertgenColumns, CountsValuesOverTheFirst120Columns) {
  const CountCase cases[] = {
      {"2 1", 2},
      {"2", 1},
      {"", 0},
      {std::string(120, ' '), 0},
      {",,,,", 0},
      {"2,1", 2},
      {" 2 , 1 ", 2},
      {"1,,1", 2},
      {",1", 1},
      {"2*1", 2},
      {"3*", 3},
      {"3*0.0 2*1.0", 5},
      {"10*5", 10},
      {"2 1*", 2},
      {"1 *2", 1},
      {"0*5", 0},
      {"2 1 / any text", 5},
      {"2\t1", 1},
      {"1234567*0", 123456},
      {std::string("2").append(118, ' ').append("1 5"), 2},  // the 5 stands in column 122
  };
  for (const CountCase& c : cases) EXPECT_EQ(columns(c.line, 120), c.count) << "line '" << c.line << "'";
}

TEST(PertgenColumns, ScansOnlyTheLeadingColumnsAsked) {
  EXPECT_EQ(columns("2 1", 0), 0);
  EXPECT_EQ(columns("2 1", -3), 0);
  EXPECT_EQ(columns("2 1 4", 3), 2);
  EXPECT_EQ(columns("12*0 7", 2), 1);  // the asterisk lies beyond the columns scanned
}

TEST(PertgenColumns, RepeatCountThatIsNoWholeNumberIsAConversionFailure) {
  // Each line has an asterisk after text that is no whole number, so columns throws status 64
  // instead of returning a count.
  for (const char* line : {"2.5*1", "A*B", "2*3*4", "1 x2*0"}) {
    try {
      columns(line, 120);
      ADD_FAILURE() << "no failure for '" << line << "'";
    } catch (const FileError& error) {
      EXPECT_EQ(error.status(), 64) << line;
      EXPECT_EQ(error.report(), "input conversion error, internal read of text variable CVAL") << line;
    }
  }
}

}  // namespace
}  // namespace rotor

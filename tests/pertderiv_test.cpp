// pertderiv end to end: results tables written by the table writer, the
// printed report, the refusals and the failures of the file layer.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "field_output.hpp"
#include "program_runner.hpp"
#include "results_table.hpp"

namespace {

using rotor::FlightState;
using rotor::Loads;
using testing_support::lines;
using testing_support::Outcome;
using testing_support::TempDir;

// Header line the report prints under its title; the writer's own header, from results_header,
// differs from it.
const std::string kHeader = " Component    X-force     Y-force     Z-force    X-moment    Y-moment    Z-moment";
// The last five fields of a report row, all zero; a study that changes only X-force puts them
// after its single non-zero field.
const std::string kZeros = "        0.00        0.00        0.00        0.00        0.00";
// Columns 0 and 1 hold the pitch and yaw angles, 2 to 4 hold U, V and W, and 5 to 7 hold p, q and
// r, as the tests below select them; each study changes columns of this state.
const FlightState kHover{2.5f, -0.0f, 50, 0, 1.5f, 0, 0, 0};

// One run block of the results table: the flight state written on each row, one Loads per
// component and the totals written as the All row.
struct Block {
  FlightState state = kHover;
  std::vector<Loads> rotors;
  Loads totals{};
  bool fuselage = false;  // the last of `rotors` is the Fuselage row
};

// Builds the text the table writer gives pertderiv. Each block becomes a header line, then rotor
// rows numbered from 1, with the last one written as the Fuselage row when flagged, then the All
// row.
std::string table_of(const std::vector<Block>& blocks) {
  std::string text;
  for (const Block& block : blocks) {
    text.append(rotor::results_header()).push_back('\n');
    for (std::size_t i = 0; i < block.rotors.size(); ++i) {
      if (block.fuselage && i + 1 == block.rotors.size()) {
        rotor::add_fuselage_row(text, block.state, block.rotors[i]);
      } else {
        rotor::add_rotor_row(text, block.state, block.rotors[i], static_cast<std::int32_t>(i + 1));
      }
    }
    rotor::add_all_row(text, block.state, block.totals);
  }
  return text;
}

// The state is taken by value, so constants such as kHover stay unchanged and calls can nest to
// change several columns.
FlightState with(FlightState state, std::size_t column, float value) {
  state[column] = value;
  return state;
}

// FORT99 is given no value; the failure cases below show that pertderiv then reads fort.99 from
// its working directory.
Outcome run_on(const TempDir& dir, const std::string& table) {
  dir.write("fort.99", table);
  return testing_support::run({PERTDERIV_PATH, {}, dir.path(), {{"FORT99", std::nullopt}}, ""});
}

// A study of one rotor whose X-force changes from `first` to `last`.
std::string one_rotor_study(const FlightState& before, const FlightState& after, float first, float last) {
  const Loads loads_before{first, 0, 0, 0, 0, 0};
  const Loads loads_after{last, 0, 0, 0, 0, 0};
  // The same loads fill the only rotor row and the All row, so both report rows show the same
  // X-force change.
  return table_of({{before, {loads_before}, loads_before}, {after, {loads_after}, loads_after}});
}

TEST(PertderivReport, VelocityStudyOfTwoRotorsAndFuselage) {
  TempDir dir;
  // U goes from 50 to 52, so every change is divided by 2. X-force 104 − 100 gives 2.00, Y-force 9
  // − 10 gives −0.50, and the total moments 2 → 2.25 and 3 → 3.75 give 0.125 and 0.375, printed as
  // 0.12 and 0.38.
  const Block before{kHover, {{100, 0, 0, 0, 0, 0}, {0, 10, 0, 0, 0, 0}, {0, 0, -50, 0, 0, 0}}, {100, 10, -50, 1, 2, 3}, true};
  const Block after{with(kHover, 2, 52), {{104, 0, 0, 0, 0, 0}, {0, 9, 0, 0, 0, 0}, {0, 0, -51, 0, 0, 0}},
                    {104, 9, -51, 1, 2.25f, 3.75f}, true};
  dir.write("results.txt", table_of({before, after}));
  // The two command-line entries are ignored, and the blanks around the FORT99 value are dropped
  // before results.txt is opened.
  const Outcome outcome = testing_support::run(
      {PERTDERIV_PATH, {"ignored", "entries"}, dir.path(), {{"FORT99", "  results.txt "}}, ""});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  // The Fuselage row is reported as component 3, after the two rotors.
  EXPECT_EQ(outcome.out, lines({" Change with U-velocity (ft/s or m/s):", kHeader,
                                "     1         2.00        0.00        0.00        0.00        0.00        0.00",
                                "     2         0.00       -0.50        0.00        0.00        0.00        0.00",
                                "     3         0.00        0.00       -0.50        0.00        0.00        0.00",
                                "    All        2.00       -0.50       -0.50        0.00        0.12        0.38"}));
}

TEST(PertderivReport, EachVariableHasItsTitleAndUnit) {
  struct Case {
    std::size_t column;
    float first, last;
    float load_first, load_last;
    std::string title, field;
  };
  // Worked values: V 0 → −1.5 with Y-force 10 → 13 gives 3 / −1.5 = −2.00, and W 1.5 → 2.5 with −7
  // → −8 gives −1.00. For the rates, p −0.1 → 0.1 with 0 → 100 gives 500 scaled by π/180 to 8.73,
  // and r 0 → 0.05 with 0 → 10 gives 200 scaled to 3.49.
  const std::vector<Case> cases = {
      {2, 50, 52, 100, 104, " Change with U-velocity (ft/s or m/s):", "        2.00"},
      {3, 0, -1.5f, 10, 13, " Change with V-velocity (ft/s or m/s):", "       -2.00"},
      {4, 1.5f, 2.5f, -7, -8, " Change with W-velocity (ft/s or m/s):", "       -1.00"},
      {5, -0.1f, 0.1f, 0, 100, " Change with roll rate (p in deg/sec):", "        8.73"},
      // 8.87 with the float nearest to 180/pi in place of the program's factor.
      {6, -0.1f, 0.1f, 0, 101.7f, " Change with pitch rate (q in deg/sec):", "        8.88"},
      {7, 0, 0.05f, 0, 10, " Change with yaw rate (r in deg/sec):", "        3.49"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // A fresh directory for each case, so no fort.99 is left over from the case before.
    TempDir dir;
    const Outcome outcome =
        run_on(dir, one_rotor_study(with(kHover, c.column, c.first), with(kHover, c.column, c.last), c.load_first,
                                    c.load_last));
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, lines({c.title, kHeader, "     1 " + c.field + kZeros, "    All" + c.field + kZeros}));
  }
}

TEST(PertderivReport, OnlyTheFirstAndTheLastBlockCount) {
  TempDir dir;
  const Block first{kHover, {{100, 0, 0, 0, 0, 0}}, {100, 0, 0, 0, 0, 0}};
  // The middle blocks change both U and V and carry wild loads; the report still compares only the
  // first block with the last.
  const Block between{with(with(kHover, 3, 9), 2, 51), {{-900, 5, 5, 5, 5, 5}}, {7, 7, 7, 7, 7, 7}};
  const Block last{with(kHover, 2, 52), {{104, 0, 0, 0, 0, 0}}, {104, 0, 0, 0, 0, 0}};
  const Outcome outcome = run_on(dir, table_of({first, between, between, last}));
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, lines({" Change with U-velocity (ft/s or m/s):", kHeader,
                                "     1         2.00" + kZeros, "    All        2.00" + kZeros}));
}

TEST(PertderivReport, OnlyTheAllRowsDecideTheVariable) {
  TempDir dir;
  std::string table = one_rotor_study(kHover, with(kHover, 2, 52), 100, 104);
  // The rotor row of the last block claims another V: it is never looked at.
  const std::size_t last_rotor_row = table.find('\n', table.rfind("  Pitch")) + 1;
  // Overwrites the 12-character field at offset 36 of that row only, leaving the All row of that
  // block with the original state.
  table.replace(last_rotor_row + 36, 12, "       99.00");
  const Outcome outcome = run_on(dir, table);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, lines({" Change with U-velocity (ft/s or m/s):", kHeader,
                                "     1         2.00" + kZeros, "    All        2.00" + kZeros}));
}

TEST(PertderivReport, NegativeZeroEqualsZero) {
  TempDir dir;
  // W prints '0.00' in the first block and '-0.00' in the last.
  const FlightState before = with(kHover, 4, 0.0f);
  // −0.001 lies below the printed precision, so W reads back as zero in both blocks and U stays
  // the only change.
  const FlightState after = with(with(kHover, 4, -0.001f), 2, 52);
  const Outcome outcome = run_on(dir, one_rotor_study(before, after, 100, 104));
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, lines({" Change with U-velocity (ft/s or m/s):", kHeader,
                                "     1         2.00" + kZeros, "    All        2.00" + kZeros}));
}

TEST(PertderivRefusal, MoreThanOneVariableDiffers) {
  struct Case {
    const char* what;
    FlightState before, after;
    std::string second_line;
  };
  // A NaN never equals itself, so V counts as varied even though both blocks hold it.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The second line names the variables by number, 1 to 6 for U to r, and gives only the first two
  // that differ, as the V, W and r case shows.
  const std::vector<Case> cases = {
      {"U and W", kHover, with(with(kHover, 2, 52), 4, 2), "  ??? itype =            1  and 3 ???"},
      {"V, W and r", kHover, with(with(with(kHover, 3, 1), 4, 2), 7, 0.1f), "  ??? itype =            2  and 3 ???"},
      {"U, and NaN in V of both", with(kHover, 3, nan), with(with(kHover, 3, nan), 2, 52),
       "  ??? itype =            1  and 2 ???"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const Outcome outcome = run_on(dir, one_rotor_study(c.before, c.after, 1, 2));
    // A refusal still ends with status 0.
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, lines({"  ??? Too many variables are being varied ???", c.second_line}));
  }
}

TEST(PertderivRefusal, NoVariableDiffers) {
  struct Case {
    const char* what;
    FlightState after;
  };
  // The pitch and yaw angles are not among the six variables, so changing one of them alone gets
  // the same refusal as identical states.
  const std::vector<Case> cases = {{"same state", kHover}, {"pitch angle", with(kHover, 0, 3)},
                                   {"yaw angle", with(kHover, 1, 4)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const Outcome outcome = run_on(dir, one_rotor_study(kHover, c.after, 1, 2));
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out,
              "  ??? No flight-state variable differs between the first and last run block ???\n");
  }
}

TEST(PertderivComponents, NoComponentRows) {
  TempDir dir;
  const Outcome outcome =
      run_on(dir, table_of({{kHover, {}, {100, 0, 0, 0, 0, 0}}, {with(kHover, 2, 52), {}, {104, 0, 0, 0, 0, 0}}}));
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, lines({" Change with U-velocity (ft/s or m/s):", kHeader, "    All        2.00" + kZeros}));
}

TEST(PertderivComponents, HundredRowsAreTheLimit) {
  const auto study = [](std::size_t rows) {
    // The totals are left zero, so the All row reports 0.00 while every rotor row reports 2.00.
    const Block before{kHover, std::vector<Loads>(rows, Loads{100, 0, 0, 0, 0, 0}), {}};
    const Block after{with(kHover, 2, 52), std::vector<Loads>(rows, Loads{104, 0, 0, 0, 0, 0}), {}};
    return table_of({before, after});
  };
  TempDir dir;
  Outcome outcome = run_on(dir, study(100));
  EXPECT_EQ(outcome.status, 0);
  std::vector<std::string> expected{" Change with U-velocity (ft/s or m/s):", kHeader};
  // integer right-justifies the row number in six columns.
  for (int i = 1; i <= 100; ++i) expected.push_back(rotor::integer(i, 6) + "         2.00" + kZeros);
  expected.push_back("    All        0.00" + kZeros);
  EXPECT_EQ(outcome.out, lines(expected));
  // Index 101 is rotor row 100, since entries 0 and 1 are the title and the header; the
  // three-digit number still fits the six columns.
  EXPECT_EQ(expected[101].substr(0, 7), "   100 ");

  // The same directory is reused, and fort.99 is overwritten with one row past the limit.
  outcome = run_on(dir, study(101));
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "  ??? Increase MXROTOR in pertderiv ???\n");
}

TEST(PertderivRefusal, WrongTypeOfInputFile) {
  // An empty table and a table of a single block are both refused as the wrong type of file.
  const std::vector<std::string> tables = {"", table_of({{kHover, {{1, 2, 3, 4, 5, 6}}, {1, 2, 3, 4, 5, 6}}})};
  for (const std::string& table : tables) {
    TempDir dir;
    const Outcome outcome = run_on(dir, table);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, lines({"  ", "  ??? Wrong type of input file ???", "  "}));
  }
}

TEST(PertderivFailure, FileLayerEndsTheRun) {
  const std::string good = one_rotor_study(kHover, with(kHover, 2, 52), 100, 104);
  const std::string header = std::string(rotor::results_header()) + "\n";
  struct Case {
    const char* what;
    std::optional<std::string> table;
    int status;
    std::string words;
  };
  const std::vector<Case> cases = {
      {"missing table", std::nullopt, 29, "file not found"},
      {"asterisks in a row", one_rotor_study(kHover, with(kHover, 2, 52), 100, 2.0e9f), 59,
       "list-directed I/O syntax error"},
      {"last block shorter than the first",
       table_of({{kHover, {{1, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0}}, {}}, {with(kHover, 2, 52), {{1, 0, 0, 0, 0, 0}}, {}}}),
       24, "end-of-file during read"},
      {"empty line after the last All row", good + "\n", 24, "end-of-file during read"},
      {"header line without rows", header + good, 59, "list-directed I/O syntax error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (c.table) dir.write("fort.99", *c.table);
    // Written out in full so that the missing-table case runs without any fort.99.
    const Outcome outcome = testing_support::run({PERTDERIV_PATH, {}, dir.path(), {{"FORT99", std::nullopt}}, ""});
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, "");
    // Each failure ends the run with the file layer's status and nothing on standard output, and
    // the message names unit 99 and the full path.
    EXPECT_EQ(outcome.err, c.words + ", unit 99, file " + dir.path() + "/fort.99\n");
  }
}

}  // namespace

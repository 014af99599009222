// End-to-end runs of pertcollect on small analysis output files.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "program_runner.hpp"

namespace {

using testing_support::lines;
using testing_support::TempDir;
using Texts = std::vector<std::string>;

// The header line that begins every block the collector appends; expected tables are built as this
// line, a line feed, then rows.
const std::string kHeader =
    "  Pitch(alpha)  -Yaw(beta)  U-velocity   V-velocity  W-velocity  Rollrate    Pitchrate   Yawrate     X-force  "
    "   Y-force     Z-force    X-moment    Y-moment    Z-moment   Component";

// ---- Analysis output files: only the columns the collector reads matter.

// `text` placed from column `col` of `line`, which is padded up to it.
std::string place(std::string line, std::size_t col, const std::string& text) {
  // `col` is 1-based. A shorter line is padded with blanks and a longer one is cut, so `text`
  // always starts at position `col`. For example, place("ab", 5, "x") gives "ab  x", and
  // place("abcdef", 3, "x") gives "abx".
  if (line.size() < col - 1) line.resize(col - 1, ' ');
  return line.substr(0, col - 1) + text;
}

std::string right(const std::string& text, std::size_t width) {
  // Left-pads to `width` but never cuts: for example, right("7", 3) is "  7", while a text longer
  // than `width` comes back whole.
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// Values of 12 columns each, the first starting in column `col`.
std::string values_at(std::string line, std::size_t col, const Texts& values) {
  // Each value gets a 12-column field, so three values starting at column 18 fill columns 18 to
  // 53.
  std::string fields;
  for (const auto& value : values) fields += right(value, 12);
  // The fields replace whatever `line` held from `col` on.
  return place(std::move(line), col, fields);
}

// The frame number is right-justified in two columns, so frame 2 gives " SFRAME   2   frame".
std::string sframe(int frame) { return " SFRAME  " + right(std::to_string(frame), 2) + "   frame"; }

// Layout by index: 0 is the SFRAME line, 1 to 6 are filler, 7 holds U, V, W and 8 holds the rates,
// both from column 18. Tests below overwrite indices 6 and 7 by these positions.
Texts frame_one_block(const Texts& uvw, const Texts& pqr) {
  Texts block{sframe(1)};
  // Six filler lines, so the value lines land at indices 7 and 8.
  for (int k = 1; k <= 6; ++k) block.push_back("   frame line " + std::to_string(k));
  block.push_back(values_at("   velocity", 18, uvw));
  // The rates line comes directly after the velocity line, at index 8.
  block.push_back(values_at("   rates", 18, pqr));
  return block;
}

// "UWIND" starts in column 8 and the three wind components start in column 31.
std::string wind(const Texts& values) { return values_at(place("", 8, "UWIND  wind"), 31, values); }

// Four lines: the angles line with yaw, pitch and an unused third angle from column 53, one
// passed-over line (index 1), then the velocity and rates lines, also from column 53.
Texts orientation(const std::string& yaw, const std::string& pitch, const Texts& velocity, const Texts& rates) {
  return {values_at(place("", 18, "Orientation angles"), 53, {yaw, pitch, "9.0"}), "   passed over",
          values_at("   Velocity", 53, velocity), values_at("   Rates", 53, rates)};
}

// The value is right-justified in columns 27 to 40; text that lands outside them is what the
// "short load line" case exercises.
std::string load_line(const std::string& value) { return place("  load", 27, right(value, 14)); }

// A heading line followed by one load line per value, in order.
struct Group {
  std::string first_line;  // " Rotor  1", " Fuselage", ...
  Texts loads;
};

Texts group(const Group& g) {
  Texts text{g.first_line};
  for (const auto& load : g.loads) text.push_back(load_line(load));
  return text;
}

// A load block: rotor groups, then the fuselage group (its line, loads and
// a dropped line) or one dropped line, then the totals.
Texts load_block(const std::vector<Group>& rotors, const std::optional<Group>& fuselage, const Texts& totals) {
  // With one rotor of six loads and no fuselage, the indices run: 0 is this line, 1 is the rotor
  // heading, 2 to 7 are the loads, 8 is the dropped " Total" line, and 9 to 14 are the totals.
  Texts block{" Weight  summary of loads"};
  for (const auto& rotor : rotors) {
    for (auto& line : group(rotor)) block.push_back(line);
  }
  if (fuselage) {
    for (auto& line : group(*fuselage)) block.push_back(line);
    block.push_back(" ------");
  } else {
    block.push_back(" Total");
  }
  for (const auto& total : totals) block.push_back(load_line(total));
  return block;
}

// Concatenates the parts in order, so each case can arrange blocks and stray lines freely.
std::string file_of(const std::vector<Texts>& parts) {
  std::string text;
  for (const auto& part : parts) text += lines(part);
  return text;
}

// ---- Results-table rows: numbers as they must print.

std::string row(const Texts& state, const Texts& loads, const std::string& tag) {
  // Eight flight-state fields and six load fields of 12 columns each, 168 columns in all, then the
  // tag that names the row.
  std::string line;
  for (const auto& value : state) line += right(value, 12);
  for (const auto& value : loads) line += right(value, 12);
  return line + tag + "\n";
}

// Rotor rows end in the number right-justified in 8 columns. The totals row ends in kAll and the
// fuselage row in kFuselage.
std::string rotor_tag(int rotor) { return right(std::to_string(rotor), 8); }
const std::string kAll = "      All";
const std::string kFuselage = "      Fuselage";

const Texts kZeros{"0.00", "0.00", "0.00", "0.00", "0.00", "0.00"};
const Texts kZeroState{"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"};
// Inputs paired with how they print: values are shown with two decimals, so "1.5" becomes "1.50"
// and "2" becomes "2.00".
const Texts kLoadsA{"1.5", "2", "3", "4", "5", "6"};
const Texts kRowA{"1.50", "2.00", "3.00", "4.00", "5.00", "6.00"};
const Texts kLoadsB{"-10", "-20", "-30", "-40", "-50", "-60"};
const Texts kRowB{"-10.00", "-20.00", "-30.00", "-40.00", "-50.00", "-60.00"};
const Texts kTotals{"100", "200", "300", "400", "500", "600"};
const Texts kRowTotals{"100.00", "200.00", "300.00", "400.00", "500.00", "600.00"};

// ---- Running the program.

struct Run {
  // The default is the program name and then the table name. An optional left empty in `env` is
  // the "unset" case for FORT99.
  Texts arguments{"job", "table.txt"};
  std::map<std::string, std::optional<std::string>> env{{"FORT99", std::nullopt}};
  std::string input;
};

// Runs the built collector on the files in `dir` with the given arguments, environment and
// standard input.
testing_support::Outcome collect(const TempDir& dir, const Run& run = {}) {
  return testing_support::run({PERTCOLLECT_PATH, run.arguments, dir.path(), run.env, run.input});
}

// The table after one collection of `analysis` (as fort.99) into a new table.
std::string table_after(const std::string& analysis) {
  // The directory is fresh: the table does not exist before the run, and the analysis file is the
  // default fort.99.
  TempDir dir;
  dir.write("fort.99", analysis);
  const auto outcome = collect(dir);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  // A successful collection prints nothing and reports nothing.
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
  return dir.read("table.txt");
}

// Error messages name files by their resolved path, so comparisons use the canonical form of the
// temporary directory.
std::string canonical(const TempDir& dir) { return std::filesystem::canonical(dir.path()).string(); }

// ---- Tests.

TEST(Pertcollect, ExampleRow) {
  // Yaw is 0 and pitch 2.5, so field 1 is 2.50 and field 2 is 0.00. The third angle, 9.0, appears
  // nowhere in the row.
  const std::string analysis =
      file_of({{"TALVO printed output", "   no frame line"},
               orientation("0.0", "2.5", {"50", "0", "1.5"}, {"0", "0.1", "0"}),
               load_block({{" Rotor  1", {"1234.5", "-20.25", "3000", "0.5", "12", "-7.125"}}}, std::nullopt,
                          {"1234.5", "-20.25", "3000", "0.5", "12", "-7.125"})});
  // The rotor loads equal the totals, so the rotor-1 row and the All row carry the same values;
  // -7.125 prints as -7.12.
  const std::string values =
      "        2.50        0.00       50.00        0.00        1.50        0.00        0.10        0.00     1234.50"
      "      -20.25     3000.00        0.50       12.00       -7.12";
  EXPECT_EQ(table_after(analysis), kHeader + "\n" + values + "       1\n" + values + "      All\n");
}

TEST(Pertcollect, EmptyInputGivesHeaderAndZeroAllRow) {
  // With no blocks at all, the table still gets its header and one All row of zeros, and no rotor
  // rows.
  EXPECT_EQ(table_after(""), kHeader + "\n" + row(kZeroState, kZeros, kAll));
}

// Where the analysis output file is found; a missing one is created empty.
TEST(Pertcollect, DefaultFileOfUnit99) {
  // Holds the absolute-path case, so that file must appear here and not in the working directory.
  TempDir elsewhere;
  struct Case {
    std::string name;
    std::optional<std::string> fort99;
    std::string input;
    std::string file;  // as created in the working directory or in `elsewhere`
    std::string out;
  };
  // The prompt is printed once for each blank answer. In the "empty" case the first input line is
  // blank and the second is " run8.out ", so the prompt appears twice and the file name is
  // trimmed.
  const std::string request = "File name missing or blank - please enter file name\nUNIT 99? ";
  const std::vector<Case> cases{
      {"unset", std::nullopt, "", "fort.99", ""},
      {"blanks around", "  run7.out  ", "", "run7.out", ""},
      {"absolute", elsewhere.file("abs.out"), "", "abs.out", ""},
      {"empty", "", "  \n run8.out \n", "run8.out", request + request},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto outcome = collect(dir, {{"job", "table.txt"}, {{"FORT99", c.fort99}}, c.input});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, c.out);
    const bool absolute = c.name == "absolute";
    // Only the "absolute" case looks in `elsewhere`; every named file is created empty.
    EXPECT_TRUE(absolute ? elsewhere.exists(c.file) : dir.exists(c.file));
    EXPECT_EQ(absolute ? elsewhere.read(c.file) : dir.read(c.file), "");
    EXPECT_EQ(dir.read("table.txt"), kHeader + "\n" + row(kZeroState, kZeros, kAll));
  }
}

TEST(Pertcollect, EndOfStandardInputWhileAskingFails) {
  TempDir dir;
  // FORT99 is a single blank, so the collector asks for a name; the only answer is blank and input
  // then ends.
  const auto outcome = collect(dir, {{"job", "table.txt"}, {{"FORT99", " "}}, " \n"});
  EXPECT_EQ(outcome.status, 24);
  EXPECT_NE(outcome.err.find("end-of-file during read, unit 99"), std::string::npos) << outcome.err;
  // The table is never created, so the name for unit 99 is settled before the table is opened.
  EXPECT_FALSE(dir.exists("table.txt"));
}

TEST(Pertcollect, ResultsTableNameAskedForWhenNotGiven) {
  // Three ways to lack a table name: no name argument, no arguments at all, and a blank name. Each
  // one leads to the UNIT 98 prompt.
  for (const Texts& arguments : {Texts{"job"}, Texts{}, Texts{"job", "   "}}) {
    TempDir dir;
    dir.write("fort.99", "");
    const auto outcome = collect(dir, {arguments, {{"FORT99", std::nullopt}}, "given.txt\n"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "File name missing or blank - please enter file name\nUNIT 98? ");
    EXPECT_EQ(dir.read("given.txt"), kHeader + "\n" + row(kZeroState, kZeros, kAll));
  }
}

TEST(Pertcollect, ResultsTableNameCutTo40AndLaterArgumentsIgnored) {
  TempDir dir;
  dir.write("fort.99", "");
  const std::string name40 = "results_table_with_a_long_name_0123456.t";
  ASSERT_EQ(name40.size(), 40u);
  // The second argument is 42 characters long; only its first 40 name the table, and the arguments
  // after it have no effect.
  const auto outcome = collect(dir, {{"job", name40 + "xt", "extra", "more"}, {{"FORT99", std::nullopt}}, ""});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(dir.exists(name40));
  EXPECT_FALSE(dir.exists(name40 + "xt"));
}

TEST(Pertcollect, AppendsAfterEarlierBlocks) {
  TempDir dir;
  // Each earlier block is a header, a rotor-1 row and an All row. Three of them are kept untouched
  // and the new block follows.
  const std::string one = kHeader + "\n" + row(kZeroState, kRowA, rotor_tag(1)) + row(kZeroState, kRowA, kAll);
  const std::string earlier = one + one + one;
  dir.write("table.txt", earlier);
  dir.write("fort.99", file_of({load_block({{" Rotor  1", kLoadsB}}, std::nullopt, kTotals)}));
  const auto outcome = collect(dir);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(dir.read("table.txt"),
            earlier + kHeader + "\n" + row(kZeroState, kRowB, rotor_tag(1)) + row(kZeroState, kRowTotals, kAll));
}

// A table edited by hand may lack its last line feed: the new block still
// starts on a line of its own, and a collection that stops early adds
// nothing, not even the line feed.
TEST(Pertcollect, AppendsAfterALastLineWithoutLineFeed) {
  const std::string earlier = kHeader + "\n" + row(kZeroState, kRowA, kAll);
  // The same table minus its final line feed.
  const std::string unended = earlier.substr(0, earlier.size() - 1);
  const std::string block = kHeader + "\n" + row(kZeroState, kRowB, rotor_tag(1)) + row(kZeroState, kRowTotals, kAll);
  const struct {
    const char* name;
    std::string rotor_line;
    std::string out;
    std::string table;
  } cases[] = {
      {"collected", " Rotor  1", "", earlier + block},
      {"stopped early", " Rotor101", "  ??? INCREASE MXROTR in pertcollect ???\n", unended},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("table.txt", unended);
    dir.write("fort.99", file_of({load_block({{c.rotor_line, kLoadsB}}, std::nullopt, kTotals)}));
    const auto outcome = collect(dir);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(dir.read("table.txt"), c.table);
  }
}

// U, V, W are the vehicle velocity less the wind of the latest wind line read
// while the frame number is 2.
TEST(Pertcollect, WindLines) {
  // The vehicle velocity is 60, 0, 2; each case shifts U, V, W only if a wind line counts.
  const Texts block = orientation("0", "0", {"60", "0", "2"}, {"0", "0", "0"});
  struct Case {
    std::string name;
    std::vector<Texts> parts;
    Texts uvw;
  };
  const Texts wind10{wind({"10", "0", "0"})};
  // With wind 10, 0, 0 read in frame 2, U is 60 - 10 = 50. In "latest wind" the second wind line
  // (-5, 1, 0.5) wins, giving 65, -1 and 1.5.
  const std::vector<Case> cases{
      {"frame 2, wind first", {{sframe(2)}, wind10, block}, {"50.00", "0.00", "2.00"}},
      {"frame 2, wind after", {{sframe(2)}, block, wind10}, {"60.00", "0.00", "2.00"}},
      {"no frame line", {wind10, block}, {"60.00", "0.00", "2.00"}},
      {"frame 1", {frame_one_block({"1", "1", "1"}, {"0", "0", "0"}), wind10, block}, {"60.00", "0.00", "2.00"}},
      {"frame 2 then 3", {{sframe(2), sframe(3)}, wind10, block}, {"60.00", "0.00", "2.00"}},
      {"latest wind", {{sframe(2)}, wind10, {wind({"-5", "1", "0.5"})}, block}, {"65.00", "-1.00", "1.50"}},
      {"no wind line", {{sframe(2)}, block}, {"60.00", "0.00", "2.00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // U, V, W are fields 3 to 5 of the flight state.
    const Texts state{"0.00", "0.00", c.uvw[0], c.uvw[1], c.uvw[2], "0.00", "0.00", "0.00"};
    EXPECT_EQ(table_after(file_of(c.parts)), kHeader + "\n" + row(state, kZeros, kAll));
  }
}

// The last frame-1 block or Orientation block gives the flight state.
TEST(Pertcollect, FrameOneBlockAndOrientationBlock) {
  const Texts frame_one = frame_one_block({"40", "1.25", "-3"}, {"0.5", "0.25", "-0.125"});
  const Texts block = orientation("4", "-2.5", {"60", "0", "2"}, {"0.1", "0.2", "0.3"});
  // -0.125 prints as -0.12, like -7.125 in the example row.
  const Texts from_frame{"0.00", "0.00", "40.00", "1.25", "-3.00", "0.50", "0.25", "-0.12"};
  // Pitch -2.5 goes to field 1 and yaw 4 appears negated as -4.00 in field 2.
  const Texts from_orientation{"-2.50", "-4.00", "60.00", "0.00", "2.00", "0.10", "0.20", "0.30"};
  // Whichever block comes last supplies the whole flight state.
  EXPECT_EQ(table_after(file_of({frame_one, block})), kHeader + "\n" + row(from_orientation, kZeros, kAll));
  EXPECT_EQ(table_after(file_of({block, frame_one})), kHeader + "\n" + row(from_frame, kZeros, kAll));
}

TEST(Pertcollect, YawSignInField2) {
  const auto field2 = [](const std::string& yaw) {
    const std::string table = table_after(file_of({orientation(yaw, "0", {"0", "0", "0"}, {"0", "0", "0"})}));
    // Skips the header, its line feed and the 12 columns of field 1.
    return table.substr(kHeader.size() + 1 + 12, 12);
  };
  EXPECT_EQ(field2("0"), "        0.00");
  // The negated yaw keeps its minus sign after rounding, so a yaw of 0.001 prints as -0.00.
  EXPECT_EQ(field2("0.001"), "       -0.00");
  EXPECT_EQ(field2("-7.5"), "        7.50");
}

// The lines a block passes over stay in the line buffer for the tests that
// follow; the value lines of a block are never tested.
TEST(Pertcollect, LineLeftByABlockIsTestedForLoads) {
  Texts block = orientation("0", "0", {"60", "0", "2"}, {"0", "0", "0"});
  // The passed-over line of the orientation block becomes a Weight line, so the collector starts a
  // load block there. `after_weight` drops the load block's own Weight line, leaving this as the
  // only one.
  block[1] = " Weight  passed over";
  const Texts state{"0.00", "0.00", "60.00", "0.00", "2.00", "0.00", "0.00", "0.00"};
  const Texts loads = load_block({{" Rotor  1", kLoadsA}}, std::nullopt, kTotals);
  const Texts after_weight(loads.begin() + 1, loads.end());
  EXPECT_EQ(table_after(file_of({block, after_weight})),
            kHeader + "\n" + row(state, kRowA, rotor_tag(1)) + row(state, kRowTotals, kAll));

  Texts frame_one = frame_one_block({"0", "0", "0"}, {"0", "0", "0"});
  // Index 6 is the last filler line, which is tested like any other line.
  frame_one[6] = " Weight  sixth line";
  // Index 7 is the velocity line; it starts with " Weight" but is only read for U, which is 1 from
  // column 18.
  frame_one[7] = place(" Weight", 18, "1");  // a value line: never tested
  const Texts frame_state{"0.00", "0.00", "1.00", "0.00", "0.00", "0.00", "0.00", "0.00"};
  EXPECT_EQ(table_after(file_of({frame_one, after_weight})),
            kHeader + "\n" + row(frame_state, kRowA, rotor_tag(1)) + row(frame_state, kRowTotals, kAll));
}

TEST(Pertcollect, RotorRows) {
  struct Case {
    std::string name;
    std::vector<Texts> parts;
    std::string rows;  // after the header, with the zero flight state
  };
  // The number is right-justified in three columns: rot(1, …) gives " Rotor  1" and rot(100, …)
  // gives " Rotor100".
  const auto rot = [](int n, const Texts& loads) { return Group{" Rotor" + right(std::to_string(n), 3), loads}; };
  // Rows run from 1 up to the last rotor number read, not the highest, with zero rows for gaps.
  // Each rotor keeps its latest loads even from an earlier block. Rotor 0 or a negative number
  // leaves no rotor rows.
  const std::vector<Case> cases{
      {"rotors 1 and 3",
       {load_block({rot(1, kLoadsA), rot(3, kLoadsB)}, std::nullopt, kTotals)},
       row(kZeroState, kRowA, rotor_tag(1)) + row(kZeroState, kZeros, rotor_tag(2)) +
           row(kZeroState, kRowB, rotor_tag(3)) + row(kZeroState, kRowTotals, kAll)},
      {"rotors 2 then 1",
       {load_block({rot(2, kLoadsB), rot(1, kLoadsA)}, std::nullopt, kTotals)},
       row(kZeroState, kRowA, rotor_tag(1)) + row(kZeroState, kRowTotals, kAll)},
      {"same rotor twice",
       {load_block({rot(1, kLoadsB), rot(1, kLoadsA)}, std::nullopt, kTotals)},
       row(kZeroState, kRowA, rotor_tag(1)) + row(kZeroState, kRowTotals, kAll)},
      {"two load blocks",
       {load_block({rot(1, kLoadsB), rot(2, kLoadsB)}, Group{" Fuselage", kLoadsB}, kLoadsB),
        load_block({rot(1, kLoadsA)}, std::nullopt, kTotals)},
       row(kZeroState, kRowA, rotor_tag(1)) + row(kZeroState, kRowTotals, kAll)},
      {"earlier block's rotor 2 kept",
       {load_block({rot(2, kLoadsB)}, std::nullopt, kLoadsB),
        load_block({rot(1, kLoadsA), rot(2, kLoadsA), rot(3, kLoadsA), rot(2, kLoadsB)}, std::nullopt, kTotals),
        load_block({rot(1, kLoadsA), rot(3, kLoadsB)}, std::nullopt, kTotals)},
       row(kZeroState, kRowA, rotor_tag(1)) + row(kZeroState, kRowB, rotor_tag(2)) +
           row(kZeroState, kRowB, rotor_tag(3)) + row(kZeroState, kRowTotals, kAll)},
      {"fuselage only keeps the earlier last rotor",
       {load_block({rot(2, kLoadsA)}, std::nullopt, kLoadsB), load_block({}, Group{" Fusel", kLoadsB}, kTotals)},
       row(kZeroState, kZeros, rotor_tag(1)) + row(kZeroState, kRowA, rotor_tag(2)) +
           row(kZeroState, kRowB, kFuselage) + row(kZeroState, kRowTotals, kAll)},
      {"rotor 0 read, not stored",
       {load_block({rot(1, kLoadsA), Group{" Rotor   ", kLoadsB}}, std::nullopt, kTotals)},
       row(kZeroState, kRowTotals, kAll)},
      {"negative rotor number",
       {load_block({rot(-1, kLoadsB)}, std::nullopt, kTotals)},
       row(kZeroState, kRowTotals, kAll)},
      {"rotor 100",
       {load_block({rot(100, kLoadsA)}, std::nullopt, kTotals)},
       [] {
         // Rotor 100 is accepted: rotors 1 to 99 get zero rows before it.
         std::string rows;
         for (int n = 1; n < 100; ++n) rows += row(kZeroState, kZeros, rotor_tag(n));
         return rows + row(kZeroState, kRowA, rotor_tag(100)) + row(kZeroState, kRowTotals, kAll);
       }()},
      {"short load line reads 0",
       {load_block({rot(1, {"7", place("", 20, "99"), "", "4", "5", "6"})}, std::nullopt, kTotals)},
       row(kZeroState, {"7.00", "0.00", "0.00", "4.00", "5.00", "6.00"}, rotor_tag(1)) +
           row(kZeroState, kRowTotals, kAll)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(table_after(file_of(c.parts)), kHeader + "\n" + c.rows);
  }
}

// " Fusel" in columns 1-6 opens the fuselage group; any other line after the
// rotor groups is dropped and the totals follow it.
TEST(Pertcollect, FuselageGroup) {
  // Both the short keyword and the full word open the fuselage group.
  for (const std::string keyword : {" Fusel", " Fuselage"}) {
    SCOPED_TRACE(keyword);
    EXPECT_EQ(table_after(file_of({load_block({{" Rotor  1", kLoadsA}}, Group{keyword, kLoadsB}, kTotals)})),
              kHeader + "\n" + row(kZeroState, kRowA, rotor_tag(1)) + row(kZeroState, kRowB, kFuselage) +
                  row(kZeroState, kRowTotals, kAll));
  }
  Texts block = load_block({{" Rotor  1", kLoadsA}}, std::nullopt, kTotals);
  // Index 8 is the dropped " Total" line. Without the leading blank it does not open a fuselage
  // group and is dropped like any other line.
  block[8] = "Fuselage";
  EXPECT_EQ(table_after(file_of({block})),
            kHeader + "\n" + row(kZeroState, kRowA, rotor_tag(1)) + row(kZeroState, kRowTotals, kAll));
}

// A collection that stops early leaves the table byte for byte as it was;
// a missing table stays the empty file that opening it created.
TEST(Pertcollect, EarlyStopLeavesTheTableAsItWas) {
  const Texts cut_load_block = [] {
    Texts block = load_block({{" Rotor  1", kLoadsA}}, std::nullopt, kTotals);
    // Drops the last two totals, so the file ends inside the block.
    block.resize(block.size() - 2);
    return block;
  }();
  Texts cut_frame_one_block = frame_one_block({"0", "0", "0"}, {"0", "0", "0"});
  // Keeps the SFRAME line and four filler lines, so the file ends before the velocity line.
  cut_frame_one_block.resize(5);
  // The letter O in "6O" makes the velocity unreadable as a number.
  const Texts bad_number = orientation("0", "0", {"6O", "0", "2"}, {"0", "0", "0"});
  struct Case {
    std::string name;
    std::vector<Texts> parts;
    int status;
    std::string out;
    std::string err_words;  // before ", unit 99, file <path>"
  };
  const std::vector<Case> cases{
      {"rotor 101", {load_block({{" Rotor101", kLoadsA}}, std::nullopt, kTotals)}, 0,
       "  ??? INCREASE MXROTR in pertcollect ???\n", ""},
      {"end of file in a load block", {cut_load_block}, 24, "", "end-of-file during read"},
      {"end of file in a frame-1 block", {cut_frame_one_block}, 24, "", "end-of-file during read"},
      {"text for a number", {bad_number}, 64, "", "input conversion error"},
  };
  const std::string earlier = kHeader + "\n" + row(kZeroState, kRowA, kAll);
  for (const auto& c : cases) {
    // Each case runs once with an earlier table in place and once with none.
    for (const bool table_exists : {true, false}) {
      SCOPED_TRACE(c.name + (table_exists ? ", table exists" : ", no table"));
      TempDir dir;
      if (table_exists) dir.write("table.txt", earlier);
      dir.write("run.out", file_of(c.parts));
      const auto outcome = collect(dir, {{"job", "table.txt"}, {{"FORT99", "run.out"}}, ""});
      EXPECT_EQ(outcome.status, c.status);
      EXPECT_EQ(outcome.out, c.out);
      EXPECT_EQ(outcome.err,
                c.err_words.empty() ? "" : c.err_words + ", unit 99, file " + canonical(dir) + "/run.out\n");
      // A table that did not exist is left as the empty file that opening it created.
      EXPECT_EQ(dir.read("table.txt"), table_exists ? earlier : "");
    }
  }
}

TEST(Pertcollect, UnwritableTableFails) {
  TempDir dir;
  // /dev/full opens but refuses every write, so the failure comes when the table is written.
  const auto outcome = collect(dir, {{"job", "/dev/full"}, {{"FORT99", std::nullopt}}, ""});
  EXPECT_EQ(outcome.status, 32);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "cannot write file (No space left on device), unit 98, file /dev/full\n");
}

TEST(Pertcollect, UnopenableTableFailsAfterTheAnalysisFileIsCreated) {
  TempDir dir;
  // The directory does not exist, so the table cannot be opened.
  const auto outcome = collect(dir, {{"job", "no_such_dir/table.txt"}, {{"FORT99", std::nullopt}}, ""});
  EXPECT_NE(outcome.status, 0);
  EXPECT_NE(outcome.err.find(", unit 98, file " + canonical(dir) + "/no_such_dir/table.txt"), std::string::npos)
      << outcome.err;
  EXPECT_EQ(outcome.out, "");
  // fort.99 was still created, so the analysis file is opened before the table.
  EXPECT_TRUE(dir.exists("fort.99"));
}

}  // namespace

// oscderiv end to end: small analysis output files of oscillation runs,
// the oscillation history file they give, the summary and the tables.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "program_runner.hpp"

namespace {

using testing_support::lines;
using testing_support::split_lines;
using testing_support::Outcome;
using testing_support::run;
using testing_support::TempDir;

using Loads = std::array<double, 6>;

// Formats one value into at most 63 characters. Rotor numbers reach it as doubles, so "%3.0f"
// prints 7 as "  7" and 101 as "101".
std::string format(const char* layout, double value) {
  char text[64];
  std::snprintf(text, sizeof text, layout, value);
  return text;
}

// Pads with blanks, or cuts, to exactly width, so the value after it starts at a fixed column:
// after padded(label, 33) it starts in column 34.
std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// The lines of an analysis output file, in the columns that oscderiv reads.
class AnalysisOutput {
 public:
  // A Reassign line and the line after it, then an ALPHA line and the line
  // after it.
  AnalysisOutput& velocity_block(std::array<double, 3> now, std::array<double, 3> next, double alpha, double beta) {
    line(padded(" Reassign velocities", 33) + velocities(now));
    line(padded("", 33) + velocities(next));
    // The ALPHA value fills columns 19–33.
    line(padded(" ALPHA", 18) + format("%15.5f", alpha));
    // HistoryRowInItsColumns takes beta from the line after ALPHA even with a blank label, so only
    // the place of this line counts, not its label.
    return line(padded(" BETA", 18) + format("%15.5f", beta));
  }
  // Writes the same U, V and W on the Reassign line and on the line after it.
  AnalysisOutput& velocity_block(double u, double v, double w, double alpha, double beta) {
    return velocity_block({u, v, w}, {u, v, w}, alpha, beta);
  }

  // Writes the rotors in the order given and the fuselage after them. The fuselage tests show it
  // is numbered one past the last rotor number, so the order of these lines decides its component.
  AnalysisOutput& load_block(const std::vector<std::pair<int, Loads>>& rotors, std::optional<Loads> fuselage,
                             const Loads& totals) {
    line(" Weight and balance");
    for (const auto& [number, loads] : rotors) {
      line(" Rotor" + format("%3.0f", number));
      add_loads(loads);
    }
    // The fuselage block is written only when fuselage holds loads.
    if (fuselage) {
      line(" Fuselage");
      add_loads(*fuselage);
    }
    // The totals are written apart from the components, so they need not be their sum. The All
    // rows of the tables follow them.
    line(" Total aircraft");
    return add_loads(totals);
  }

  // The time fills columns 40–54. RowsAndRatesOfTheWorkedExample and HistoryRowInItsColumns show
  // that an UPDATING line before the second Reassign line, or before the ALPHA line that follows
  // it, gives no row.
  AnalysisOutput& updating(double time) { return line(padded("     UPDATING state", 39) + format("%15.5f", time)); }

  // Appends one line with its newline and returns the builder so that calls chain.
  AnalysisOutput& line(const std::string& text) {
    text_ += text + "\n";
    return *this;
  }
  const std::string& text() const { return text_; }

 private:
  static std::string velocities(const std::array<double, 3>& v) {
    return format("%15.5f", v[0]) + format("%15.5f", v[1]) + format("%15.5f", v[2]);
  }
  AnalysisOutput& add_loads(const Loads& loads) {
    // Writes six lines per component, in the X, Y, Z force then X, Y, Z moment order of the
    // tables. Each holds a 26-column label and a 14-column value with 4 decimals.
    for (double load : loads) line(padded("   load", 26) + format("%14.4f", load));
    return *this;
  }

  // Holds the whole file so far, with one newline after each line.
  std::string text_;
};

// Writes the input as fort.99 in dir and runs with FORT99 and FORT98 given as std::nullopt. The
// tests then read the history as fort.98 from the same directory.
Outcome run_oscderiv(const TempDir& dir, const std::string& analysis_output) {
  dir.write("fort.99", analysis_output);
  return run({OSCDERIV_PATH, {}, dir.path(), {{"FORT99", std::nullopt}, {"FORT98", std::nullopt}}, ""});
}

// The first line of the history file: time first, then velocities, angles, rates and the six
// loads.
const std::string kHeader =
    "      Time         U          V          W         Alpha      Beta       Wdot       Vdot     Alphadot    "
    "Betadot   X-force    Y-force    Z-force   X-moment   Y-moment   Z-moment";
const std::string kColumnHeader =
    " Component    X-force     Y-force     Z-force    X-moment    Y-moment    Z-moment";
// The six load columns of a row whose step held no load block.
const std::string kZeroTotals = "      0.000      0.000      0.000      0.000      0.000      0.000";
const std::string kDashes80(80, '-');
const std::string kNoOscillation = "  ??? NO OSCILLATION FOUND TO ANALYSE in oscderiv ???";

// Builds the expected head of standard output: a blank line, 50 dashes, five value lines and 54
// dashes. Each argument carries its own leading blanks, so the field widths are checked too.
std::string summary(const std::string& omega, const std::string& periods, const std::string& increments,
                    const std::string& total, const std::string& increment) {
  return lines({"", std::string(50, '-'), " Oscillation frequency is " + omega + " rad/sec",
                " Number of periods = " + periods, " Number of time increments =" + increments,
                " Total time = " + total + " sec", " Time increment = " + increment + " sec",
                std::string(54, '-')});
}

// Steps at dt, 2 dt, ...; each with its own velocity block and, when
// `load_of` is given, a load block of rotor 1 whose totals are its loads.
struct Step {
  // V, W, alpha and beta of one step. U is always 50 in run_of_steps.
  double v = 0, w = 0, alpha = 0, beta = 0;
  // When set, the step gets a load block with these loads for rotor 1 and as totals.
  std::optional<Loads> loads;
};

// The block before the loop repeats the first step's values, so every step's UPDATING line already
// follows a second Reassign line. Step k is stamped (k + 1) × dt, so three steps at 0.01 give rows
// at 0.01, 0.02 and 0.03.
AnalysisOutput run_of_steps(const std::vector<Step>& steps, double dt) {
  AnalysisOutput out;
  out.velocity_block(50, steps.front().v, steps.front().w, steps.front().alpha, steps.front().beta);
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const Step& step = steps[k];
    out.velocity_block(50, step.v, step.w, step.alpha, step.beta);
    if (step.loads) out.load_block({{1, *step.loads}}, std::nullopt, *step.loads);
    out.updating(dt * static_cast<double>(k + 1));
  }
  return out;
}

TEST(OscderivScan, HistoryRowInItsColumns) {
  TempDir dir;
  AnalysisOutput out;
  out.velocity_block(50, 0, 2, 2.5, 0);
  // U without a point: 4 implied decimals.
  out.line(padded(" Reassign", 33) + padded("", 9) + "500000" + format("%15.5f", 1.5) + format("%15.5f", 2));
  // The line after the Reassign line gives the next velocities and is not
  // tested; lines before the ALPHA line are not acted on.
  out.line(" ALPHA line right after Reassign").line(" Weight").updating(0.01);
  // The line after ALPHA carries beta, here under a blank label.
  out.line(padded(" ALPHA", 18) + format("%15.5f", 2.5)).line(padded("", 18) + format("%15.5f", -0.75));
  // A load block with totals only: they fill the last six columns unchanged.
  out.load_block({}, std::nullopt, {12.5, -3.25, 4500, 100.125, -250.5, 7});
  out.updating(0.05).updating(0.1);
  const Outcome outcome = run_oscderiv(dir, out.text());
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  const auto history = split_lines(dir.read("fort.98"));
  // The header and the rows at 0.05 and 0.1 only.
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history[0], kHeader);
  EXPECT_EQ(history[1],
            "     0.05000     50.000      1.500      2.000      2.500     -0.750      0.000     30.000      "
            "0.000    -15.000     12.500     -3.250   4500.000    100.125   -250.500      7.000");
  // The next velocities came from the line after the Reassign line.
  EXPECT_EQ(history[2].substr(0, 45), "     0.10000      0.000      0.000      0.000");
}

// Vdot 50 is 0.5 / 0.01 in the first row and (1.0 − 0.5) / 0.01 in the second. Betadot is 0.5 /
// 0.01 and then 0.
TEST(OscderivScan, RowsAndRatesOfTheWorkedExample) {
  TempDir dir;
  AnalysisOutput out;
  // Lines that only begin like a load block, seen before any Reassign line, leave the totals zero.
  out.line(" Weight before the run: not a load block").line(" Rotor  x");
  out.updating(0.005);
  out.velocity_block({50, 0, 2}, {50, 0.1, 2}, 2, 0);
  out.updating(0.005);  // before the second Reassign line: no row
  out.velocity_block({50, 0.5, 2}, {50, 1.0, 2}, 2, 0.5);
  out.updating(0.01).updating(0.02);
  const Outcome outcome = run_oscderiv(dir, out.text());
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(dir.read("fort.98"),
            lines({kHeader,
                   "     0.01000     50.000      0.500      2.000      2.000      0.500      0.000     50.000      "
                   "0.000     50.000" + kZeroTotals,
                   "     0.02000     50.000      1.000      2.000      2.000      0.500      0.000     50.000      "
                   "0.000      0.000" + kZeroTotals}));
  // Two rows give no sign change to count.
  EXPECT_EQ(outcome.out, summary("  0.00", " 0", "     2", "       0.020", "  0.1000E-01") + kNoOscillation +
                             "\n" + kDashes80 + "\n");
}

// With no fort.99 to read, fort.99 exists afterwards and fort.98 holds only the header. The run
// stops with status 24 when it reads that history back and finds no row.
TEST(OscderivScan, MissingAnalysisOutputEndsOnReadingTheHistoryBack) {
  TempDir dir;
  const Outcome outcome = run({OSCDERIV_PATH, {}, dir.path(), {{"FORT99", std::nullopt}, {"FORT98", std::nullopt}}, ""});
  EXPECT_EQ(outcome.status, 24);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "end-of-file during read, unit 98, file " + dir.path() + "/fort.98\n");
  EXPECT_TRUE(dir.exists("fort.99"));
  EXPECT_EQ(dir.read("fort.98"), lines({kHeader}));
}

TEST(OscderivScan, EndOfInputInsideAVelocityBlockKeepsTheRows) {
  TempDir dir;
  AnalysisOutput out;
  out.velocity_block(50, 0, 2, 0, 0).velocity_block(50, 0, 2, 0, 0).updating(0.01);
  out.line(padded(" Reassign", 33) + "        50.0000").line("").line(" no angle here");
  const Outcome outcome = run_oscderiv(dir, out.text());
  EXPECT_EQ(outcome.status, 24);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "end-of-file during read, unit 99, file " + dir.path() + "/fort.99\n");
  const auto rows = split_lines(dir.read("fort.98"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].substr(0, 12), "     0.01000");
}

// Components reach at most 100. A rotor numbered 101, or a fuselage that would become component
// 101, gives the MXROTR message with status 0.
TEST(OscderivScan, ComponentLimit) {
  const Loads loads{1, 2, 3, 4, 5, 6};
  struct Case {
    const char* name;
    std::vector<std::pair<int, Loads>> rotors;
    bool fuselage;
  };
  for (const Case& c : {Case{"rotor 101", {{1, loads}, {101, loads}}, false},
                        Case{"fuselage after rotor 100", {{100, loads}}, true}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    AnalysisOutput out;
    // The load block comes after UPDATING, so the row at 0.01 is written before the refusal.
    out.velocity_block(50, 0, 2, 0, 0).velocity_block(50, 0, 2, 0, 0).updating(0.01);
    out.load_block(c.rotors, c.fuselage ? std::optional<Loads>(loads) : std::nullopt, loads);
    const Outcome outcome = run_oscderiv(dir, out.text());
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "  ??? INCREASE MXROTR in oscderiv ???\n");
    EXPECT_EQ(split_lines(dir.read("fort.98")).size(), 2u);
  }
}

// The header goes to the history file before the scan: a history file that
// takes no lines fails there, before the refusal the scan would give.
TEST(OscderivScan, UnwritableHistoryFailsBeforeTheScan) {
  const Loads loads{1, 2, 3, 4, 5, 6};
  TempDir dir;
  AnalysisOutput out;
  out.velocity_block(50, 0, 2, 0, 0).velocity_block(50, 0, 2, 0, 0).updating(0.01);
  // The rotor 101 block that would otherwise give the MXROTR refusal.
  out.load_block({{1, loads}, {101, loads}}, std::nullopt, loads);
  dir.write("run.out", out.text());
  // /dev/full opens but every write to it fails with no space left, so the header write gives
  // status 32.
  const Outcome outcome =
      run({OSCDERIV_PATH, {}, dir.path(), {{"FORT99", "run.out"}, {"FORT98", "/dev/full"}}, ""});
  EXPECT_EQ(outcome.status, 32);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "cannot write file (No space left on device), unit 98, file /dev/full\n");
}

// 19999 rows are analysed. The 20000th row is still written, making 20001 history lines, before
// the MXTIMES message.
TEST(OscderivScan, TimeStepLimit) {
  for (int rows : {19999, 20000}) {
    SCOPED_TRACE(rows);
    TempDir dir;
    AnalysisOutput out;
    out.velocity_block(50, 0, 2, 0, 0).velocity_block(50, 0, 2, 0, 0);
    for (int k = 1; k <= rows; ++k) out.updating(0.001 * k);
    const Outcome outcome = run_oscderiv(dir, out.text());
    EXPECT_EQ(outcome.status, 0);
    const auto history = split_lines(dir.read("fort.98"));
    EXPECT_EQ(history.size(), static_cast<std::size_t>(rows) + 1);
    if (rows == 20000) {
      EXPECT_EQ(outcome.out, "  ??? INCREASE MXTIMES in oscderiv ???\n");
    } else {
      EXPECT_EQ(split_lines(outcome.out)[4], " Number of time increments = 19999");
      // 19999 × 0.001 s.
      EXPECT_EQ(history.back().substr(0, 12), "    19.99900");
    }
  }
}

// The load store (20000 steps of 100 components, 48 MB) does not fit in
// 32 MiB of address space, in which the program itself starts well.
TEST(OscderivScan, LoadStoreBeyondTheAddressSpaceLimitIsOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' own allocations need far more address space";
#endif
  TempDir dir;
  AnalysisOutput out;
  out.velocity_block(50, 0, 2, 0, 0).velocity_block(50, 0, 2, 0, 0).updating(0.01);
  dir.write("fort.99", out.text());
  testing_support::Invocation limited{
      OSCDERIV_PATH, {}, dir.path(), {{"FORT99", std::nullopt}, {"FORT98", std::nullopt}}, ""};
  // 32LL << 20 is 33,554,432 bytes.
  limited.address_space_limit = 32LL << 20;
  const Outcome outcome = run(limited);
  EXPECT_EQ(outcome.status, 70);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "out of memory\n");
}

// Period counts from V and W as printed, the count starting after row 2.
TEST(OscderivPeriods, SignChangesOfVAndW) {
  struct Case {
    std::vector<double> v, w;
    const char* periods;
  };
  // The period strings carry the field's leading blank. Three changes give 2, and one change each
  // of V and W gives 1. ±0.0004 prints as 0.000 at three decimals, so it has no sign.
  const std::vector<Case> cases = {
      {{0.1, 0.3, 0.0, -0.2, -0.1}, {1, 1, 1, 1, 1}, " 1"},  // zero passed over
      {{0.5, -0.5, -0.5, -0.5}, {1, 1, 1, 1}, " 0"},          // rows 1 and 2 only
      {{1, 0.0, -0.4, -0.3}, {1, 1, 1, 1}, " 0"},             // a zero in row 2 is no sign
      {{1, 1, -1, -1}, {1, 1, 1, -1}, " 1"},                  // one change of each
      {{1, 1, -1, 1, -1}, {1, 1, 1, 1, 1}, " 2"},             // three changes
      {{1, 1, 0.0004, -0.0004}, {1, 1, 1, 1}, " 0"},          // both print as zero
  };
  for (const Case& c : cases) {
    std::vector<Step> steps;
    // Every step has alpha and beta 0 and no load block, so only V and W vary.
    for (std::size_t k = 0; k < c.v.size(); ++k) steps.push_back({c.v[k], c.w[k], 0, 0, std::nullopt});
    TempDir dir;
    const Outcome outcome = run_oscderiv(dir, run_of_steps(steps, 0.01).text());
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(split_lines(outcome.out)[3], std::string(" Number of periods = ") + c.periods) << c.v[2];
  }
}

// 250 steps of 0.005 s over one period of W = 0.5 sin(5.0265 t), with an
// X-force of 100 + 40 sin + 8 cos.
std::vector<Step> one_period_of_w() {
  std::vector<Step> steps;
  // 250 × 0.005 s = 1.25 s, and 5.0265 × 1.25 ≈ 6.283, one whole period.
  for (int k = 1; k <= 250; ++k) {
    const double t = 0.005 * k;
    const double phase = 5.0265 * t;
    // V stays 0 and alpha 2, so only W and the X-force swing.
    steps.push_back({0, 0.5 * std::sin(phase), 2, 0,
                     Loads{100 + 40 * std::sin(phase) + 8 * std::cos(phase), 0, 0, 0, 0, 0}});
  }
  return steps;
}

// The expected table: a blank line, the title, the column header, then the rows.
std::string table(const std::string& title, const std::vector<std::string>& rows) {
  std::vector<std::string> all{"", title, kColumnHeader};
  all.insert(all.end(), rows.begin(), rows.end());
  return lines(all);
}

// 80.00 is 40 / 0.5, the in-phase X-force over the W amplitude. The size of −3.18 is 8 / (0.5 ×
// 5.0265), the cosine part over the Wdot amplitude. The frequency 5.03 is 5.0265 rounded.
TEST(OscderivTables, WorkedExampleOfOnePeriod) {
  TempDir dir;
  const Outcome outcome = run_oscderiv(dir, run_of_steps(one_period_of_w(), 0.005).text());
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  const std::string zeros = "        0.00        0.00        0.00        0.00        0.00";
  EXPECT_EQ(outcome.out,
            summary("  5.03", " 1", "   250", "       1.250", "  0.5000E-02") +
                table(" Change with w-velocity: ",
                      {"     1        80.00" + zeros, "    All       80.00" + zeros}) +
                table(" Change with wdot: ", {"     1        -3.18" + zeros, "    All       -3.18" + zeros}) +
                kDashes80 + "\n");
}

// Raising alpha by 0.012 in one step prints the alpha and alphadot tables, while 0.011 does not. V
// and beta never change, so their tables stay out in both cases.
TEST(OscderivTables, AlphaRangeDecidesTheAlphaPair) {
  for (const auto& [range, printed] : {std::pair{0.012, true}, std::pair{0.011, false}}) {
    SCOPED_TRACE(range);
    std::vector<Step> steps = one_period_of_w();
    steps[100].alpha = 2 + range;
    TempDir dir;
    const Outcome outcome = run_oscderiv(dir, run_of_steps(steps, 0.005).text());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out.find(" Change with alpha: \n") != std::string::npos, printed);
    EXPECT_EQ(outcome.out.find(" Change with alphadot: \n") != std::string::npos, printed);
    EXPECT_EQ(outcome.out.find("Change with v-velocity"), std::string::npos);
    EXPECT_EQ(outcome.out.find("Change with beta"), std::string::npos);
  }
}

// One period of W; the load blocks of every step are made by `block`.
Outcome run_with_load_blocks(const TempDir& dir,
                             const std::function<void(AnalysisOutput&, double sine, double cosine)>& block) {
  AnalysisOutput out;
  out.velocity_block(50, 0, 0, 2, 0);
  for (int k = 1; k <= 250; ++k) {
    const double t = 0.005 * k;
    const double phase = 5.0265 * t;
    out.velocity_block(50, 0, 0.5 * std::sin(phase), 2, 0);
    block(out, std::sin(phase), std::cos(phase));
    out.updating(t);
  }
  return run_oscderiv(dir, out.text());
}

// The lines of the w-velocity table after its title and column header.
std::vector<std::string> w_velocity_rows(const std::string& out) {
  const auto all = split_lines(out);
  std::vector<std::string> rows;
  std::size_t i = 0;
  while (i < all.size() && all[i] != " Change with w-velocity: ") ++i;
  for (i += 2; i < all.size() && !all[i].empty(); ++i) rows.push_back(all[i]);
  return rows;
}

// Rotor 1 carries 40 sin in X and the fuselage 20 sin in Z. Component 2 therefore shows Z 40.00 =
// 20 / 0.5, and the All row, from the totals, shows both.
TEST(OscderivTables, FuselageIsTheComponentAfterTheLastRotor) {
  TempDir dir;
  const Outcome outcome = run_with_load_blocks(dir, [](AnalysisOutput& out, double sine, double) {
    const Loads rotor{40 * sine, 0, 0, 0, 0, 0};
    const Loads fuselage{0, 0, 20 * sine, 0, 0, 0};
    out.load_block({{1, rotor}}, fuselage, {40 * sine, 0, 20 * sine, 0, 0, 0});
  });
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  const std::string z = "        0.00";
  EXPECT_EQ(w_velocity_rows(outcome.out),
            (std::vector<std::string>{"     1        80.00" + z + z + z + z + z,
                                      "     2         0.00" + z + "       40.00" + z + z + z,
                                      "    All       80.00" + z + "       40.00" + z + z + z}));
}

// Components numbered below 1 get no row, yet the All row, taken from the totals, still shows
// 80.00.
TEST(OscderivTables, ComponentNumbers) {
  const Loads loads{40, 0, 0, 0, 0, 0};
  struct Case {
    const char* name;
    std::vector<std::pair<int, Loads>> rotors;
    bool fuselage;
    std::size_t rows;  // component rows of a table
  };
  const std::vector<Case> cases = {
      {"no rotor lines, no fuselage", {}, false, 0},
      {"rotor 0 kept out", {{0, loads}}, false, 0},
      {"negative rotor number kept out", {{-5, loads}}, false, 0},
      {"fuselage below component 1 kept out", {{-1, loads}}, true, 0},
      {"fuselage after rotor 0 is component 1", {{0, loads}}, true, 1},
      {"fuselage after rotor 99 is component 100", {{99, loads}}, true, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const Outcome outcome = run_with_load_blocks(dir, [&](AnalysisOutput& out, double sine, double) {
      Loads scaled = loads;
      scaled[0] *= sine;
      std::vector<std::pair<int, Loads>> rotors = c.rotors;
      for (auto& rotor : rotors) rotor.second = scaled;
      out.load_block(rotors, c.fuselage ? std::optional<Loads>(scaled) : std::nullopt, scaled);
    });
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto rows = w_velocity_rows(outcome.out);
    // The component rows plus the All row.
    ASSERT_EQ(rows.size(), c.rows + 1);
    EXPECT_EQ(rows.back().substr(0, 19), "    All       80.00");
    if (c.rows > 0) {
      // Row c.rows begins with its number in six columns, for example "   100" for the fuselage
      // after rotor 99.
      EXPECT_EQ(rows[c.rows - 1].substr(0, 19), format("%6.0f", double(c.rows)) + "        80.00");
    }
  }
}

// Output is the eight summary lines, the message and the dashes: ten lines.
TEST(OscderivTables, NoOscillationToAnalyse) {
  struct Case {
    const char* name;
    AnalysisOutput out;
  };
  // Six steps with V 0.5 and W 2 throughout, so neither changes sign.
  std::vector<Step> constant(6, Step{0.5, 2, 1, 0, std::nullopt});
  AnalysisOutput same_last_time = run_of_steps(one_period_of_w(), 0.005);
  // Repeating the last time makes the last increment zero.
  same_last_time.updating(1.25);  // a last step with DT 0
  for (const Case& c : {Case{"no sign change", run_of_steps(constant, 0.01)}, Case{"DT 0", same_last_time}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const Outcome outcome = run_oscderiv(dir, c.out.text());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const auto out = split_lines(outcome.out);
    ASSERT_EQ(out.size(), 10u);
    EXPECT_EQ(out[8], kNoOscillation);
    EXPECT_EQ(out[9], kDashes80);
  }
}

// A total X-force of 10,000,000 at step index 5 does not fit its history column. Row 6 (the header
// is at index 0) holds asterisks, and reading that row back ends with status 59.
TEST(OscderivTables, TotalTooWideForTheHistoryFails) {
  std::vector<Step> steps = one_period_of_w();
  steps[5].loads = Loads{10000000, 0, 0, 0, 0, 0};  // 11 asterisks in row 6
  TempDir dir;
  const Outcome outcome = run_oscderiv(dir, run_of_steps(steps, 0.005).text());
  EXPECT_EQ(outcome.status, 59);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "list-directed I/O syntax error, unit 98, file " + dir.path() + "/fort.98\n");
  EXPECT_NE(split_lines(dir.read("fort.98"))[6].find("***********"), std::string::npos);
}

}  // namespace

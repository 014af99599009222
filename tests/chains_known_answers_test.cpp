// Whole studies whose answer is known: the generators' files go through the
// analysis stand-in, whose loads come from a fixed linear model, and the
// readers must give back the model's derivatives.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "field_output.hpp"
#include "linear_model.hpp"
#include "program_runner.hpp"

namespace {

using testing_support::lines;
using testing_support::Outcome;
using testing_support::TempDir;
using namespace talvo_standin;

const std::string kExamples = EXAMPLES_DIR;

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file) << "cannot read " << path;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void copy_example(const TempDir& dir, const std::string& name) { dir.write(name, read_file(kExamples + "/" + name)); }

// Runs a program in `dir` and expects a normal end.
Outcome run_in(const TempDir& dir, const std::string& program, const std::vector<std::string>& arguments,
               const std::map<std::string, std::optional<std::string>>& env = {}) {
  Outcome outcome = testing_support::run({program, arguments, dir.path(), env, ""});
  EXPECT_EQ(outcome.status, 0) << program << " failed: " << outcome.err;
  return outcome;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) result.push_back(line);
  return result;
}

// ---------------------------------------------------------------------------
// The perturbation chain

// The example's baseline gives the flight state in the inertial frame
// (SFRAME 2); this one gives the same state in body axes (SFRAME 1).
const std::string kBodyAxesBaseline = lines({
    "Light utility helicopter, level flight at 100 ft/s, state in body axes",
    "NROTOR",
    " 2 0",
    "PATH OF THE ROTOR INPUT FILES",
    "../",
    "MAIN ROTOR INPUT FILE",
    "   rotor.inp",
    "SFRAME",
    " 1",
    "U, V, W (FT/S), P, Q, R (RAD/S) IN BODY AXES",
    " 100.0 0.0 0.0 0.0 0.0 0.0",
    "NPSI",
    " 36",
});

const char* const kPerturbationTitles[kStates] = {
    " Change with U-velocity (ft/s or m/s):", " Change with V-velocity (ft/s or m/s):",
    " Change with W-velocity (ft/s or m/s):", " Change with roll rate (p in deg/sec):",
    " Change with pitch rate (q in deg/sec):", " Change with yaw rate (r in deg/sec):",
};
const std::string kColumnHeader = " Component    X-force     Y-force     Z-force    X-moment    Y-moment    Z-moment";

std::string table_row(const std::string& lead, const Loads& values) {
  std::string row = lead;
  for (double value : values) rotor::put_fixed(row, static_cast<float>(value), 12, 2);
  return row;
}

// The model's derivatives with respect to one variable, as pertderiv prints
// them.  They all have two decimals, and a run's loads differ by 17.46 times
// a velocity derivative (0.2 rad/s times a rate derivative per deg/s): the
// 2-decimal loads of the results table put the quotient within 0.001 of
// the derivative, far from a rounding boundary, so the rows must match
// exactly.
std::string expected_perturbation_table(int variable) {
  std::array<Loads, kComponents> derivatives{};
  for (int component = 0; component < kComponents; ++component) {
    for (int load = 0; load < kLoads; ++load) derivatives[component][load] = kStateDerivatives[component][load][variable];
  }
  std::vector<std::string> rows = {kPerturbationTitles[variable], kColumnHeader};
  for (int component = 0; component < kComponents; ++component) {
    rows.push_back(table_row(rotor::integer(component + 1, 6) + " ", derivatives[component]));
  }
  rows.push_back(table_row("    All", sum_of(derivatives)));
  return lines(rows);
}

// pertgen with its default range, the stand-in on every perturbed RC file,
// pertcollect on every output in turn; returns what pertderiv prints.
std::string perturbation_study(const TempDir& dir, const std::string& baseline, int selector) {
  dir.write("study.inp", baseline);
  copy_example(dir, "rotor.inp");
  run_in(dir, PERTGEN_PATH, {std::to_string(selector), "study"});
  int runs = 0;
  for (int n = 1; dir.exists("job" + std::to_string(n) + "PERTGEN.inp"); ++n) {
    const std::string run = "job" + std::to_string(n);
    run_in(dir, TALVO_STANDIN_PATH, {"perturbation", run + "PERTGEN.inp", run + ".out"});
    run_in(dir, PERTCOLLECT_PATH, {"study", "results.txt"}, {{"FORT99", run + ".out"}});
    ++runs;
  }
  EXPECT_EQ(runs, 2) << "the default range makes one run at each sign of the perturbation";
  return run_in(dir, PERTDERIV_PATH, {}, {{"FORT99", "results.txt"}}).out;
}

struct PerturbationCase {
  const char* frame;
  int selector;
};

void PrintTo(const PerturbationCase& c, std::ostream* os) { *os << c.frame << " axes, selector " << c.selector; }

class PerturbationChain : public testing::TestWithParam<PerturbationCase> {
 protected:
  std::string baseline() const {
    return std::string(GetParam().frame) == "body" ? kBodyAxesBaseline : read_file(kExamples + "/cruise.inp");
  }
};

TEST_P(PerturbationChain, RecoversTheModelDerivativesOfEveryComponent) {
  TempDir dir;
  EXPECT_EQ(perturbation_study(dir, baseline(), GetParam().selector), expected_perturbation_table(GetParam().selector - 1));
}

std::vector<PerturbationCase> perturbation_cases() {
  std::vector<PerturbationCase> cases;
  for (const char* frame : {"body", "inertial"}) {
    for (int selector = 1; selector <= kStates; ++selector) cases.push_back({frame, selector});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(BothFramesAllSelectors, PerturbationChain, testing::ValuesIn(perturbation_cases()),
                         [](const auto& info) {
                           return std::string(info.param.frame) + "_selector" + std::to_string(info.param.selector);
                         });

// ---------------------------------------------------------------------------
// The oscillation chain
//
// The example's rotor turns at 40 rad/s with NPSI 36, so a step is
// h = 2*pi/1440 s and the periods of 2.5, 5, 10 and 20 rad/s hold exactly
// N = 576, 288, 144 and 72 steps.  The rows then sample one whole period at
// t_k = k*h, k = 1..N, and oscderiv's OMEGA = 2*pi*NPERIOD/TTOTAL is the
// frequency itself.  Over N equal steps of a whole period the sums of
// sin^2, sin*cos, sin and cos are exactly N*h/2, 0, 0 and 0: the sums are
// then not just approximations of the integrals of the sine and cosine
// analysis but equal to them, so the base loads add nothing, a lands only
// in the sine tables and b only in the cosine tables.  N is a multiple of 4,
// so the rows hold the oscillating velocity at its peaks, +-7.000 (the
// amplitude is 0.07 times 100 ft/s), and oscderiv's amplitude is exact.
//
// What remains, per table value (tolerance() below):
//  - the tables print 2 decimals: 0.005; the stand-in prints loads to 3
//    decimals, which moves a sine-table value by at most (4/pi)*0.001/A;
//  - the stand-in's rate is a central difference, A*w*cos(w*t)*sin(w*h)/(w*h),
//    so the cosine table finds b*sin(w*h)/(w*h): short by at most
//    |b|*(w*h)^2/6 (0.0013*|b| at 20 rad/s); the one-sided difference at the
//    last row adds at most 4/N of that;
//  - TTOTAL is read back to 5 decimals, so OMEGA is off by a relative
//    e <= 5e-6/TTOTAL and the phase drifts by up to 2*pi*e over the period:
//    that turns pi*e*|b|*w into the sine table, and 2*e*Lmax/A into the
//    cosine table before its division by w (Lmax is the largest size of the
//    load over the run: |base| + A*(|a| + |b|*w));
//  - the times of the rows are read back to 5 decimals (phase errors of
//    w*2.9e-6 rms), and the sums are single precision (N additions of terms
//    up to h*Lmax, each rounded to 2^-24): these errors are independent from
//    row to row, and their standard deviation in a sine-table value is at
//    most sigma = (sqrt(2/N)*w*2.9e-6 + sqrt(N)*2^-24*2/pi) * Lmax/A; the
//    test allows 4*sigma (and 4*sigma/w in a cosine table).
// For the main rotor's Z-force and the total Z-force (Lmax about 7500 lb)
// this allows 0.022 to 0.025 in the sine tables at 10 rad/s; for most loads
// it stays close to 0.005.
//
// How close they get, before the tables round to 2 decimals (the sums
// reproduced in single precision from the stand-in's output): the sine
// tables are within 0.0007, 0.0013, 0.006 and 0.0001 of a at 2.5, 5, 10 and
// 20 rad/s; the cosine tables within 0.0016, 0.0018, 0.0015 and 0.0055 of
// -b, the last from the central difference (b = -4.12 for the tail rotor's
// Z-moment).  In double precision the sine tables come within 0.0002.
//
// The rate tables are formed from minus the cosine sums, so a load of b
// times the rate of W (or V) prints as -b in the wdot (vdot) table: that is
// the programs' sign convention for the rate derivatives.

constexpr double kAmplitude = 7.0;
constexpr double kStepsPerSecond = 1440.0 / (2.0 * std::numbers::pi);  // 40 rad/s times NPSI 36, over 2*pi
constexpr double kFrequencies[] = {2.5, 5.0, 10.0, 20.0};

struct OscillationCase {
  char variable;  // 'V' or 'W'
  int run;        // 1 to 4
};

void PrintTo(const OscillationCase& c, std::ostream* os) { *os << c.variable << "DOT" << c.run; }

double frequency(const OscillationCase& c) { return kFrequencies[c.run - 1]; }
int steps(const OscillationCase& c) { return static_cast<int>(std::lround(1440.0 / frequency(c))); }
int velocity_index(const OscillationCase& c) { return c.variable == 'V' ? kV : kW; }
int rate_index(const OscillationCase& c) { return c.variable == 'V' ? 0 : 1; }

// One row of a table pair: the loads' a and b for one component, or for the
// whole aircraft.
struct ModelRow {
  Loads base{}, a{}, b{};
};

std::vector<ModelRow> model_rows(const OscillationCase& c) {
  std::vector<ModelRow> rows(kComponents + 1);
  for (int component = 0; component < kComponents; ++component) {
    for (int load = 0; load < kLoads; ++load) {
      const double base = kBaseLoads[component][load];
      const double a = kStateDerivatives[component][load][velocity_index(c)];
      const double b = kRateDerivatives[component][load][rate_index(c)];
      for (ModelRow* row : {&rows[component], &rows[kComponents]}) {
        row->base[load] += base;
        row->a[load] += a;
        row->b[load] += b;
      }
    }
  }
  return rows;
}

struct Tolerances {
  double sine, cosine;
};

// The allowance per table value, from the error terms listed above.
Tolerances tolerance(const OscillationCase& c, double base, double a, double b) {
  const double w = frequency(c);
  const double n = steps(c);
  const double wh = w / kStepsPerSecond;
  const double load_ratio = (std::abs(base) + kAmplitude * (std::abs(a) + std::abs(b) * w)) / kAmplitude;
  const double period_error = 5e-6 / (n / kStepsPerSecond);
  const double sigma = (std::sqrt(2.0 / n) * w * 2.9e-6 + std::sqrt(n) * std::ldexp(1.0, -24) * 2.0 / std::numbers::pi) *
                       load_ratio;
  const double printed = 0.005 + 4.0 / std::numbers::pi * 0.001 / kAmplitude;
  return {printed + std::numbers::pi * period_error * std::abs(b) * w + 4.0 * sigma,
          printed + std::abs(b) * wh * wh / 6.0 * (1.0 + 4.0 / n) + (2.0 * period_error * load_ratio + 4.0 * sigma) / w};
}

// The rows of the table titled `title` in oscderiv's output: component rows
// and the All row, six values each.
std::vector<Loads> table_values(const std::vector<std::string>& output, const std::string& title) {
  std::vector<Loads> rows;
  for (std::size_t i = 0; i < output.size(); ++i) {
    if (output[i] != title) continue;
    for (std::size_t r = i + 2; r < output.size() && output[r].size() == 79; ++r) {
      Loads values{};
      for (int load = 0; load < kLoads; ++load) values[load] = std::stod(output[r].substr(7 + 12 * load, 12));
      rows.push_back(values);
    }
  }
  return rows;
}

std::vector<std::string> titles_in(const std::vector<std::string>& output) {
  std::vector<std::string> titles;
  for (const std::string& line : output) {
    if (line.rfind(" Change with ", 0) == 0) titles.push_back(line);
  }
  return titles;
}

// oscgen on the example, the stand-in on one of its runs, oscderiv on the
// output; returns what oscderiv prints.
std::string oscillation_study(const TempDir& dir, const OscillationCase& c) {
  copy_example(dir, "cruise.inp");
  copy_example(dir, "rotor.inp");
  run_in(dir, OSCGEN_PATH, {"cruise"});
  const std::string run = std::string("cruise") + c.variable + "DOT" + std::to_string(c.run);
  run_in(dir, TALVO_STANDIN_PATH, {"oscillation", run + ".inp", run + ".sim", run + ".out"});
  return run_in(dir, OSCDERIV_PATH, {}, {{"FORT99", run + ".out"}, {"FORT98", run + ".hist"}}).out;
}

class OscillationChain : public testing::TestWithParam<OscillationCase> {};

TEST_P(OscillationChain, FindsOnePeriodAtTheRunsFrequencyAndItsTablePairs) {
  const OscillationCase c = GetParam();
  TempDir dir;
  const std::vector<std::string> output = split_lines(oscillation_study(dir, c));
  const std::string oscillating = c.variable == 'V' ? "v" : "w";
  const std::string angle = c.variable == 'V' ? "beta" : "alpha";
  const std::vector<std::string> expected_titles = {
      " Change with " + oscillating + "-velocity: ", " Change with " + oscillating + "dot: ",
      " Change with " + angle + ": ", " Change with " + angle + "dot: "};
  EXPECT_EQ(titles_in(output), expected_titles);
  const std::vector<std::string> summary = {
      "--------------------------------------------------",
      " Oscillation frequency is " + rotor::fixed(static_cast<float>(frequency(c)), 6, 2) + " rad/sec",
      " Number of periods =  1",
      " Number of time increments =" + rotor::integer(steps(c), 6),
  };
  ASSERT_GE(output.size(), summary.size() + 1);
  EXPECT_EQ(std::vector<std::string>(output.begin() + 1, output.begin() + 1 + summary.size()), summary);
}

TEST_P(OscillationChain, RecoversTheModelInTheSineAndCosineTables) {
  const OscillationCase c = GetParam();
  TempDir dir;
  const std::vector<std::string> output = split_lines(oscillation_study(dir, c));
  const std::string oscillating = c.variable == 'V' ? "v" : "w";
  const std::vector<Loads> sine = table_values(output, " Change with " + oscillating + "-velocity: ");
  const std::vector<Loads> cosine = table_values(output, " Change with " + oscillating + "dot: ");
  const std::vector<ModelRow> model = model_rows(c);
  ASSERT_EQ(sine.size(), model.size());
  ASSERT_EQ(cosine.size(), model.size());
  for (std::size_t row = 0; row < model.size(); ++row) {
    for (int load = 0; load < kLoads; ++load) {
      const ModelRow& m = model[row];
      const Tolerances allowed = tolerance(c, m.base[load], m.a[load], m.b[load]);
      SCOPED_TRACE("row " + std::to_string(row + 1) + ", load " + std::to_string(load + 1));
      EXPECT_NEAR(sine[row][load], m.a[load], allowed.sine);
      EXPECT_NEAR(cosine[row][load], -m.b[load], allowed.cosine);
    }
  }
}

std::vector<OscillationCase> oscillation_cases() {
  std::vector<OscillationCase> cases;
  for (char variable : {'V', 'W'}) {
    for (int run = 1; run <= 4; ++run) cases.push_back({variable, run});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(BothVelocitiesAllFrequencies, OscillationChain, testing::ValuesIn(oscillation_cases()),
                         [](const auto& info) {
                           return std::string(1, info.param.variable) + "DOT" + std::to_string(info.param.run);
                         });

// ---------------------------------------------------------------------------
// The bundled example

// scripts/example.sh runs its studies on the analysis output files in
// examples/talvo-output instead of the stand-in: they must be exactly what
// the stand-in prints for the generators' files of the example, made by the
// same commands as in the script.  When the stand-in, its model or a
// generator changes on purpose, write them anew with those commands.
TEST(ExampleStudy, CommittedAnalysisOutputsAreWhatTheStandInPrints) {
  TempDir dir;
  copy_example(dir, "cruise.inp");
  copy_example(dir, "rotor.inp");
  run_in(dir, PERTGEN_PATH, {"3", "cruise"});
  run_in(dir, OSCGEN_PATH, {"cruise"});
  const std::vector<std::vector<std::string>> runs = {
      {"perturbation", "job1PERTGEN.inp", "job1.out"},
      {"perturbation", "job2PERTGEN.inp", "job2.out"},
      {"oscillation", "cruiseVDOT4.inp", "cruiseVDOT4.sim", "cruiseVDOT4.out"},
      {"oscillation", "cruiseWDOT4.inp", "cruiseWDOT4.sim", "cruiseWDOT4.out"},
  };
  for (const auto& arguments : runs) {
    run_in(dir, TALVO_STANDIN_PATH, arguments);
    const std::string& output = arguments.back();
    EXPECT_TRUE(dir.read(output) == read_file(kExamples + "/talvo-output/" + output))
        << "examples/talvo-output/" << output << " differs from the stand-in's output for it";
  }
}

}  // namespace

// oscgen end to end: baseline RC input files and rotor input files written
// here, the RC copies, simulation files and run lines it writes, its
// refusals and the failures of the file layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "program_runner.hpp"

namespace {

using testing_support::lines;
using testing_support::split_lines;
using testing_support::Outcome;
using testing_support::TempDir;

// The first line of every .sim file.
const std::string kHeader =
    "ADV  ALPH        U          V          W        OMCG      COLL   A1W   B1W   CT    NSIMSTEP";
// Row 1 of hoverVDOT1.sim for the default Study: U 50, V moved off 0 by the swing, W 2, and the
// 999.0 groups in between.
const std::string kFirstVRow =
    " 2*999.0      50.00000    0.05660    2.00000   3*999.0           4*999.0              1";
// The same row of hoverWDOT1.sim: the swing goes to W and V stays 0.
const std::string kFirstWRow =
    " 2*999.0      50.00000    0.00000    2.05660   3*999.0           4*999.0              1";

// A baseline RC input file (hover.inp) and its rotor input file.
struct Study {
  std::vector<std::string> before;  // lines between line 1 and the NROTOR block
  // The NROTOR value line. Its second value chooses the amplitude floor in
  // AmplitudeIsSevenPercentOfTheSpeedAndAtLeastVmin.
  std::string nrotor_values = " 1 0";
  // The path line loses its first three characters, so "../" names dir itself.
  std::string path_line = "../";
  std::string name_line = "rotor.inp";
  // SFRAME 1 with U V W 50 0 2, then NPSI 36. Tests replace after[3] to change the velocity and
  // after.back() to change NPSI.
  std::vector<std::string> after = {"SFRAME", " 1", " U V W P Q R", " 50 0 2 0 0 0", "NPSI", " 36"};
  // The rotor file's path relative to dir, where run_study writes it.
  std::string rotor_file = "rotor.inp";
  // The line after NBLADE. Its second value is the rotor speed, and 0 means at rest.
  std::string rotor_values = " 4 27.0";
};

std::vector<std::string> rc_lines(const Study& study) {
  std::vector<std::string> text = {"hover baseline"};
  text.insert(text.end(), study.before.begin(), study.before.end());
  for (const std::string& line : {std::string("NROTOR"), study.nrotor_values, std::string(" rotor file path"),
                                  study.path_line, std::string(" rotor file name"), study.name_line}) {
    text.push_back(line);
  }
  text.insert(text.end(), study.after.begin(), study.after.end());
  return text;
}

Outcome run_oscgen(const TempDir& dir, const std::vector<std::string>& arguments) {
  return testing_support::run({OSCGEN_PATH, arguments, dir.path(), {}, ""});
}

// Creates the rotor file's parent directories first, so nested paths can be written.
Outcome run_study(const TempDir& dir, const Study& study, const std::string& argument = "hover") {
  dir.write("hover.inp", lines(rc_lines(study)));
  const std::filesystem::path rotor_path = dir.file(study.rotor_file);
  std::filesystem::create_directories(rotor_path.parent_path());
  dir.write(study.rotor_file, lines({"rotor data", "NBLADE", study.rotor_values}));
  return run_oscgen(dir, {argument});
}

// Lists every regular file under dir, recursively, relative to dir, to show that nothing else was
// written.
std::set<std::string> files_in(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    if (entry.is_regular_file()) names.insert(std::filesystem::relative(entry.path(), dir.path()).string());
  }
  return names;
}

// The expected standard output: a VDOT and a WDOT line for each of the four cases, the frequency
// doubling from 2.5 to 20 rps.
std::string run_lines(const std::string& base) {
  std::string text;
  const char* frequencies[] = {" 2.500", " 5.000", "10.000", "20.000"};
  for (int n = 1; n <= 4; ++n) {
    const std::string f = frequencies[n - 1];
    text += base + "VDOT" + std::to_string(n) + ".sim is 1 period of v oscillating at " + f + " rps\n";
    text += base + "WDOT" + std::to_string(n) + ".sim is 1 period of w oscillating at " + f + " rps\n";
  }
  return text;
}

// Row 1 of hoverVDOT1.sim.
std::string first_v_row(const TempDir& dir) { return split_lines(dir.read("hoverVDOT1.sim")).at(1); }

TEST(Oscgen, WritesFourCasesOfRcCopiesAndSimulationFiles) {
  TempDir dir;
  Study study;
  study.after.push_back("last line with trailing blanks   ");
  study.after.push_back(std::string(300, 'x'));
  study.after.push_back("tab\tkept");
  const Outcome outcome = run_study(dir, study);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out, run_lines("hover"));

  std::vector<std::string> copy = rc_lines(study);
  copy.insert(copy.begin() + 1, {"KSIM", " 1"});
  // The copy drops trailing blanks, cuts the 300-character line to 293 and keeps the tab.
  copy[copy.size() - 3] = "last line with trailing blanks";
  copy[copy.size() - 2] = std::string(293, 'x');
  // Each count is 27 × 36 over the frequency, cut to a whole number: 972 / 2.5 = 388.8 gives 388,
  // then 194, 97 and 48.
  const int rows[] = {388, 194, 97, 48};  // rotor speed 27, NPSI 36
  for (int n = 1; n <= 4; ++n) {
    const std::string digit = std::to_string(n);
    EXPECT_EQ(dir.read("hoverVDOT" + digit + ".inp"), lines(copy));
    EXPECT_EQ(dir.read("hoverWDOT" + digit + ".inp"), lines(copy));
    for (const char* kind : {"VDOT", "WDOT"}) {
      const std::vector<std::string> sim = split_lines(dir.read("hover" + std::string(kind) + digit + ".sim"));
      ASSERT_EQ(sim.size(), static_cast<std::size_t>(rows[n - 1] + 1)) << kind << n;
      EXPECT_EQ(sim[0], kHeader);
      for (std::size_t k = 1; k < sim.size(); ++k) ASSERT_EQ(sim[k].size(), 87u) << kind << n << " row " << k;
    }
  }
  const std::vector<std::string> v_sim = split_lines(dir.read("hoverVDOT1.sim"));
  const std::vector<std::string> w_sim = split_lines(dir.read("hoverWDOT1.sim"));
  EXPECT_EQ(v_sim[1], kFirstVRow);
  EXPECT_EQ(w_sim[1], kFirstWRow);
  // The w run holds V and the v run holds W as read; the swing is the same.
  for (std::size_t k = 1; k < v_sim.size(); ++k) {
    ASSERT_EQ(w_sim[k].substr(22, 11), "    0.00000");
    ASSERT_EQ(v_sim[k].substr(33, 11), "    2.00000");
  }
  // The two inputs plus eight .inp copies and eight .sim files.
  EXPECT_EQ(files_in(dir).size(), 18u);  // the two inputs and sixteen files
}

// Zero or two arguments print the usage lines with status 0 and write nothing.
TEST(Oscgen, WrongArgumentCountGivesTheUsageLines) {
  const std::string usage = lines({" ??? Enter the baseline TALVO RC Input Filename ???",
                                   " ??? on the command line, nothing else          ???"});
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{{}, {"hover", "x"}}) {
    TempDir dir;
    dir.write("hover.inp", lines(rc_lines(Study{})));
    const Outcome outcome = run_oscgen(dir, arguments);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, usage);
    EXPECT_EQ(files_in(dir), std::set<std::string>{"hover.inp"});
  }
}

// ".inp" is appended unless the name already ends with it in lower case, and the base is the name
// without it. ".inp" alone gives an empty base and files such as "VDOT1.inp".
TEST(Oscgen, NameCompletionAndBaseName) {
  struct Case {
    std::string argument;
    std::string baseline;  // the file the completed name opens
    std::string base;
  };
  const Case cases[] = {
      {"hover", "hover.inp", "hover"},
      {"hover.inp", "hover.inp", "hover"},
      {"hover.INP", "hover.INP.inp", "hover.INP"},
      {"abc", "abc.inp", "abc"},
      {".inp", ".inp", ""},
      {"sub/hover", "sub/hover.inp", "sub/hover"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("sub"));
    dir.write(c.baseline, lines(rc_lines(Study{})));
    dir.write("rotor.inp", lines({"NBLADE", " 4 27.0"}));
    const Outcome outcome = run_oscgen(dir, {c.argument});
    EXPECT_EQ(outcome.status, 0) << c.argument << outcome.err;
    EXPECT_EQ(outcome.out, run_lines(c.base)) << c.argument;
    EXPECT_TRUE(dir.exists(c.base + "WDOT4.sim")) << c.argument;
    EXPECT_TRUE(dir.exists(c.base + "VDOT1.inp")) << c.argument;
  }
}

TEST(Oscgen, RotorAtRestTakesOnePeriodOverNpsiSteps) {
  // At rest the rows follow NPSI: 36 gives 36, 79 gives 78, and −36 gives 36.
  for (const auto& [npsi, rows] : {std::pair{" 36", 36u}, std::pair{" 79", 78u}, std::pair{"-36", 36u}}) {
    TempDir dir;
    Study study;
    study.after.back() = npsi;
    study.rotor_values = " 4 0.0";
    ASSERT_EQ(run_study(dir, study).status, 0);
    for (const char* name : {"hoverVDOT1.sim", "hoverWDOT2.sim", "hoverVDOT3.sim", "hoverWDOT4.sim"}) {
      EXPECT_EQ(split_lines(dir.read(name)).size(), rows + 1) << name << " NPSI " << npsi;
    }
  }
}

TEST(Oscgen, NpsiZeroWritesTheHeaderOnly) {
  TempDir dir;
  Study study;
  // The second NPSI block's value replaces the first.
  study.after.push_back("NPSI");  // the last NPSI value line counts
  study.after.push_back(" 0");
  const Outcome outcome = run_study(dir, study);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, run_lines("hover"));
  EXPECT_EQ(dir.read("hoverVDOT1.sim"), kHeader + "\n");
  EXPECT_EQ(dir.read("hoverWDOT4.sim"), kHeader + "\n");
}

// With the rotor at rest and NPSI 4 the first row lies a quarter period in,
// where the swing is the whole amplitude.
TEST(Oscgen, AmplitudeIsSevenPercentOfTheSpeedAndAtLeastVmin) {
  struct Case {
    std::string nrotor_values;
    std::string velocity;
    std::string v_column;
  };
  // The amplitude is 0.07 × the speed, with a floor set by the second NROTOR value: 1.0 for 0 and
  // 2, 0.3048 for 1. 0.07 × √(50² + 2²) = 3.50280, and 0.07 × 10 = 0.7 rises to 1.0 only under 0.
  // V 300 shows 300 + 21 = 321.
  const Case cases[] = {
      {" 1 0", " 50 0 2 0 0 0", "    3.50280"},
      {" 1 0", " 10 0 0 0 0 0", "    1.00000"},
      {" 1 1", " 10 0 0 0 0 0", "    0.70000"},
      {" 1 1", " 0 0 0 0 0 0", "    0.30480"},
      {" 1 2", " 0 0 0 0 0 0", "    1.00000"},
      {" 1 0", " 0 300 0 0 0 0", "  321.00000"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    Study study;
    study.nrotor_values = c.nrotor_values;
    study.after[3] = c.velocity;
    study.after.back() = " 4";
    study.rotor_values = " 4 0";
    ASSERT_EQ(run_study(dir, study).status, 0);
    EXPECT_EQ(first_v_row(dir).substr(22, 11), c.v_column) << c.velocity << " IUNITS" << c.nrotor_values;
  }
}

// The count's magnitude is used, so 2 and −2 both show 8. 25 and −2147483648 show "**", and the
// row stays 87 wide.
TEST(Oscgen, FourTimesNrotorInColumns65And66) {
  for (const auto& [values, shown] :
       {std::pair{" 2 0", " 8"}, std::pair{"-2 1", " 8"}, std::pair{" 25 0", "**"}, std::pair{" 0 0", " 0"},
        std::pair{"-2147483648 0", "**"}}) {
    TempDir dir;
    Study study;
    study.nrotor_values = values;
    ASSERT_EQ(run_study(dir, study).status, 0) << values;
    const std::string row = first_v_row(dir);
    EXPECT_EQ(row.substr(64, 2), shown) << values;
    EXPECT_EQ(row.size(), 87u);
  }
}

TEST(Oscgen, QuickOptionKeepsLines2And3BeforeKsim) {
  struct Case {
    std::vector<std::string> before;
    bool quick;
  };
  const Case cases[] = {
      {{"QUICK", "1"}, true},     {{"Quik", "1"}, true},      {{"quick mode", "1"}, true},
      {{"QUICKSIM", "1"}, true},  {{"Quick", "1"}, true},     {{"quik", "1"}, true},
      {{" QUICK", "1"}, false},   {{"QUick", "1"}, false},    {{}, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    Study study;
    study.before = c.before;
    ASSERT_EQ(run_study(dir, study).status, 0);
    std::vector<std::string> copy = rc_lines(study);
    copy.insert(copy.begin() + (c.quick ? 3 : 1), {"KSIM", " 1"});
    EXPECT_EQ(dir.read("hoverWDOT3.inp"), lines(copy)) << (c.before.empty() ? "NROTOR" : c.before[0]);
  }
}

TEST(Oscgen, RotorInputFileFromThePathAndNameLines) {
  struct Case {
    std::string path_line;
    std::string name_line;
    std::string rotor_file;
  };
  // The trimmed name is appended to the path without its first three characters. "./rotors/" gives
  // "otors/rotor.inp", and a path of three characters or fewer adds nothing.
  const Case cases[] = {
      {"../", "rotor.inp", "rotor.inp"},
      {"../rotors/", "rotor.inp", "rotors/rotor.inp"},
      {"./rotors/", "rotor.inp", "otors/rotor.inp"},
      {"abc", "rotor.inp", "rotor.inp"},
      {"ab", "rotor.inp", "rotor.inp"},  // too short to lose three characters: no path
      {"", "rotor.inp", "rotor.inp"},
      {"../rotors/", "    rotor.inp   ", "rotors/rotor.inp"},
      {"../rotors/rotor.inp", "", "rotors/rotor.inp"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    Study study;
    study.path_line = c.path_line;
    study.name_line = c.name_line;
    study.rotor_file = c.rotor_file;
    study.rotor_values = " 4 0.0";  // told apart from a missing file by the rows at rest
    const Outcome outcome = run_study(dir, study);
    EXPECT_EQ(outcome.status, 0) << c.path_line << " + " << c.name_line << ": " << outcome.err;
    // The header and NPSI 36 rows at rest. Speed 27 would give 389 lines.
    EXPECT_EQ(split_lines(dir.read("hoverVDOT1.sim")).size(), 37u) << c.path_line;
  }
}

// A missing rotor file fails with status 29 on unit 99, naming dir plus "/./rotor.inp" or
// "/rotors/rotor.inp". Only hover.inp is left.
TEST(Oscgen, MissingRotorInputFileIsAFailureBeforeAnyFileIsWritten) {
  for (const auto& [path_line, rotor_file] :
       {std::pair{"../", "/./rotor.inp"}, std::pair{"../rotors/", "/rotors/rotor.inp"}}) {
    TempDir dir;
    Study study;
    study.path_line = path_line;
    dir.write("hover.inp", lines(rc_lines(study)));
    const Outcome outcome = run_oscgen(dir, {"hover"});
    EXPECT_EQ(outcome.status, 29);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "file not found, unit 99, file " + dir.path() + rotor_file + "\n");
    EXPECT_EQ(files_in(dir), std::set<std::string>{"hover.inp"});
  }
}

TEST(Oscgen, FrameTwoTakesTheVehicleVelocityLessTheVelocityRead) {
  struct Case {
    std::vector<std::string> after;
    std::string u_column;
    std::string w_column;
  };
  const std::vector<std::string> frame2 = {"SFRAME", " 2", " caption", " 0 0 0"};
  const std::vector<std::string> yaw = {"YAW", " 0 0 0", " caption", " 100 0 5"};
  auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Under SFRAME 2, each velocity is the fourth YAW line less the SFRAME velocity: U 100 − 10 = 90
  // and W 5 − 0 = 5. The second YAW gives 100 − 100 = 0.
  const Case cases[] = {
      {join(join(frame2, yaw), {"NPSI", " 36"}), "  100.00000", "    5.00000"},
      {join(join({"SFRAME", " 2", " caption", " 10 0 0"}, yaw), {"NPSI", " 36"}), "   90.00000", "    5.00000"},
      // Without a YAW block the velocity stays as read.
      {join({"SFRAME", " 2", " caption", " 10 0 3"}, {"NPSI", " 36"}), "   10.00000", "    3.00000"},
      // SFRAME 1 keeps the sign; its YAW block is not read.
      {join({"SFRAME", " 1", " caption", " 50 0 2 0 0 0", "YAW", " 0 0 9"}, {"NPSI", " 36"}), "   50.00000",
       "    2.00000"},
      // A second YAW block acts again on the values then held.
      {join(join(join(frame2, yaw), yaw), {"NPSI", " 36"}), "    0.00000", "    0.00000"},
      // A second SFRAME block reads the velocity again.
      {join(join(frame2, {"SFRAME", " 0", " caption", " 7 0 1"}), {"NPSI", " 36"}), "    7.00000", "    1.00000"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    Study study;
    study.after = c.after;
    const Outcome outcome = run_study(dir, study);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::string row = first_v_row(dir);
    EXPECT_EQ(row.substr(11, 11), c.u_column) << c.after[3];
    EXPECT_EQ(row.substr(33, 11), c.w_column) << c.after[3];
  }
}

// A YAW value of 0.1 under SFRAME 2 prints the refusal with status 0 and writes nothing.
TEST(Oscgen, NonZeroAttitudeIsRefusedBeforeAnyFileIsWritten) {
  TempDir dir;
  Study study;
  study.after = {"SFRAME", " 2", " caption", " 0 0 0", "YAW", " 0 0 0.1", " caption", " 100 0 5", "NPSI", " 36"};
  const Outcome outcome = run_study(dir, study);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, lines({" ??? You can run with SFRAME=2 but you must set ???",
                                " ??? YAW = PITCH = ROLL = 0.0 to force the run  ???",
                                " ??? to be performed in body axes to use the    ???",
                                " ??? stability derivative utility               ???"}));
  EXPECT_EQ(files_in(dir), (std::set<std::string>{"hover.inp", "rotor.inp"}));
}

TEST(Oscgen, KeywordLinesActOnlyFromTheNrotorBlockOn) {
  {
    // NROTOR on line 1 is found.  The caption after the SFRAME value line is
    // the NPSI keyword line; the first NBLADE line gives a rotor at rest.
    TempDir dir;
    dir.write("hover.inp", lines({"NROTOR", " 1 0", "c", "../", "c", "rotor.inp", "SFRAME", " 0",
                                  "NPSI from the caption", " 1 2 3", " 8"}));
    dir.write("rotor.inp", lines({"NBLADE", " 4 0", "NBLADE", " 4 27"}));
    ASSERT_EQ(run_oscgen(dir, {"hover"}).status, 0);
    EXPECT_EQ(split_lines(dir.read("hoverVDOT1.sim")).size(), 9u);
    // NPSI 8 at rest puts row 1 an eighth of a period in. The amplitude 0.07 × √14 ≈ 0.26 rises to
    // the floor 1.0, so V = 2 + 1.0 × sin 45° = 2.70711.
    EXPECT_EQ(first_v_row(dir).substr(11, 33), "    1.00000    2.70711    3.00000");
    EXPECT_EQ(split_lines(dir.read("hoverVDOT1.inp")).at(0), "NROTOR");
  }
  {
    // Blocks before the NROTOR block are never seen, a non-zero attitude among them.
    TempDir dir;
    Study study;
    study.before = {"SFRAME", " 2", "c", " 9 9 9", "NPSI", " 4", "YAW", " 0 0 1", " c", " 1 1 1"};
    const Outcome outcome = run_study(dir, study);
    EXPECT_EQ(outcome.out, run_lines("hover"));
    EXPECT_EQ(first_v_row(dir), kFirstVRow);
    // 388 rows at speed 27, as for the default study.
    EXPECT_EQ(split_lines(dir.read("hoverVDOT1.sim")).size(), 389u);
  }
}

TEST(Oscgen, OwnRefusalsComeBeforeAnyFileIsWritten) {
  struct Case {
    std::string argument;
    std::vector<std::string> baseline;
    std::string message;
  };
  const std::string nrotor_block[] = {"NROTOR", " 1 0", "c", "../", "c", "rotor.inp"};
  const std::vector<std::string> head(std::begin(nrotor_block), std::end(nrotor_block));
  auto with = [&](std::vector<std::string> tail) {
    std::vector<std::string> text = {"line 1"};
    text.insert(text.end(), head.begin(), head.end());
    text.insert(text.end(), tail.begin(), tail.end());
    return text;
  };
  // Each refusal prints one message, exits 0 and leaves only the two inputs. An SFRAME block
  // before NROTOR and a lower-case npsi do not count.
  const Case cases[] = {
      {"hover", {"line 1", "SFRAME", " 1", "c", " 0 0 0", "NPSI", " 36"},
       "  ??? No NROTOR line in the baseline RC input file ???"},
      {"hover", with({"NPSI", " 36"}), "  ??? No SFRAME line after the NROTOR block ???"},
      {"hover", {"line 1", "SFRAME", " 1", "c", " 0 0 0", "NROTOR", " 1 0", "c", "../", "c", "rotor.inp", "NPSI",
                 " 36"},
       "  ??? No SFRAME line after the NROTOR block ???"},
      {"hover", with({"SFRAME", " 1", "c", " 0 0 0"}), "  ??? No NPSI line after the NROTOR block ???"},
      {"hover", with({"SFRAME", " 1", "c", " 0 0 0", "npsi", " 36"}),
       "  ??? No NPSI line after the NROTOR block ???"},
      {"hover", {"line 1", "NROTOR", " 1 0", "c", "../" + std::string(30, 'p'), "c", std::string(12, 'n')},
       "  ??? Rotor input filename longer than 40 characters ???"},
      {std::string(37, 'h'), {}, "  ??? Baseline RC input filename longer than 40 characters ???"},
      {std::string(37, 'h') + ".inp", {}, "  ??? Baseline RC input filename longer than 40 characters ???"},
      {std::string(32, 'h'), {}, "  ??? Base name longer than 31 characters ???"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("hover.inp", lines(c.baseline));
    dir.write("rotor.inp", lines({"NBLADE", " 4 27"}));
    const Outcome outcome = run_oscgen(dir, {c.argument});
    EXPECT_EQ(outcome.status, 0) << c.message;
    EXPECT_EQ(outcome.out, c.message + "\n");
    EXPECT_EQ(files_in(dir), (std::set<std::string>{"hover.inp", "rotor.inp"})) << c.message;
  }
}

TEST(Oscgen, NamesAtTheLimitsAreAccepted) {
  // 31 characters of base name, and a rotor input file name of exactly 40.
  TempDir dir;
  const std::string base(31, 'h');
  Study study;
  // Without "../" the path keeps 21 characters. The trimmed name of 19 brings it to exactly 40.
  study.path_line = "../" + std::string(20, 'r') + "/";
  study.name_line = "  " + std::string(19, 'n');
  dir.write(base + ".inp", lines(rc_lines(study)));
  std::filesystem::create_directories(dir.file(std::string(20, 'r')));
  dir.write(std::string(20, 'r') + "/" + std::string(19, 'n'), lines({"NBLADE", " 4 27"}));
  const Outcome outcome = run_oscgen(dir, {base});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, run_lines(base));
  EXPECT_TRUE(dir.exists(base + "WDOT4.sim"));
}

TEST(Oscgen, EndOfFileInsideABlockIsAFailure) {
  // Each input ends inside the NROTOR block, inside the SFRAME block after its caption, or after
  // the NPSI keyword. Each gives status 24 naming hover.inp and writes no file.
  for (const std::vector<std::string>& baseline : std::vector<std::vector<std::string>>{
           {"line 1", "NROTOR", " 1 0", "c", "../"},
           {"line 1", "NROTOR", " 1 0", "c", "../", "c", "rotor.inp", "SFRAME", " 1", "c"},
           {"line 1", "NROTOR", " 1 0", "c", "../", "c", "rotor.inp", "SFRAME", " 1", "c", " 0 0 0", "NPSI"}}) {
    TempDir dir;
    dir.write("hover.inp", lines(baseline));
    dir.write("rotor.inp", lines({"NBLADE", " 4 27"}));
    const Outcome outcome = run_oscgen(dir, {"hover"});
    EXPECT_EQ(outcome.status, 24) << baseline.back();
    EXPECT_EQ(outcome.err, "end-of-file during read, unit 99, file " + dir.path() + "/hover.inp\n");
    EXPECT_EQ(files_in(dir), (std::set<std::string>{"hover.inp", "rotor.inp"}));
  }
}

}  // namespace

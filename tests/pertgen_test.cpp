/*
 * Runs the pertgen program end to end in a temporary directory and checks its status, standard
 * output, standard error and the files left behind. pertgen takes a selector 1 to 6 for U, V, W,
 * p, q or r, a baseline name completed with .inp, an optional job name, and optional first, last
 * and step entries. It writes one run file, named job name + run number + PERTGEN.inp, per
 * perturbation value. A first pass reads the baseline's NROTOR and SFRAME blocks for the frame and
 * the default range. The copy pass then trims every line and adds the run's value in the value
 * lines of each SFRAME block (frame 1) or YAW block (frame 2).
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "program_runner.hpp"

namespace {

// Two values with `blanks` blanks between them.
std::string spaced(const std::string& first, std::size_t blanks, const std::string& last) {
  std::string line = first;
  line.append(blanks, ' ');
  line += last;
  return line;
}

using testing_support::lines;
using testing_support::split_lines;
using testing_support::Outcome;
using testing_support::TempDir;

Outcome pertgen(const TempDir& dir, const std::vector<std::string>& arguments) {
  return testing_support::run({PERTGEN_PATH, arguments, dir.path(), {}, ""});
}

// The line pertgen prints once the name is completed, before it reads any file.
std::string echo(const std::string& name) { return " RCfilename = " + name + "\n"; }

// Printed when a YAW block of a frame-2 baseline has a non-zero attitude.
const std::string kAttitudeRefusal = lines({
    " ??? You can run with SFRAME=2 but you must set ???",
    " ??? YAW = PITCH = ROLL = 0.0 to force the run  ???",
    " ??? to be performed in body axes to use the    ???",
    " ??? stability derivative utility               ???",
});

// The names of the files in the directory, sorted.
std::vector<std::string> files_in(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration order is unspecified, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  return names;
}

// A baseline whose frame selector asks for no rewrite: its perturbed files
// are plain copies.
const std::string kPlainBaseline = lines({
    " plain baseline",
    "NROTOR",
    "2",
    "SFRAME",
    "0",
    " caption",
    "10 0 0 0 0 0",
});

// SFRAME 1 with U, V, W, p, q, r all zero: line 7 of a perturbed file
// shows the run's perturbation in the selected place.
std::string sframe1_baseline(const std::string& nrotor_values, const std::string& velocity_and_rates) {
  return lines({" SFRAME 1 baseline", "NROTOR", nrotor_values, "SFRAME", "1", " caption", velocity_and_rates});
}

// SFRAME 2: line 11 of a perturbed file is the velocity line.
std::string sframe2_baseline(const std::string& nrotor_values, const std::string& frame_values,
                             const std::string& attitude, const std::string& velocity) {
  return lines({" SFRAME 2 baseline", "NROTOR", nrotor_values, "SFRAME", "2", " caption", frame_values, "YAW", attitude,
                " caption", velocity, " caption", "0 0 0"});
}

// --- command line ---------------------------------------------------------

TEST(PertgenCommandLine, RefusalsWriteNothing) {
  // 37 characters plus .inp make 41, one more than the 40 allowed; 36 characters are accepted in
  // the next test.
  const std::string longest_without_room(37, 'n');
  const struct {
    std::vector<std::string> arguments;
    std::string out;
  } cases[] = {
      {{}, "  ??? pertgen requires at least 2 command line entries ???\n"},
      {{"1"}, "  ??? pertgen requires at least 2 command line entries ???\n"},
      {{"1", "hover", "job", "-1."}, "  ??? pertgen requires only 3 entries or 4, 5 ahd 6 ???\n"},
      {{"1", "hover", "job", "-1.", "1."}, "  ??? pertgen requires only 3 entries or 4, 5 ahd 6 ???\n"},
      {{"7", "hover"}, "  ??? pertgen entry 1 must be 1 U, 2 V, 3 W, 4 p, 5 q or 6 r ???\n"},
      {{"0", "hover"}, "  ??? pertgen entry 1 must be 1 U, 2 V, 3 W, 4 p, 5 q or 6 r ???\n"},
      {{"", "hover"}, "  ??? pertgen entry 1 must be 1 U, 2 V, 3 W, 4 p, 5 q or 6 r ???\n"},
      {{"U", "nofile"}, "  ??? pertgen entry 1 must be 1 U, 2 V, 3 W, 4 p, 5 q or 6 r ???\n"},
      {{"1", longest_without_room}, "  ??? pertgen RC file name with .inp exceeds 40 characters ???\n"},
      {{"1", std::string(45, 'n') + ".inp"}, "  ??? pertgen RC file name with .inp exceeds 40 characters ???\n"},
  };
  // Two, three, six or more entries are accepted, while four and five are refused. Entry 1 must
  // start with 1 to 6. A 49-character name already ending in .inp is refused even though nothing
  // would be appended.
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("hover.inp", kPlainBaseline);
    dir.write(longest_without_room + ".inp", kPlainBaseline);
    const Outcome outcome = pertgen(dir, c.arguments);
    EXPECT_EQ(outcome.status, 0) << c.out;
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.err, "");
    // Only the two baselines remain, since every refusal comes before a run file is opened.
    EXPECT_EQ(files_in(dir).size(), 2u) << c.out;
  }
}

TEST(PertgenCommandLine, NameIsCompletedAndEchoed) {
  const struct {
    std::string entry;
    std::string echoed;
    std::string file;
  } cases[] = {
      {"hover", "hover.inp", "hover.inp"},
      {"hover.inp", "hover.inp", "hover.inp"},
      {"x", "x.inp", "x.inp"},
      {"hover.INP", "hover.INP.inp", "hover.INP.inp"},
      {"", ".inp", ".inp"},
      {"inp", "inp.inp", "inp.inp"},
      {" hover  ", " hover.inp", "hover.inp"},
      {std::string(36, 'n'), std::string(36, 'n') + ".inp", std::string(36, 'n') + ".inp"},
  };
  // .inp is appended unless the name already ends in lower-case .inp. Trailing blanks are dropped,
  // and a leading blank stays in the echo, yet the file found is hover.inp.
  for (const auto& c : cases) {
    TempDir dir;
    dir.write(c.file, kPlainBaseline);
    // Entry 1 counts by its first character only.
    const Outcome outcome = pertgen(dir, {"45", c.entry});
    EXPECT_EQ(outcome.status, 0) << c.entry;
    EXPECT_EQ(outcome.out, echo(c.echoed));
    EXPECT_EQ(outcome.err, "");
    // Without range entries, selector 4 takes the default rate range of two runs, with the default
    // job name job.
    std::vector<std::string> expected{c.file, "job1PERTGEN.inp", "job2PERTGEN.inp"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files_in(dir), expected);
  }
}

TEST(PertgenCommandLine, MissingBaselineFailsAfterTheEcho) {
  TempDir dir;
  const Outcome outcome = pertgen(dir, {"1", "hover"});
  // Status 29 comes after the echo, from opening the baseline on unit 99, and no run file is
  // created.
  EXPECT_EQ(outcome.status, 29);
  EXPECT_EQ(outcome.out, echo("hover.inp"));
  EXPECT_EQ(outcome.err, "file not found, unit 99, file " + dir.file("hover.inp") + "\n");
  EXPECT_TRUE(files_in(dir).empty());
}

// --- runs and their files -------------------------------------------------

TEST(PertgenRuns, JobNamesPrefixTheRunFiles) {
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> files;
  } cases[] = {
      {{"4", "hover"}, {"hover.inp", "job1PERTGEN.inp", "job2PERTGEN.inp"}},
      {{"4", "hover", "myjob"}, {"hover.inp", "myjob1PERTGEN.inp", "myjob2PERTGEN.inp"}},
      {{"4", "hover", ""}, {"1PERTGEN.inp", "2PERTGEN.inp", "hover.inp"}},
      {{"4", "hover", "   "}, {"1PERTGEN.inp", "2PERTGEN.inp", "hover.inp"}},
      {{"4", "hover", "abcdefghijklmnopqrstuvwxyz"},
       {"abcdefghijklmnopqrst1PERTGEN.inp", "abcdefghijklmnopqrst2PERTGEN.inp", "hover.inp"}},
      {{"4", "hover", "j", "-1.", "1.", "1.", "ignored", "too"},
       {"hover.inp", "j1PERTGEN.inp", "j2PERTGEN.inp", "j3PERTGEN.inp"}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("hover.inp", kPlainBaseline);
    const Outcome outcome = pertgen(dir, c.arguments);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, echo("hover.inp"));
    EXPECT_EQ(files_in(dir), c.files);
    for (const std::string& name : c.files) {
      if (name != "hover.inp") {
        // With SFRAME 0 nothing is rewritten, so every run file is a copy of the baseline.
        EXPECT_EQ(dir.read(name), kPlainBaseline) << name;
      }
    }
  }
}

TEST(PertgenRuns, RunNumbersUpTo999AndOldFilesReplaced) {
  TempDir dir;
  dir.write("hover.inp", kPlainBaseline);
  // A stale run file twice the baseline's length, which must come out replaced rather than
  // appended to.
  dir.write("job1PERTGEN.inp", kPlainBaseline + kPlainBaseline);
  const Outcome outcome = pertgen(dir, {"6", "hover", "job", "1.", "999.", "1."});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, echo("hover.inp"));
  // 999 run files plus the baseline; run numbers are written without padding.
  EXPECT_EQ(files_in(dir).size(), 1000u);
  for (const char* name :
       {"job1PERTGEN.inp", "job9PERTGEN.inp", "job10PERTGEN.inp", "job100PERTGEN.inp", "job999PERTGEN.inp"}) {
    EXPECT_EQ(dir.read(name), kPlainBaseline) << name;
  }
}

TEST(PertgenRuns, RangeEntriesGiveTheRuns) {
  const struct {
    std::vector<std::string> entries;
    std::vector<std::string> u_values;  // columns 1-10 of line 7, run by run
  } cases[] = {
      {{"-1.", "1.", "0.75"}, {"   -1.0000", "   -0.2500", "    0.5000", "    1.2500"}},
      {{"-0.3", "0.3", "0.1"},
       {"   -0.3000", "   -0.2000", "   -0.1000", "   -0.0000", "    0.1000", "    0.2000", "    0.3000"}},
      {{"-1", "1", "0.5"}, {"   -0.0001"}},
      {{"1.", "-1.", "0.5"}, {}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("hover.inp", sframe1_baseline("2", "0 0 0 0 0 0"));
    const Outcome outcome = pertgen(dir, {"1", "hover", "job", c.entries[0], c.entries[1], c.entries[2]});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, echo("hover.inp"));
    EXPECT_EQ(files_in(dir).size(), c.u_values.size() + 1);
    for (std::size_t run = 1; run <= c.u_values.size(); ++run) {
      const std::string name = "job" + std::to_string(run) + "PERTGEN.inp";
      EXPECT_EQ(split_lines(dir.read(name)).at(6),
                c.u_values[run - 1] + "    0.0000    0.0000       0.0000    0.0000    0.0000")
          << name;
    }
  }
}

TEST(PertgenRuns, UnusableRangesAreRefusedBeforeTheFirstRun) {
  // Every refusal comes before any run file is created.
  const std::string no_step = "  ??? pertgen needs finite range values and a positive step ???\n";
  const std::string too_many = "  ??? pertgen range gives more than 999 runs ???\n";
  const struct {
    std::vector<std::string> entries;
    int status;
    std::string message;
    std::string err;
  } cases[] = {
      {{"-1.", "1.", "0"}, 0, no_step, ""},
      {{"-1.", "1.", "-0.5"}, 0, no_step, ""},
      {{"-1.", "1.", "Inf"}, 0, no_step, ""},
      {{"NaN", "1.", "0.5"}, 0, no_step, ""},
      {{"-1.", "-Infinity", "0.5"}, 0, no_step, ""},
      {{"1.", "1000.", "1."}, 0, too_many, ""},
      {{"0.", "100000.", "0.0001"}, 0, too_many, ""},
      {{"-1.", "one", "0.5"}, 64, "", "input conversion error, internal read of text variable CFILE\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("hover.inp", kPlainBaseline);
    const Outcome outcome = pertgen(dir, {"1", "hover", "job", c.entries[0], c.entries[1], c.entries[2]});
    EXPECT_EQ(outcome.status, c.status) << c.entries[2];
    EXPECT_EQ(outcome.out, echo("hover.inp") + c.message);
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(files_in(dir), std::vector<std::string>{"hover.inp"});
  }
}

TEST(PertgenRuns, CopyPassTrimsAndCutsEveryLine) {
  TempDir dir;
  // 150 characters, which must be cut to the first 120, ending at the b.
  const std::string long_line = std::string(119, 'a') + "b" + std::string(30, 'c');
  // Cutting at 120 leaves ten trailing blanks, which are then trimmed, so the z in column 126 is
  // lost.
  const std::string blanks_past_120 = std::string(115, 'd') + std::string(10, ' ') + "z";
  dir.write("case.inp", "title\r\nNROTOR\r\n2\r\nSFRAME\r\n0\r\n caption\r\n0 0 0\r\nYAW\r\n1 2 3\r\n" + long_line +
                            "\n" + blanks_past_120 + "\ntrailing   \ntab\t\n     \n\nlast");
  const Outcome outcome = pertgen(dir, {"2", "case.inp"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, echo("case.inp"));
  const std::string expected =
      lines({"title", "NROTOR", "2", "SFRAME", "0", " caption", "0 0 0", "YAW", "1 2 3", std::string(119, 'a') + "b",
             std::string(115, 'd'), "trailing", "tab\t", "", "", "last"});
  EXPECT_EQ(dir.read("job1PERTGEN.inp"), expected);
  EXPECT_EQ(dir.read("job2PERTGEN.inp"), expected);
}

// --- first pass -----------------------------------------------------------

TEST(PertgenFirstPass, UnitsFlagAndWindSetTheVelocityDefault) {
  const struct {
    std::string nrotor_values;
    std::string frame_values;  // line 4 of the SFRAME block
    std::string velocity;      // VAC
    std::string first_run;     // the velocity lines of the two runs
    std::string second_run;
  } cases[] = {
      {"2 1", "0 0 0", "0 0 0", "   -0.3048    0.0000    0.0000", "    0.3048    0.0000    0.0000"},
      {"2", "0 0 0", "0 0 0", "   -1.0000    0.0000    0.0000", "    1.0000    0.0000    0.0000"},
      {"2 2", "0 0 0", "0 0 0", "   -1.0000    0.0000    0.0000", "    1.0000    0.0000    0.0000"},
      {"2 -1", "0 0 0", "0 0 0", "   -1.0000    0.0000    0.0000", "    1.0000    0.0000    0.0000"},
      {"2*1", "0 0 0", "0 0 0", "   -0.3048    0.0000    0.0000", "    0.3048    0.0000    0.0000"},
      {"", "0 0 0", "0 0 0", "   -1.0000    0.0000    0.0000", "    1.0000    0.0000    0.0000"},
      {"2 /", "0 0 0", "0 0 0", "   -1.0000    0.0000    0.0000", "    1.0000    0.0000    0.0000"},
      {"2,,1", "0 0 0", "0 0 0", "   -1.0000    0.0000    0.0000", "    1.0000    0.0000    0.0000"},
      {"2\t1", "0 0 0", "0 0 0", "   -1.0000    0.0000    0.0000", "    1.0000    0.0000    0.0000"},
      // Counted over 120 columns only ...
      {spaced("2", 130, "1"), "0 0 0", "0 0 0", "   -1.0000    0.0000    0.0000",
       "    1.0000    0.0000    0.0000"},
      // ... but read again whole: the second value is 15.
      {spaced("2", 118, "15"), "0 0 0", "0 0 0", "   -1.0000    0.0000    0.0000",
       "    1.0000    0.0000    0.0000"},
      // |WIND| = 50
      {"2 1", "30 40 0", "0 0 0", "   -4.3650    0.0000    0.0000", "    4.3650    0.0000    0.0000"},
      // WIND = (-100, 0, -5)
      {"2 1", "0 0 0", "100 0 5", "   91.2591    0.0000    5.0000", "  108.7409    0.0000    5.0000"},
      // WIND(3) from the line after: |WIND| = 50 again
      {"2 1", "30 40\n0", "0 0 0", "   -4.3650    0.0000    0.0000", "    4.3650    0.0000    0.0000"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("hover.inp", sframe2_baseline(c.nrotor_values, c.frame_values, "0 0 0", c.velocity));
    const Outcome outcome = pertgen(dir, {"1", "hover"});
    // The velocity line is index 10, or 11 when the frame values take two lines.
    const std::size_t velocity_line = c.frame_values.find('\n') == std::string::npos ? 10 : 11;
    EXPECT_EQ(outcome.status, 0) << c.nrotor_values;
    EXPECT_EQ(outcome.out, echo("hover.inp"));
    EXPECT_EQ(split_lines(dir.read("job1PERTGEN.inp")).at(velocity_line), c.first_run) << c.nrotor_values;
    EXPECT_EQ(split_lines(dir.read("job2PERTGEN.inp")).at(velocity_line), c.second_run) << c.nrotor_values;
  }
}

TEST(PertgenFirstPass, NonZeroAttitudeIsRefused) {
  TempDir dir;
  // An attitude of 0 0 0.1 is refused in the first pass, before any run file exists.
  dir.write("hover.inp", sframe2_baseline("2 1", "0 0 0", "0 0 0.1", "40 0 2"));
  const Outcome outcome = pertgen(dir, {"3", "hover", "job", "-1.", "1.", "1."});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, echo("hover.inp") + kAttitudeRefusal);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(files_in(dir), std::vector<std::string>{"hover.inp"});

  // −0 reads as zero, so this baseline passes and gives the two runs.
  dir.write("hover.inp", sframe2_baseline("2 1", "0 0 0", "-0 0 0", "40 0 2"));
  EXPECT_EQ(pertgen(dir, {"3", "hover"}).out, echo("hover.inp"));
  EXPECT_EQ(files_in(dir).size(), 3u);
}

TEST(PertgenFirstPass, FailuresOfTheFileLayer) {
  const struct {
    std::string name;
    std::string content;
    int status;
    std::string err;  // after the file's path; empty for a text variable
  } cases[] = {
      {"empty file", "", 24, "end-of-file during read, unit 99, file "},
      {"NROTOR on line 1 only", lines({"NROTOR", "2 1", "SFRAME", "0", " caption", "0 0 0"}), 24,
       "end-of-file during read, unit 99, file "},
      {"lower case keyword", lines({" title", "nrotor", "2", "SFRAME", "0", " caption", "0 0 0"}), 24,
       "end-of-file during read, unit 99, file "},
      {"no SFRAME after NROTOR", lines({" title", "SFRAME", "NROTOR", "2", " SFRAME", "0"}), 24,
       "end-of-file during read, unit 99, file "},
      {"YAW only before the SFRAME block",
       lines({" title", "NROTOR", "2", "YAW", "0 0 0", " c", "1 2 3", "SFRAME", "2", " caption", "0 0 0"}), 24,
       "end-of-file during read, unit 99, file "},
      {"value list past the last line", lines({" title", "NROTOR", "2", "SFRAME", "0", " caption", "1 2"}), 24,
       "end-of-file during read, unit 99, file "},
      {"word on the NROTOR value line", lines({" title", "NROTOR", "2 rotors", "SFRAME", "0", " caption", "0 0 0"}), 59,
       "list-directed I/O syntax error, unit 99, file "},
      {"repeat count not a whole number", lines({" title", "NROTOR", "2.5*1", "SFRAME", "0", " caption", "0 0 0"}), 64,
       "input conversion error, internal read of text variable CVAL"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("hover.inp", c.content);
    const Outcome outcome = pertgen(dir, {"1", "hover"});
    // Messages from internal reads have no path; all others end with the baseline's path.
    const bool names_file = c.err.ends_with("file ");
    EXPECT_EQ(outcome.status, c.status) << c.name;
    EXPECT_EQ(outcome.out, echo("hover.inp")) << c.name;
    EXPECT_EQ(outcome.err, c.err + (names_file ? dir.file("hover.inp") : "") + "\n") << c.name;
    EXPECT_EQ(files_in(dir), std::vector<std::string>{"hover.inp"}) << c.name;
  }
}

// --- rewritten value lines --------------------------------------------------

TEST(PertgenRewrite, EverySframeBlockWithFrame1) {
  TempDir dir;
  const auto baseline = [](const std::string& first_block, const std::string& second_block) {
    // NROTOR "2 1" selects the ±0.3048-based step widened by the velocity; U = 60 gives 54.7620
    // and 65.2380, i.e. ∓5.2380. The same change is added to U of the second SFRAME block, 1 →
    // −4.2380 and 6.2380. The YAW block stays as written under frame 1.
    return lines({" SFRAME 1 baseline", "NROTOR", "2 1", "SFRAME", "1", "SFRAME caption: U V W P Q R", first_block,
                  "YAW", "0 0 5", " caption", "0 0 0", "SFRAME", "1", " second block", second_block, " end"});
  };
  // The second block's six values span two lines and are written back as one, dropping the "7
  // comment".
  dir.write("hover.inp", baseline("60 0 0 0 0 0", "1 2 3\n4 5 6 7 comment"));
  const Outcome outcome = pertgen(dir, {"1", "hover"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, echo("hover.inp"));
  EXPECT_EQ(dir.read("job1PERTGEN.inp"), baseline("   54.7620    0.0000    0.0000       0.0000    0.0000    0.0000",
                                                  "   -4.2380    2.0000    3.0000       4.0000    5.0000    6.0000"));
  EXPECT_EQ(dir.read("job2PERTGEN.inp"), baseline("   65.2380    0.0000    0.0000       0.0000    0.0000    0.0000",
                                                  "    6.2380    2.0000    3.0000       4.0000    5.0000    6.0000"));
}

TEST(PertgenRewrite, ValueLineForms) {
  const struct {
    std::string selector;
    std::string values;
    std::string written;
  } cases[] = {
      {"6", "1,,3,4,2*", "    1.0000    0.0000    3.0000       4.0000    0.0000    1.0000"},
      {"2", "1 2 /", "    1.0000    3.0000    0.0000       0.0000    0.0000    0.0000"},
      {"1", "99999 -9999 0 1.23456 -0.00004 -0.0", "**********-9999.0000    0.0000       1.2346   -0.0000    0.0000"},
      {"3", "6*0.5 7 comment", "    0.5000    0.5000    1.5000       0.5000    0.5000    0.5000"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("hover.inp", sframe1_baseline("2", c.values));
    const Outcome outcome = pertgen(dir, {c.selector, "hover", "job", "1.", "1.", "1."});
    EXPECT_EQ(outcome.status, 0) << c.values;
    EXPECT_EQ(dir.read("job1PERTGEN.inp"), sframe1_baseline("2", c.written));
  }
}

// The worked example with a second YAW block; the captions inside the
// blocks start with the keyword but are never tested.
std::string yaw_blocks(const std::vector<std::string>& values) {
  return lines({" SFRAME 2 baseline",
                "NROTOR",
                "2 1",
                "SFRAME",
                "2",
                " caption",
                "0 0 0",
                "YAW",
                values[0],
                "YAW caption: U V W",
                values[1],
                "YAW caption: P Q R",
                values[2],
                " later block",
                "YAWRATE",
                values[3],
                " caption",
                values[4],
                " caption",
                values[5]});
}

TEST(PertgenRewrite, EveryYawBlockWithFrame2) {
  TempDir dir;
  // The keyword matches YAWRATE too, so the later block is rewritten like the first; its attitude
  // −0.0 comes out as zeros.
  dir.write("hover.inp", yaw_blocks({"0 0 0", "40 0 2", "0 0 0", "-0.0 0 0", "10 20 30", "1 2 3"}));
  const std::string zero = "    0.0000    0.0000    0.0000";
  const std::string rates = "    1.0000    2.0000    3.0000";

  Outcome outcome = pertgen(dir, {"3", "hover"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, echo("hover.inp"));
  // Selector 3 adds ∓3.4964 to W: 2 → −1.4964 and 5.4964, and 30 in the later block → 26.5036 and
  // 33.4964. These are the velocity_range values for a velocity of (40, 0, 2) in
  // pertgen_range_test.
  EXPECT_EQ(dir.read("job1PERTGEN.inp"),
            yaw_blocks({zero, "   40.0000    0.0000   -1.4964", zero, zero, "   10.0000   20.0000   26.5036", rates}));
  EXPECT_EQ(dir.read("job2PERTGEN.inp"),
            yaw_blocks({zero, "   40.0000    0.0000    5.4964", zero, zero, "   10.0000   20.0000   33.4964", rates}));

  // Selector 5 takes the default rate range ±0.1, added to q: 0 → ∓0.1 and 2 → 1.9 and 2.1.
  outcome = pertgen(dir, {"5", "hover.inp", "myjob"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, echo("hover.inp"));
  const std::string velocity = "   40.0000    0.0000    2.0000";
  const std::string later_velocity = "   10.0000   20.0000   30.0000";
  EXPECT_EQ(dir.read("myjob1PERTGEN.inp"), yaw_blocks({zero, velocity, "    0.0000   -0.1000    0.0000", zero,
                                                       later_velocity, "    1.0000    1.9000    3.0000"}));
  EXPECT_EQ(dir.read("myjob2PERTGEN.inp"), yaw_blocks({zero, velocity, "    0.0000    0.1000    0.0000", zero,
                                                       later_velocity, "    1.0000    2.1000    3.0000"}));
}

TEST(PertgenRewrite, NonZeroAttitudeInAnEarlierYawBlockStopsTheFirstRun) {
  TempDir dir;
  dir.write("hover.inp",
            lines({" early YAW block", "NROTOR", "2", "YAW", "1 0 0", " caption", "0 0 0", " caption", "0 0 0",
                   "SFRAME", "2", " caption", "0 0 0", "YAW", "0 0 0", " caption", "40 0 0", " caption", "0 0 0"}));
  // The first pass looks for YAW only after SFRAME, so the early block passes it. The copy pass
  // meets that block while writing job1, refuses, and stops after the YAW line, before job2 is
  // opened.
  const Outcome outcome = pertgen(dir, {"1", "hover"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, echo("hover.inp") + kAttitudeRefusal);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(dir.read("job1PERTGEN.inp"), lines({" early YAW block", "NROTOR", "2", "YAW"}));
  EXPECT_FALSE(dir.exists("job2PERTGEN.inp"));
}

// The refusal ends the program normally, and the normal stop still puts the
// lines of the open run file out: a file that takes none fails the run.
TEST(PertgenRewrite, RefusalWithAnUnwritableRunFileReportsTheWrite) {
  TempDir dir;
  dir.write("hover.inp",
            lines({" early YAW block", "NROTOR", "2", "YAW", "1 0 0", " caption", "0 0 0", " caption", "0 0 0",
                   "SFRAME", "2", " caption", "0 0 0", "YAW", "0 0 0", " caption", "40 0 0", " caption", "0 0 0"}));
  // On Linux, /dev/full accepts the open, but every write to it fails with ENOSPC.
  std::filesystem::create_symlink("/dev/full", dir.file("job1PERTGEN.inp"));
  const Outcome outcome = pertgen(dir, {"1", "hover"});
  EXPECT_EQ(outcome.status, 32);
  EXPECT_EQ(outcome.out, echo("hover.inp") + kAttitudeRefusal);
  EXPECT_EQ(outcome.err,
            "cannot write file (No space left on device), unit 98, file " + dir.file("job1PERTGEN.inp") + "\n");
}

TEST(PertgenRewrite, FailureInsideABlockKeepsTheLinesWritten) {
  TempDir dir;
  const std::string cut_short =
      lines({" cut short", "NROTOR", "2", "SFRAME", "2", " caption", "0 0 0", "YAW", "0 0 0", " caption", "40 0 0"});
  dir.write("hover.inp", cut_short);
  // The baseline ends after the velocity line, so reading the rate line for selector 4 hits
  // end-of-file.
  const Outcome outcome = pertgen(dir, {"4", "hover"});
  EXPECT_EQ(outcome.status, 24);
  EXPECT_EQ(outcome.out, echo("hover.inp"));
  EXPECT_EQ(outcome.err, "end-of-file during read, unit 99, file " + dir.file("hover.inp") + "\n");
  // The lines written before the failure stay in job1, rewritten as far as the velocity line.
  EXPECT_EQ(dir.read("job1PERTGEN.inp"),
            lines({" cut short", "NROTOR", "2", "SFRAME", "2", " caption", "0 0 0", "YAW",
                   "    0.0000    0.0000    0.0000", " caption", "   40.0000    0.0000    0.0000"}));
  EXPECT_FALSE(dir.exists("job2PERTGEN.inp"));
}

TEST(PertgenRuns, RunFileThatCannotBeCreatedFails) {
  TempDir dir;
  dir.write("hover.inp", kPlainBaseline);
  // The job name points into a directory that does not exist, so opening the first run file on
  // unit 98 fails.
  const Outcome outcome = pertgen(dir, {"4", "hover", "missing/job"});
  EXPECT_NE(outcome.status, 0);
  EXPECT_EQ(outcome.out, echo("hover.inp"));
  EXPECT_NE(outcome.err.find("unit 98, file " + dir.file("missing/job1PERTGEN.inp")), std::string::npos) << outcome.err;
}

}  // namespace

// Every program on input that is damaged, cut short or in the wrong place:
// each run ends with status 0 after the program's own message, or with the
// file layer's one-line report naming the unit and the file and its own
// status; never by a signal.  Files that earlier runs completed, and the
// results table a collection appends to, lose nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bad_input_fixtures.hpp"
#include "program_runner.hpp"

namespace {

using namespace bad_input_fixtures;
using testing_support::lines;
using testing_support::Outcome;
using testing_support::TempDir;
using Env = std::map<std::string, std::optional<std::string>>;

// The programs' failure reports begin with these texts, and expect_end compares them literally.
const std::string kEndOfFile = "end-of-file during read";
const std::string kNotFound = "file not found";
const std::string kListSyntax = "list-directed I/O syntax error";
const std::string kConversion = "input conversion error";
const std::string kOpenDirectory = "cannot open file (Is a directory)";
const std::string kOpenMissingDirectory = "cannot open file (No such file or directory)";
const std::string kReadDirectory = "cannot read file (Is a directory)";

// How a run must end: status 0 and nothing on standard error, or the
// failure report naming `unit` and the file `file` of the run's directory.
struct End {
  // 0 means a clean end. words, unit and file are checked only when status is nonzero.
  int status = 0;
  std::string words;
  int unit = 0;
  std::string file;
};

// A clean end: status 0 and nothing on standard error.
const End kClean{};

End failure(int status, const std::string& words, int unit, const std::string& file) {
  return {status, words, unit, file};
}

// The signal check uses ASSERT, so a run killed by a signal stops the check before its streams are
// compared. Example: failure(24, kEndOfFile, 99, "hover.inp") expects standard error to be
// "end-of-file during read, unit 99, file " followed by dir.file("hover.inp") and one line feed.
void expect_end(const Outcome& outcome, const End& end, const TempDir& dir) {
  ASSERT_EQ(outcome.signal, 0);
  EXPECT_EQ(outcome.status, end.status);
  if (end.status == 0) {
    EXPECT_EQ(outcome.err, "");
  } else {
    EXPECT_EQ(outcome.err, end.words + ", unit " + std::to_string(end.unit) + ", file " + dir.file(end.file) + "\n");
  }
}

// Counts line feeds, so a last line without a line feed is not counted.
std::size_t line_count(const std::string& text) {
  std::size_t count = 0;
  for (char c : text) count += c == '\n';
  return count;
}

// Puts a carriage return before every line feed: "a\nb\n" becomes "a\r\nb\r\n".
std::string with_crlf(const std::string& text) {
  std::string result;
  for (char c : text) {
    if (c == '\n') result.push_back('\r');
    result.push_back(c);
  }
  return result;
}

// The lines of a text after its first `count`.
std::string after_lines(const std::string& text, std::size_t count) {
  // The size of the first `count` lines is exactly where the rest begins.
  return text.substr(first_lines(text, count).size());
}

// Line `k` (from 1) of a text, without its line feed.
std::string line_of(const std::string& text, std::size_t k) {
  // Example: for k = 2 it drops one line, keeps the next, then removes that line's last character,
  // its line feed.
  const std::string line = first_lines(after_lines(text, k - 1), 1);
  return line.substr(0, line.size() - 1);
}

// create_directories also creates missing parents, so a name such as "a/b" works.
void make_directory(const TempDir& dir, const std::string& name) { std::filesystem::create_directories(dir.file(name)); }

// The expected end of each prefix of a fixture, as runs of equal ends:
// `count` prefixes in a row end as `end`.
struct Stretch {
  std::size_t count;
  End end;
};

// Example: {{17, A}, {4, B}} gives 21 ends: A for prefixes 0 to 16 and B for 17 to 20.
std::vector<End> expand(const std::vector<Stretch>& stretches) {
  std::vector<End> ends;
  for (const Stretch& stretch : stretches) ends.insert(ends.end(), stretch.count, stretch.end);
  return ends;
}

// 1 << 20 = 1048576 characters, followed by one line feed.
const std::string kMegabyteLine = std::string(1 << 20, 'x') + "\n";
// The explicit length 15 keeps the embedded NUL bytes, which would otherwise end the literal.
// Forty more NUL bytes follow.
const std::string kBinary = std::string("\x7f" "ELF\x02\x01\x01\0\0\0\xff\xfe\r\x01\x80", 15) + std::string(40, '\0');

// ---- pertgen ---------------------------------------------------------------

Outcome pertgen(const TempDir& dir, const std::vector<std::string>& arguments, const Env& env = {}) {
  // Runs the pertgen binary in the test's directory with `env` added to its environment.
  return testing_support::run({PERTGEN_PATH, arguments, dir.path(), env, ""});
}

// Baseline failures always report unit 99 and the file hover.inp.
End baseline_failure(int status, const std::string& words) { return failure(status, words, 99, "hover.inp"); }

TEST(BadInputPertgen, DamagedBaselines) {
  // Strings holding a NUL carry an explicit length. In "t\nNROTOR\n2\0 1\n" that length is 14,
  // with the NUL as the 11th byte; without the length the string would stop at the NUL.
  const struct {
    const char* name;
    std::string baseline;
    End end;
  } cases[] = {
      {"empty", "", baseline_failure(24, kEndOfFile)},
      {"binary", kBinary, baseline_failure(24, kEndOfFile)},
      {"NUL in the NROTOR values", std::string("t\nNROTOR\n2\0 1\n", 14), baseline_failure(59, kListSyntax)},
      {"NUL in the wind", std::string("t\nNROTOR\n2 1\nSFRAME\n1\nc\n60 \0 2\n", 31),
       baseline_failure(59, kListSyntax)},
      {"exponent letters without digits in the wind", "t\nNROTOR\n2 1\nSFRAME\n1\nc\n60e 0 0 0 0 1.0e+\n",
       baseline_failure(59, kListSyntax)},
      {"megabyte line 1", kMegabyteLine + after_lines(kBaseline, 1), kClean},
      {"megabyte tail after the velocity",
       first_lines(kBaseline, 14) + "40 0 2 " + kMegabyteLine + after_lines(kBaseline, 15), kClean},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("hover.inp", c.baseline);
    // With arguments "3" and "hover", pertgen reads hover.inp from the run's directory.
    expect_end(pertgen(dir, {"3", "hover"}), c.end, dir);
  }
}

TEST(BadInputPertgen, LongLinesAreCutAt120Columns) {
  TempDir dir;
  dir.write("hover.inp", kMegabyteLine + after_lines(kBaseline, 1));
  expect_end(pertgen(dir, {"3", "hover"}), kClean, dir);
  EXPECT_EQ(line_of(dir.read("job1PERTGEN.inp"), 1), std::string(120, 'x'));
}

TEST(BadInputPertgen, CrlfBaselineGivesTheSameFiles) {
  TempDir lf, crlf;
  lf.write("hover.inp", kBaseline);
  crlf.write("hover.inp", with_crlf(kBaseline));
  const Outcome plain = pertgen(lf, {"3", "hover"});
  const Outcome carriage = pertgen(crlf, {"3", "hover"});
  expect_end(carriage, kClean, crlf);
  EXPECT_EQ(carriage.out, plain.out);
  // files_of maps every file name to its content. Dropping the input baselines compares only what
  // pertgen wrote.
  auto lf_files = files_of(lf), crlf_files = files_of(crlf);
  lf_files.erase("hover.inp");
  crlf_files.erase("hover.inp");
  EXPECT_EQ(crlf_files, lf_files);
  // With argument 3, pertgen writes exactly two files besides the baseline.
  EXPECT_EQ(crlf_files.size(), 2u);
}

TEST(BadInputPertgen, FilesInTheWrongPlace) {
  const struct {
    const char* name;
    std::string directory;  // made before the run
    std::vector<std::string> arguments;
    Env env;
    End end;
  } cases[] = {
      {"baseline is a directory", "hover.inp", {"3", "hover"}, {}, baseline_failure(31, kReadDirectory)},
      {"FORT99 names a directory", "somewhere", {"3", "hover"}, {{"FORT99", "somewhere"}}, kClean},
      {"baseline in a missing directory", "", {"3", "missing/hover"}, {},
       failure(29, kNotFound, 99, "missing/hover.inp")},
      {"perturbed files in a missing directory", "", {"3", "hover", "missing/job"}, {},
       failure(30, kOpenMissingDirectory, 98, "missing/job1PERTGEN.inp")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (!c.directory.empty()) make_directory(dir, c.directory);
    // Writes the baseline unless the case already put a directory under that name.
    if (!dir.exists("hover.inp")) dir.write("hover.inp", kBaseline);
    const Outcome outcome = pertgen(dir, c.arguments, c.env);
    expect_end(outcome, c.end, dir);
    // Standard output holds only the RCfilename line, even for the failing cases. For
    // "missing/hover" it reads " RCfilename = missing/hover.inp".
    EXPECT_EQ(outcome.out, " RCfilename = " + c.arguments[1] + ".inp\n");
  }
}

TEST(BadInputPertgen, RunsBeforeAFailureAreWhole) {
  TempDir clean, failing;
  clean.write("hover.inp", kBaseline);
  failing.write("hover.inp", kBaseline);
  // Making job2PERTGEN.inp a directory makes run 2 fail after run 1's file has been written.
  make_directory(failing, "job2PERTGEN.inp");
  expect_end(pertgen(clean, {"3", "hover"}), kClean, clean);
  expect_end(pertgen(failing, {"3", "hover"}), failure(30, kOpenDirectory, 98, "job2PERTGEN.inp"), failing);
  // Run 1's file must match the clean run byte for byte, so nothing is cut short before the
  // failure.
  EXPECT_EQ(failing.read("job1PERTGEN.inp"), clean.read("job1PERTGEN.inp"));
}

// A perturbed file that would be the baseline itself, by its name or through
// a link, is refused before the baseline is touched.
TEST(BadInputPertgen, BaselineIsNeverReplaced) {
  // Both cases end with the same refusal on unit 98, naming job1PERTGEN.inp.
  const End refused = failure(30, "cannot replace the file read on unit 99", 98, "job1PERTGEN.inp");
  {
    TempDir dir;
    // The baseline itself is named job1PERTGEN.inp, so the first perturbed file would overwrite
    // it. Afterwards the directory must hold only that file, unchanged.
    dir.write("job1PERTGEN.inp", kBaseline);
    expect_end(pertgen(dir, {"3", "job1PERTGEN"}), refused, dir);
    EXPECT_EQ(files_of(dir), (std::map<std::string, std::string>{{"job1PERTGEN.inp", kBaseline}}));
  }
  {
    TempDir dir;
    dir.write("hover.inp", kBaseline);
    // Here job1PERTGEN.inp is a link to the baseline, so writing it would change hover.inp.
    std::filesystem::create_symlink("hover.inp", dir.file("job1PERTGEN.inp"));
    expect_end(pertgen(dir, {"3", "hover"}), refused, dir);
    EXPECT_EQ(dir.read("hover.inp"), kBaseline);
  }
}

// The first pass fails on prefixes 0 to 14, the copy pass of run 1 on 15 and
// 16, where the body rates are missing.
TEST(BadInputPertgen, EveryPrefixOfTheBaseline) {
  // 17 failing prefixes (0 to 16) plus 4 clean ones (17 to 20) means kBaseline has 20 lines, which
  // the next assertion confirms.
  const std::vector<End> ends = expand({{17, baseline_failure(24, kEndOfFile)}, {4, kClean}});
  ASSERT_EQ(ends.size(), line_count(kBaseline) + 1);
  for (std::size_t k = 0; k < ends.size(); ++k) {
    SCOPED_TRACE("prefix of " + std::to_string(k) + " lines");
    TempDir dir;
    dir.write("hover.inp", first_lines(kBaseline, k));
    expect_end(pertgen(dir, {"3", "hover"}), ends[k], dir);
  }
}

// ---- pertcollect -----------------------------------------------------------

const std::string kEarlierTable = "an earlier run block\n   with its rows\n";

// Writes `content` unless `name` is taken (by a directory that a test made)
// or lies in a missing directory.
void write_where_possible(const TempDir& dir, const std::string& name, const std::string& content) {
  // Skips the write when the name already exists or its parent directory is missing. That lets
  // tests make these names into directories or place them under a missing directory.
  const std::filesystem::path path = dir.file(name);
  if (!std::filesystem::exists(path) && std::filesystem::exists(path.parent_path())) dir.write(name, content);
}

// Collects `analysis` into a results table that holds the earlier table.
Outcome collect(const TempDir& dir, const std::string& analysis, const std::string& table = "results",
                const std::string& analysis_name = "analysis.out") {
  write_where_possible(dir, analysis_name, analysis);
  write_where_possible(dir, table, kEarlierTable);
  // FORT99 names the analysis output; the table name is pertcollect's second argument.
  return testing_support::run({PERTCOLLECT_PATH, {"job", table}, dir.path(), {{"FORT99", analysis_name}}, ""});
}

// The run block that collecting `analysis` appends to an empty table.
std::string run_block_of(const std::string& analysis) {
  TempDir dir;
  dir.write("analysis.out", analysis);
  // The status is ignored. "fresh" does not exist beforehand, so afterwards it holds only the
  // block this analysis produces.
  testing_support::run({PERTCOLLECT_PATH, {"job", "fresh"}, dir.path(), {{"FORT99", "analysis.out"}}, ""});
  return dir.read("fresh");
}

End analysis_failure(int status, const std::string& words) { return failure(status, words, 99, "analysis.out"); }

// On success the table must be the earlier table plus exactly the block this analysis produces
// alone. On failure the earlier table must be untouched, with no partial block appended.
void expect_table(const TempDir& dir, const Outcome& outcome, const std::string& analysis) {
  const std::string table = dir.read("results");
  if (outcome.status == 0) {
    EXPECT_EQ(table, kEarlierTable + run_block_of(analysis));
  } else {
    EXPECT_EQ(table, kEarlierTable);
  }
}

TEST(BadInputPertcollect, DamagedAnalysisOutputs) {
  std::string nul_in_load = kAnalysisOutput;
  // Replaces the first character of the first "16.000" in the analysis output with a NUL byte.
  nul_in_load[nul_in_load.find("16.000")] = '\0';
  const std::string full_block = run_block_of(kAnalysisOutput);
  ASSERT_EQ(line_count(full_block), 5u);  // header, two rotors, fuselage, All
  const std::string empty_block = run_block_of("");
  ASSERT_EQ(line_count(empty_block), 2u);  // header, All
  const struct {
    const char* name;
    std::string analysis;
    End end;
    std::string block;  // appended to the table
  } cases[] = {
      {"empty", "", kClean, empty_block},
      {"binary", kBinary, kClean, empty_block},
      {"NUL in a load", nul_in_load, analysis_failure(64, kConversion), ""},
      {"megabyte line before the loads",
       first_lines(kAnalysisOutput, 10) + kMegabyteLine + after_lines(kAnalysisOutput, 10), kClean, full_block},
      {"CRLF line ends", with_crlf(kAnalysisOutput), kClean, full_block},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const Outcome outcome = collect(dir, c.analysis);
    expect_end(outcome, c.end, dir);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(dir.read("results"), kEarlierTable + c.block);
  }
}

TEST(BadInputPertcollect, FilesInTheWrongPlace) {
  const struct {
    const char* name;
    std::string directory;  // made before the run
    std::string table;
    std::string analysis_name;
    End end;
  } cases[] = {
      {"FORT99 names a directory", "analysis.out", "results", "analysis.out",
       analysis_failure(30, kOpenDirectory)},
      {"FORT99 in a missing directory", "", "results", "missing/analysis.out",
       failure(30, kOpenMissingDirectory, 99, "missing/analysis.out")},
      {"results table is a directory", "results", "results", "analysis.out",
       failure(30, kOpenDirectory, 98, "results")},
      {"results table in a missing directory", "", "missing/results", "analysis.out",
       failure(30, kOpenMissingDirectory, 98, "missing/results")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (!c.directory.empty()) make_directory(dir, c.directory);
    expect_end(collect(dir, kAnalysisOutput, c.table, c.analysis_name), c.end, dir);
    // Checked only when the results table is a regular file. In the other cases there is no table
    // to compare.
    if (std::filesystem::is_regular_file(dir.file("results"))) {
      EXPECT_EQ(dir.read("results"), kEarlierTable);
    }
  }
}

// The frame-1 block fails on prefixes 2 to 9, the load block on 11 to 38.
TEST(BadInputPertcollect, EveryPrefixOfTheAnalysisOutputKeepsTheTable) {
  const End cut = analysis_failure(24, kEndOfFile);
  // 2 + 8 + 1 + 28 + 1 = 40 ends, so kAnalysisOutput has 39 lines. Prefixes 0, 1, 10 and 39 end
  // cleanly.
  const std::vector<End> ends = expand({{2, kClean}, {8, cut}, {1, kClean}, {28, cut}, {1, kClean}});
  ASSERT_EQ(ends.size(), line_count(kAnalysisOutput) + 1);
  for (std::size_t k = 0; k < ends.size(); ++k) {
    SCOPED_TRACE("prefix of " + std::to_string(k) + " lines");
    TempDir dir;
    const std::string analysis = first_lines(kAnalysisOutput, k);
    const Outcome outcome = collect(dir, analysis);
    expect_end(outcome, ends[k], dir);
    expect_table(dir, outcome, analysis);
  }
}

// ---- pertderiv -------------------------------------------------------------

const std::string kWrongType = lines({"  ", "  ??? Wrong type of input file ???", "  "});

// Only unit 99 is named; pertderiv takes no arguments.
Outcome pertderiv(const TempDir& dir, const std::string& table_name = "table") {
  return testing_support::run({PERTDERIV_PATH, {}, dir.path(), {{"FORT99", table_name}}, ""});
}

End table_failure(int status, const std::string& words) { return failure(status, words, 99, "table"); }

TEST(BadInputPertderiv, DamagedResultsTables) {
  TempDir reference;
  reference.write("table", kResultsTable);
  // Derivatives from the intact table. The megabyte-line and CRLF cases must reproduce them
  // exactly.
  const std::string derivatives = pertderiv(reference).out;
  ASSERT_NE(derivatives.find(" Change with pitch rate"), std::string::npos);
  std::string nul_in_row = kResultsTable;
  // Replaces the first character of the first "100.00" in the table with a NUL byte.
  nul_in_row[nul_in_row.find("100.00")] = '\0';
  const struct {
    const char* name;
    std::string table;
    End end;
    std::string out;
  } cases[] = {
      {"empty", "", kClean, kWrongType},
      {"binary", kBinary, kClean, kWrongType},
      {"NUL in a row", nul_in_row, table_failure(59, kListSyntax), ""},
      {"megabyte line 1", kMegabyteLine + after_lines(kResultsTable, 1), kClean, derivatives},
      {"megabyte tail of a row", first_lines(kResultsTable, 1) + line_of(kResultsTable, 2) + "   " + kMegabyteLine +
                                     after_lines(kResultsTable, 2),
       kClean, derivatives},
      {"CRLF line ends", with_crlf(kResultsTable), kClean, derivatives},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("table", c.table);
    const Outcome outcome = pertderiv(dir);
    expect_end(outcome, c.end, dir);
    EXPECT_EQ(outcome.out, c.out);
  }
}

TEST(BadInputPertderiv, ResultsTableInTheWrongPlace) {
  TempDir dir;
  make_directory(dir, "table");
  expect_end(pertderiv(dir), table_failure(31, kReadDirectory), dir);
  expect_end(pertderiv(dir, "missing/table"), failure(29, kNotFound, 99, "missing/table"), dir);
}

// Without a second header line the table is of the wrong type (prefixes 0
// to 4); the second run block is cut on prefixes 5 to 7.
TEST(BadInputPertderiv, EveryPrefixOfTheResultsTable) {
  // 5 + 3 + 1 = 9 ends, so kResultsTable has 8 lines. Only the whole table, prefix 8, ends cleanly
  // after prefix 4.
  const std::vector<End> ends = expand({{5, kClean}, {3, table_failure(24, kEndOfFile)}, {1, kClean}});
  ASSERT_EQ(ends.size(), line_count(kResultsTable) + 1);
  for (std::size_t k = 0; k < ends.size(); ++k) {
    SCOPED_TRACE("prefix of " + std::to_string(k) + " lines");
    TempDir dir;
    dir.write("table", first_lines(kResultsTable, k));
    const Outcome outcome = pertderiv(dir);
    expect_end(outcome, ends[k], dir);
    // Prefixes 0 to 4 must print the wrong-type message; longer prefixes are checked only by their
    // end.
    if (k < 5) {
      EXPECT_EQ(outcome.out, kWrongType);
    }
  }
}

// ---- oscgen ----------------------------------------------------------------

Outcome oscgen(const TempDir& dir, const std::string& argument = "hover", const Env& env = {}) {
  // Adds the rotor input file unless the test already put a file or directory under that name.
  if (!dir.exists("rotor.inp")) dir.write("rotor.inp", kRotorInput);
  return testing_support::run({OSCGEN_PATH, {argument}, dir.path(), env, ""});
}

std::string refusal(const std::string& text) { return "  ??? " + text + " ???\n"; }

// The files that oscgen wrote: all but the baseline and the rotor input file.
std::map<std::string, std::string> oscillation_files(const TempDir& dir) {
  auto files = files_of(dir);
  files.erase("hover.inp");
  files.erase("rotor.inp");
  return files;
}

TEST(BadInputOscgen, DamagedBaselines) {
  const struct {
    const char* name;
    std::string baseline;
    End end;
    std::string out;
  } cases[] = {
      {"empty", "", kClean, refusal("No NROTOR line in the baseline RC input file")},
      {"binary", kBinary, kClean, refusal("No NROTOR line in the baseline RC input file")},
      {"NUL in the NROTOR values", std::string("t\nNROTOR\n2\0 1\n", 14), baseline_failure(59, kListSyntax), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("hover.inp", c.baseline);
    const Outcome outcome = oscgen(dir);
    expect_end(outcome, c.end, dir);
    EXPECT_EQ(outcome.out, c.out);
    // A refused or failing baseline leaves no output file behind.
    EXPECT_TRUE(oscillation_files(dir).empty());
  }
}

TEST(BadInputOscgen, MegabyteLineIsCutAt293Columns) {
  TempDir dir;
  dir.write("hover.inp", kMegabyteLine + after_lines(kBaseline, 1));
  expect_end(oscgen(dir), kClean, dir);
  EXPECT_EQ(line_of(dir.read("hoverVDOT1.inp"), 1), std::string(293, 'x'));
  // hoverWDOT4.inp must be identical to hoverVDOT1.inp.
  EXPECT_EQ(dir.read("hoverWDOT4.inp"), dir.read("hoverVDOT1.inp"));
}

TEST(BadInputOscgen, CrlfBaselineGivesTheSameFiles) {
  TempDir lf, crlf;
  lf.write("hover.inp", kBaseline);
  crlf.write("hover.inp", with_crlf(kBaseline));
  // The rotor input file is also given CRLF line ends, so every file oscgen reads has carriage
  // returns.
  crlf.write("rotor.inp", with_crlf(kRotorInput));
  const Outcome plain = oscgen(lf);
  const Outcome carriage = oscgen(crlf);
  expect_end(carriage, kClean, crlf);
  EXPECT_EQ(carriage.out, plain.out);
  EXPECT_EQ(oscillation_files(crlf), oscillation_files(lf));
  // A clean run writes 16 files.
  EXPECT_EQ(oscillation_files(crlf).size(), 16u);
}

TEST(BadInputOscgen, FilesInTheWrongPlace) {
  const struct {
    const char* name;
    std::string directory;  // made before the run
    std::string name_line;  // of the rotor input file
    Env env;
    End end;
  } cases[] = {
      {"baseline is a directory", "hover.inp", "rotor.inp", {}, baseline_failure(31, kReadDirectory)},
      {"rotor input file is a directory", "rotor.inp", "rotor.inp", {}, failure(31, kReadDirectory, 99, "./rotor.inp")},
      {"rotor input file in a missing directory", "", "missing/rotor.inp", {},
       failure(29, kNotFound, 99, "./missing/rotor.inp")},
      {"FORT99 names a directory", "somewhere", "rotor.inp", {{"FORT99", "somewhere"}}, kClean},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (!c.directory.empty()) make_directory(dir, c.directory);
    std::string baseline = kBaseline;
    // Replaces the 9 characters "rotor.inp", keeping the line feed after them, so the baseline
    // names another rotor input path. The failures then name that path with a leading "./".
    baseline.replace(baseline.find("rotor.inp\n"), 9, c.name_line);
    if (!dir.exists("hover.inp")) dir.write("hover.inp", baseline);
    const Outcome outcome = oscgen(dir, "hover", c.env);
    expect_end(outcome, c.end, dir);
    // A clean run writes all 16 files; a failing one writes none.
    EXPECT_EQ(oscillation_files(dir).size(), c.end.status == 0 ? 16u : 0u);
  }
}

TEST(BadInputOscgen, CasesBeforeAFailureAreWhole) {
  TempDir clean, failing;
  clean.write("hover.inp", kBaseline);
  failing.write("hover.inp", kBaseline);
  // Making hoverWDOT3.sim a directory makes case 3 fail when that file is opened.
  make_directory(failing, "hoverWDOT3.sim");
  const Outcome complete = oscgen(clean);
  const Outcome cut = oscgen(failing);
  expect_end(cut, failure(30, kOpenDirectory, 99, "hoverWDOT3.sim"), failing);
  // Standard output stops after the first 4 lines of the complete run's output.
  EXPECT_EQ(cut.out, first_lines(complete.out, 4));
  auto expected = oscillation_files(clean);
  // Files of the failing case and of later cases are not expected. hoverVDOT3.sim is added back,
  // empty, below.
  for (const char* later : {"hoverVDOT3.sim", "hoverWDOT3.sim", "hoverVDOT4.inp", "hoverWDOT4.inp",
                            "hoverVDOT4.sim", "hoverWDOT4.sim"}) {
    expected.erase(later);
  }
  expected["hoverVDOT3.sim"] = "";  // opened just before the failing file
  EXPECT_EQ(oscillation_files(failing), expected);
}

// Each block of the scan either completes or fails with the end of file;
// a missing block is refused.
TEST(BadInputOscgen, EveryPrefixOfTheBaseline) {
  // 2 + 5 + 1 + 3 + 1 + 3 + 3 + 1 + 2 = 21 stretches' worth of prefixes, covering prefixes 0 to 20
  // of the 20-line baseline. Only prefixes 19 and 20 produce the eight run lines.
  const End cut = baseline_failure(24, kEndOfFile);
  const std::string no_nrotor = refusal("No NROTOR line in the baseline RC input file");
  const std::string no_sframe = refusal("No SFRAME line after the NROTOR block");
  const std::string no_npsi = refusal("No NPSI line after the NROTOR block");
  const struct {
    std::size_t count;
    End end;
    std::optional<std::string> out;  // nothing: the eight run lines
  } stretches[] = {
      {2, kClean, no_nrotor}, {5, cut, ""}, {1, kClean, no_sframe}, {3, cut, ""},         {1, kClean, no_npsi},
      {3, cut, ""},           {3, kClean, no_npsi},                 {1, cut, ""},         {2, kClean, std::nullopt},
  };
  std::size_t k = 0;
  for (const auto& stretch : stretches) {
    for (std::size_t n = 0; n < stretch.count; ++n, ++k) {
      SCOPED_TRACE("prefix of " + std::to_string(k) + " lines");
      TempDir dir;
      dir.write("hover.inp", first_lines(kBaseline, k));
      const Outcome outcome = oscgen(dir);
      expect_end(outcome, stretch.end, dir);
      if (stretch.out) {
        EXPECT_EQ(outcome.out, *stretch.out);
      } else {
        EXPECT_EQ(line_count(outcome.out), 8u);
      }
    }
  }
  // Confirms the stretches covered every prefix exactly once.
  EXPECT_EQ(k, line_count(kBaseline) + 1);
}

// ---- oscderiv --------------------------------------------------------------

Outcome oscderiv(const TempDir& dir, const std::string& analysis_name = "analysis.out",
                 const std::string& history_name = "history") {
  // Names both units: the analysis output on 99 and the history on 98.
  return testing_support::run(
      {OSCDERIV_PATH, {}, dir.path(), {{"FORT99", analysis_name}, {"FORT98", history_name}}, ""});
}

// An end of file on unit 98 while the history is read back.
End history_failure() { return failure(24, kEndOfFile, 98, "history"); }

// The rows that a scan of `text` writes: one per UPDATING line after the
// second Reassign line.
std::size_t history_rows(const std::string& text) {
  // The scan starts at the second "Reassign". Example: with "Reassign" at offsets 10 and 50 and
  // "UPDATING" at 40, 60 and 80, it counts 60 and 80, giving 2 rows. With fewer than two
  // "Reassign", at is npos and the count is 0.
  std::size_t at = text.find("Reassign");
  if (at != std::string::npos) at = text.find("Reassign", at + 1);
  std::size_t rows = 0;
  while (at != std::string::npos && (at = text.find("UPDATING", at + 1)) != std::string::npos) ++rows;
  return rows;
}

TEST(BadInputOscderiv, DamagedAnalysisOutputs) {
  const std::string output = oscillation_output();
  TempDir reference;
  reference.write("analysis.out", output);
  const Outcome analysed = oscderiv(reference);
  expect_end(analysed, kClean, reference);
  std::string nul_in_velocity = output;
  // Replaces the first character of the first "50.0000" with a NUL byte.
  nul_in_velocity[nul_in_velocity.find("50.0000")] = '\0';
  const std::string long_reassign = first_lines(output, 21) + line_of(output, 22) + kMegabyteLine +
                                    after_lines(output, 22);
  const struct {
    const char* name;
    std::string analysis;
    End end;
    bool same_as_reference;
  } cases[] = {
      {"empty", "", history_failure(), false},
      {"binary", kBinary, history_failure(), false},
      {"NUL in a velocity", nul_in_velocity, analysis_failure(64, kConversion), false},
      {"megabyte line after the title", first_lines(output, 1) + kMegabyteLine + after_lines(output, 1), kClean, true},
      {"megabyte tail of a Reassign line", long_reassign, kClean, true},
      {"CRLF line ends", with_crlf(output), kClean, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("analysis.out", c.analysis);
    const Outcome outcome = oscderiv(dir);
    expect_end(outcome, c.end, dir);
    if (c.same_as_reference) {
      EXPECT_EQ(outcome.out, analysed.out);
      // A clean damaged case must give the reference's output and the same history file.
      EXPECT_EQ(dir.read("history"), reference.read("history"));
    } else {
      EXPECT_EQ(outcome.out, "");
    }
  }
}

TEST(BadInputOscderiv, FilesInTheWrongPlace) {
  const struct {
    const char* name;
    std::string directory;  // made before the run
    std::string analysis_name;
    std::string history_name;
    End end;
  } cases[] = {
      {"FORT99 names a directory", "analysis.out", "analysis.out", "history", analysis_failure(30, kOpenDirectory)},
      {"FORT99 in a missing directory", "", "missing/analysis.out", "history",
       failure(30, kOpenMissingDirectory, 99, "missing/analysis.out")},
      {"FORT98 names a directory", "history", "analysis.out", "history", failure(30, kOpenDirectory, 98, "history")},
      {"FORT98 in a missing directory", "", "analysis.out", "missing/history",
       failure(30, kOpenMissingDirectory, 98, "missing/history")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (!c.directory.empty()) make_directory(dir, c.directory);
    // Writes the analysis output only under its default name, and only when no directory took that
    // name.
    if (!dir.exists(c.analysis_name) && c.analysis_name == "analysis.out") dir.write("analysis.out", oscillation_output());
    const Outcome outcome = oscderiv(dir, c.analysis_name, c.history_name);
    expect_end(outcome, c.end, dir);
    EXPECT_EQ(outcome.out, "");
  }
}

TEST(BadInputOscderiv, AnalysisOutputIsNeverReplacedByTheHistory) {
  TempDir dir;
  dir.write("analysis.out", oscillation_output());
  expect_end(oscderiv(dir, "analysis.out", "analysis.out"),
             failure(30, "cannot replace the file read on unit 99", 98, "analysis.out"), dir);
  // The refusal comes before anything is written, so the analysis output keeps its content.
  EXPECT_EQ(dir.read("analysis.out"), oscillation_output());
}

// A block cut short fails on unit 99; a run of fewer than two history rows
// (the first UPDATING line comes before the scan has started) fails when the
// history is read back on unit 98.  Every row written before a failure stays
// in the history file.
TEST(BadInputOscderiv, EveryPrefixOfTheAnalysisOutput) {
  const std::string output = oscillation_output();
  const End cut = analysis_failure(24, kEndOfFile);
  const End short_history = history_failure();
  // (2 + 3 + 1 + 14) * 3 + 1 + 1 = 62 ends, so the output has 61 lines in three repeating 20-line
  // blocks and one more line.
  const std::vector<End> ends = expand({{2, short_history}, {3, cut}, {1, short_history}, {14, cut},
                                        {2, short_history}, {3, cut}, {1, short_history}, {14, cut},
                                        {2, short_history}, {3, cut}, {1, short_history}, {14, cut},
                                        {1, short_history}, {1, kClean}});
  ASSERT_EQ(ends.size(), line_count(output) + 1);
  for (std::size_t k = 0; k < ends.size(); ++k) {
    SCOPED_TRACE("prefix of " + std::to_string(k) + " lines");
    TempDir dir;
    const std::string analysis = first_lines(output, k);
    dir.write("analysis.out", analysis);
    expect_end(oscderiv(dir), ends[k], dir);
    // The history holds one line more than history_rows counts for the prefix, even when the run
    // fails.
    EXPECT_EQ(line_count(dir.read("history")), 1 + history_rows(analysis));
  }
}

}  // namespace

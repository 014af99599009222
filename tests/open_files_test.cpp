// Every program with files that are not plain files of a directory of its
// own: standard streams closed when it starts, analysis output through a
// pipe, a history that is no regular file or that another run shares, links
// to the files it reads, parents that cannot be searched, a file size limit,
// permissions that refuse, a temporary directory that cannot be used, an
// overlay that copies a file up, a results table on a FIFO and shared
// directories with files of other users.  A program
// never hangs, never writes into a file it did not open for that, and
// reports the cause that stopped it.  The runner that starts the programs
// as another user is tried here too.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <latch>
#include <map>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bad_input_fixtures.hpp"
#include "program_runner.hpp"

namespace {

using namespace bad_input_fixtures;
using testing_support::Invocation;
using testing_support::Outcome;
using testing_support::TempDir;
using Env = std::map<std::string, std::optional<std::string>>;
using Files = std::map<std::string, std::string>;

// Far beyond what any of these runs takes; a run still going then waits
// for something that never comes.
constexpr std::chrono::seconds kTimeout{10};

const std::string kHistoryHeader =
    "      Time         U          V          W         Alpha      Beta       Wdot       Vdot     Alphadot    "
    "Betadot   X-force    Y-force    Z-force   X-moment   Y-moment   Z-moment";
const std::string kAskLine = "File name missing or blank - please enter file name\n";
const std::string kAskHistory = kAskLine + "UNIT 98? ";
const std::string kCannotReplace = "cannot replace the file read on unit 99";

Invocation invocation(const char* program, const TempDir& dir, std::vector<std::string> arguments, Env env,
                      std::string input = "") {
  Invocation result{program, std::move(arguments), dir.path(), std::move(env), std::move(input)};
  result.timeout = kTimeout;
  return result;
}

Env with(Env env, const std::string& name, const std::optional<std::string>& value) {
  env[name] = value;
  return env;
}

testing::AssertionResult ended_by_itself(const Outcome& outcome) {
  if (outcome.timed_out) return testing::AssertionFailure() << "killed after " << kTimeout.count() << " s";
  if (outcome.signal != 0) return testing::AssertionFailure() << "ended by signal " << outcome.signal;
  return testing::AssertionSuccess();
}

std::string report(const std::string& words, int unit, const std::string& path) {
  return words + ", unit " + std::to_string(unit) + ", file " + path + "\n";
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

void write_baseline(const TempDir& dir) {
  dir.write("hover.inp", kBaseline);
  dir.write("rotor.inp", kRotorInput);
}

void make_fifo(const TempDir& dir, const std::string& name) {
  if (::mkfifo(dir.file(name).c_str(), 0666) != 0) throw std::runtime_error("mkfifo " + name);
}

// Owned by the unprivileged user, so that only the permission bits decide.
void give_away(const std::string& path) {
  if (::chown(path.c_str(), testing_support::kUnprivilegedId, testing_support::kUnprivilegedId) != 0) {
    throw std::runtime_error("chown " + path);
  }
}

// An oscillation run of `rotors` rotors in which `variable` ('v' or 'w')
// swings through `periods` periods of 16 steps each.  Each load of each rotor
// follows the swing with a slope of its own, and the slopes of a v-run are
// not those of a w-run, so that the two print different tables.
std::string oscillation_run(int rotors, char variable, int periods = 2) {
  std::vector<std::string> text = {"TALVO oscillation run of " + std::to_string(rotors) + " rotors"};
  const double slope_sign = variable == 'w' ? 1.0 : -2.0;
  auto velocity_block = [&](double swing) {
    std::string velocities = fixed("%15.4f", 50.0);
    velocities += fixed("%15.4f", variable == 'v' ? swing : 0.0);
    velocities += fixed("%15.4f", variable == 'w' ? swing : 0.0);
    text.push_back(padded(" Reassign velocities", 33) + velocities);
    text.push_back(padded("", 33) + velocities);
    text.push_back(padded(" ALPHA", 18) + fixed("%15.4f", 2.0));
    text.push_back(padded(" BETA", 18) + fixed("%15.4f", 0.0));
  };
  velocity_block(0.0);
  const int steps = 16 * periods;
  for (int step = 1; step <= steps; ++step) {
    // Half a step off the zeros of the sine: every sign change is counted.
    const double swing = 2.0 * std::sin(2.0 * std::numbers::pi * (step - 0.5) / 16.0);
    velocity_block(swing);
    text.push_back(" Weight and balance");
    for (int rotor = 1; rotor <= rotors; ++rotor) {
      text.push_back(" Rotor" + fixed("%3.0f", rotor));
      for (int m = 0; m < 6; ++m) {
        text.push_back(padded("   load", 26) + fixed("%14.4f", 100.0 * m + slope_sign * (rotor + m) * swing));
      }
    }
    text.push_back(" Total aircraft");
    for (int m = 0; m < 6; ++m) text.push_back(padded("   load", 26) + fixed("%14.4f", 1000.0 * m + swing));
    text.push_back(padded("     UPDATING state", 39) + fixed("%15.5f", 0.05 * step));
  }
  return lines(text);
}

// ---- closed standard streams -----------------------------------------------

// The run with standard descriptor `stream` open or closed.  A closed
// standard input is compared with an empty one.
Result run_study(const Study& study, int stream, bool closed) {
  TempDir dir;
  study.prepare(dir);
  Invocation run = study.invocation(dir);
  if (stream == 0) run.input.clear();
  if (closed) run.closed_descriptors = {stream};
  Result result{testing_support::run(run), files_of(dir)};
  result.outcome.err = with_directory_named(result.outcome.err, dir.path());
  return result;
}

// How a run with `stream` closed ends, given how it ends with all open: a
// closed standard input is the end of input, lines printed on a closed
// standard output are lost (a failure unless another is reported), and a
// report on a closed standard error is lost.
Outcome expected_with_closed(int stream, const Outcome& open) {
  Outcome expected = open;
  if (stream == 1) {
    expected.out.clear();
    if (open.status == 0 && !open.out.empty()) {
      expected.status = 32;
      expected.err = "cannot write standard output (Bad file descriptor)\n";
    }
  } else if (stream == 2) {
    expected.err.clear();
  }
  return expected;
}

void expect_files_with_closed(const Study& study, int stream) {
  const Result open = run_study(study, stream, false);
  ASSERT_TRUE(ended_by_itself(open.outcome));
  const Result closed = run_study(study, stream, true);
  ASSERT_TRUE(ended_by_itself(closed.outcome));
  const Outcome expected = expected_with_closed(stream, open.outcome);
  EXPECT_EQ(closed.outcome.status, expected.status);
  EXPECT_EQ(closed.outcome.out, expected.out);
  EXPECT_EQ(closed.outcome.err, expected.err);
  EXPECT_EQ(closed.files, open.files);
}

const Env kDefaultUnits = {{"FORT99", std::nullopt}, {"FORT98", std::nullopt}};

// A descriptor that is closed when the program starts is never given to a
// file: what the program prints or reads through it never reaches a file.
TEST(OpenFiles, ClosedStandardStreamLeavesTheFilesOfARunWithAllOpen) {
  const std::vector<Study> studies = {
      {"pertgen", write_baseline,
       [](const TempDir& dir) { return invocation(PERTGEN_PATH, dir, {"3", "hover"}, kDefaultUnits); }},
      {"pertcollect", [](const TempDir& dir) { dir.write("fort.99", kAnalysisOutput); },
       [](const TempDir& dir) { return invocation(PERTCOLLECT_PATH, dir, {"job", "results"}, kDefaultUnits); }},
      {"pertcollect asking for the results table", [](const TempDir& dir) { dir.write("fort.99", kAnalysisOutput); },
       [](const TempDir& dir) { return invocation(PERTCOLLECT_PATH, dir, {"job"}, kDefaultUnits, "results\n"); }},
      {"pertderiv", [](const TempDir& dir) { dir.write("fort.99", kResultsTable); },
       [](const TempDir& dir) { return invocation(PERTDERIV_PATH, dir, {}, kDefaultUnits); }},
      {"oscgen", write_baseline,
       [](const TempDir& dir) { return invocation(OSCGEN_PATH, dir, {"hover"}, kDefaultUnits); }},
      // Its tables overflow the buffer of standard output while unit 99 is open.
      {"oscderiv, 24 rotors", [](const TempDir& dir) { dir.write("fort.99", oscillation_run(24, 'w')); },
       [](const TempDir& dir) { return invocation(OSCDERIV_PATH, dir, {}, kDefaultUnits); }},
      {"oscderiv asking for the history", [](const TempDir& dir) { dir.write("fort.99", oscillation_output()); },
       [](const TempDir& dir) {
         return invocation(OSCDERIV_PATH, dir, {}, with(kDefaultUnits, "FORT98", ""), "history\n");
       }},
  };
  for (const Study& study : studies) {
    for (const int stream : {0, 1, 2}) {
      SCOPED_TRACE(std::string(study.name) + ", descriptor " + std::to_string(stream) + " closed");
      expect_files_with_closed(study, stream);
    }
  }
}

// ---- analysis output through a pipe ----------------------------------------

// A reader of unit 99 and what it reads.
struct Reader {
  const char* name;
  const char* program;
  std::vector<std::string> arguments;
  Env env;  // all but FORT99
  std::string analysis;
};

Result read_from(const Reader& reader, const TempDir& dir, const std::string& analysis_name,
                 const std::string& input = "") {
  const Outcome outcome = testing_support::run(
      invocation(reader.program, dir, reader.arguments, with(reader.env, "FORT99", analysis_name), input));
  return {outcome, files_of(dir)};
}

Result read_from_regular_file(const Reader& reader) {
  TempDir dir;
  dir.write("analysis.out", reader.analysis);
  Result result = read_from(reader, dir, "analysis.out");
  result.files.erase("analysis.out");
  return result;
}

Result read_from_standard_input(const Reader& reader) {
  TempDir dir;
  return read_from(reader, dir, "/dev/stdin", reader.analysis);
}

// The FIFO itself is no regular file: only what the program wrote is left.
Result read_from_fifo(const Reader& reader) {
  TempDir dir;
  make_fifo(dir, "analysis.fifo");
  testing_support::FifoWriter writer(dir.file("analysis.fifo"), reader.analysis, kTimeout);
  return read_from(reader, dir, "analysis.fifo");
}

void expect_same_run(const Result& piped, const Result& regular) {
  ASSERT_TRUE(ended_by_itself(piped.outcome));
  EXPECT_EQ(piped.outcome.status, 0);
  EXPECT_EQ(piped.outcome.out, regular.outcome.out);
  EXPECT_EQ(piped.outcome.err, "");
  EXPECT_EQ(piped.files, regular.files);
}

TEST(OpenFiles, AnalysisOutputThroughAPipeReadsAsARegularFile) {
  const std::vector<Reader> readers = {
      {"pertcollect", PERTCOLLECT_PATH, {"job", "results"}, {}, kAnalysisOutput},
      {"oscderiv", OSCDERIV_PATH, {}, {{"FORT98", "history"}}, oscillation_run(2, 'w')},
  };
  const struct {
    const char* name;
    std::function<Result(const Reader&)> read;
  } pipes[] = {{"FORT99=/dev/stdin", read_from_standard_input}, {"FIFO", read_from_fifo}};
  for (const Reader& reader : readers) {
    const Result regular = read_from_regular_file(reader);
    ASSERT_EQ(regular.outcome.status, 0) << reader.name;
    for (const auto& pipe : pipes) {
      SCOPED_TRACE(std::string(reader.name) + " through " + pipe.name);
      expect_same_run(pipe.read(reader), regular);
    }
  }
}

// ---- the history of oscderiv -----------------------------------------------

Outcome oscderiv(const TempDir& dir, const std::string& analysis_name, const std::optional<std::string>& history_name,
                 const std::string& input = "") {
  return testing_support::run(
      invocation(OSCDERIV_PATH, dir, {}, {{"FORT99", analysis_name}, {"FORT98", history_name}}, input));
}

// Ends well with the summary and tables of `expected`.
void expect_tables_of(const Outcome& outcome, const Outcome& expected) {
  ASSERT_TRUE(ended_by_itself(outcome));
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out, expected.out);
}

// The tables come from what the scan wrote, not from what the history file
// gives back, so a history that cannot be read back gives them too.
TEST(OpenFiles, HistoryThatIsNoRegularFileGivesTheTablesOfARegularOne) {
  const std::string analysis = oscillation_run(3, 'w');
  TempDir regular;
  regular.write("analysis.out", analysis);
  const Outcome expected = oscderiv(regular, "analysis.out", "history");
  ASSERT_EQ(expected.status, 0);
  {
    SCOPED_TRACE("/dev/null");
    TempDir dir;
    dir.write("analysis.out", analysis);
    expect_tables_of(oscderiv(dir, "analysis.out", "/dev/null"), expected);
  }
  {
    SCOPED_TRACE("FIFO");
    TempDir dir;
    dir.write("analysis.out", analysis);
    make_fifo(dir, "history.fifo");
    testing_support::FifoReader reader(dir.file("history.fifo"), kTimeout);
    expect_tables_of(oscderiv(dir, "analysis.out", "history.fifo"), expected);
    EXPECT_EQ(reader.take(), regular.read("history"));
  }
}

// Two runs in one directory write the same fort.98 at the same time; each
// still prints the tables of its own analysis output.
TEST(OpenFiles, RunsSharingTheDefaultHistoryPrintTheirOwnTables) {
  const std::string names[] = {"w.out", "v.out"};
  const std::string analyses[] = {oscillation_run(6, 'w', 40), oscillation_run(6, 'v', 40)};
  Outcome solo[2];
  for (int k = 0; k < 2; ++k) {
    TempDir dir;
    dir.write(names[k], analyses[k]);
    solo[k] = oscderiv(dir, names[k], std::nullopt);
    ASSERT_EQ(solo[k].status, 0) << names[k];
  }
  ASSERT_NE(solo[0].out, solo[1].out);
  for (int round = 1; round <= 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir dir;
    for (int k = 0; k < 2; ++k) dir.write(names[k], analyses[k]);
    Outcome together[2];
    std::latch start(2);
    auto run_at_start = [&](int k) {
      start.arrive_and_wait();
      together[k] = oscderiv(dir, names[k], std::nullopt);
    };
    std::thread w_run(run_at_start, 0), v_run(run_at_start, 1);
    w_run.join();
    v_run.join();
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE(names[k]);
      expect_tables_of(together[k], solo[k]);
    }
  }
}

TEST(OpenFiles, BlankHistoryNameIsAskedForOnce) {
  const std::string analysis = oscillation_run(2, 'w');
  TempDir named, asked;
  named.write("analysis.out", analysis);
  asked.write("analysis.out", analysis);
  const Outcome expected = oscderiv(named, "analysis.out", "history");
  ASSERT_EQ(expected.status, 0);
  const Outcome outcome = oscderiv(asked, "analysis.out", "", "history\n");
  ASSERT_TRUE(ended_by_itself(outcome));
  EXPECT_EQ(occurrences(outcome.out, kAskLine), 1u);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out, kAskHistory + expected.out);
  EXPECT_EQ(files_of(asked), files_of(named));
}

// ---- replacing a file that was read ----------------------------------------

// A refusal to open `file` on `unit` because it is a file read on unit 99.
void expect_refused(const Outcome& outcome, int unit, const std::string& file) {
  ASSERT_TRUE(ended_by_itself(outcome));
  EXPECT_EQ(outcome.status, 30);
  EXPECT_EQ(outcome.err, report(kCannotReplace, unit, file));
}

struct Link {
  const char* name;
  const char* target;
  bool symbolic;
  int unit;  // that opens the link
};

void expect_link_refused(const Link& link) {
  TempDir dir;
  write_baseline(dir);
  if (link.symbolic) {
    std::filesystem::create_symlink(link.target, dir.file(link.name));
  } else {
    std::filesystem::create_hard_link(dir.file(link.target), dir.file(link.name));
  }
  expect_refused(testing_support::run(invocation(OSCGEN_PATH, dir, {"hover"}, {})), link.unit, dir.file(link.name));
  EXPECT_EQ(dir.read("hover.inp"), kBaseline);
  EXPECT_EQ(dir.read("rotor.inp"), kRotorInput);
}

// The run files of oscgen are opened after the baseline and the rotor
// input file were read on unit 99; a name that leads to either is refused
// before anything is written to it.
TEST(OpenFiles, LinkToAFileReadIsNeverReplaced) {
  const Link links[] = {
      {"hoverVDOT1.inp", "hover.inp", true, 97},  {"hoverVDOT1.inp", "hover.inp", false, 97},
      {"hoverWDOT1.inp", "hover.inp", false, 98}, {"hoverVDOT1.sim", "rotor.inp", true, 98},
      {"hoverWDOT1.sim", "rotor.inp", false, 99},
  };
  for (const Link& link : links) {
    SCOPED_TRACE(std::string(link.name) + (link.symbolic ? " -> " : " = ") + link.target);
    expect_link_refused(link);
  }
}

// A collection's table is never its own analysis output: appended to, the
// file would be written while it is read.
TEST(OpenFiles, AnalysisOutputIsNeverTheResultsTable) {
  const Link tables[] = {
      {"analysis.out", "analysis.out", false, 98},
      {"results", "analysis.out", true, 98},
      {"results", "analysis.out", false, 98},
  };
  for (const Link& table : tables) {
    SCOPED_TRACE(std::string(table.name) + (table.symbolic ? " -> " : " = ") + table.target);
    TempDir dir;
    dir.write("analysis.out", kAnalysisOutput);
    if (table.symbolic) {
      std::filesystem::create_symlink(table.target, dir.file(table.name));
    } else if (std::string_view(table.name) != table.target) {
      std::filesystem::create_hard_link(dir.file(table.target), dir.file(table.name));
    }
    const Env here = {{"FORT99", "analysis.out"}};
    expect_refused(testing_support::run(invocation(PERTCOLLECT_PATH, dir, {"job", table.name}, here)), table.unit,
                   dir.file(table.name));
    EXPECT_EQ(dir.read("analysis.out"), kAnalysisOutput);
  }
}

// A program whose file for unit 98 is the one it read on unit 99.
struct SelfReplacement {
  const char* name;
  const char* program;
  std::vector<std::string> arguments;
  Env env;
  std::string file;
  std::string content;
};

void expect_refused_under_locked_parent(const SelfReplacement& c) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("locked/work"));
  std::filesystem::permissions(dir.file("locked"), std::filesystem::perms::owner_all);
  give_away(dir.file("locked/work"));
  const std::string file = "locked/work/" + c.file;
  dir.write(file, c.content);
  give_away(dir.file(file));
  Invocation run = invocation(c.program, dir, c.arguments, c.env);
  run.directory = dir.file("locked/work");
  run.unprivileged = true;
  expect_refused(testing_support::run(run), 98, dir.file(file));
  EXPECT_EQ(dir.read(file), c.content);
}

// A user who cannot search a parent of the working directory cannot look
// a file up by its full name, but the file opened is the same all the same.
TEST(OpenFiles, SameFileIsRefusedUnderAParentThatCannotBeSearched) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the programs as another user";
  const SelfReplacement cases[] = {
      {"pertgen, run 1 is the baseline", PERTGEN_PATH, {"3", "job1PERTGEN"}, {}, "job1PERTGEN.inp", kBaseline},
      {"oscderiv, the history is the analysis output", OSCDERIV_PATH, {},
       {{"FORT99", "analysis.out"}, {"FORT98", "analysis.out"}}, "analysis.out", oscillation_output()},
  };
  for (const SelfReplacement& c : cases) {
    SCOPED_TRACE(c.name);
    expect_refused_under_locked_parent(c);
  }
}

// A chain of directories in a base directory, longer than PATH_MAX, made
// one name at a time.  Its files are reached through the descriptor of the
// deepest directory; the base directory removes the chain with itself.
class DeepDirectory {
 public:
  explicit DeepDirectory(const TempDir& base) : path_(base.path()), fd_(open_directory(AT_FDCWD, base.path())) {
    const std::string name(200, 'd');
    while (path_.size() <= PATH_MAX) {
      if (::mkdirat(fd_, name.c_str(), 0700) != 0) throw std::runtime_error("mkdirat");
      const int deeper = open_directory(fd_, name);
      ::close(fd_);
      fd_ = deeper;
      path_ += "/" + name;
    }
  }
  ~DeepDirectory() { ::close(fd_); }
  DeepDirectory(const DeepDirectory&) = delete;
  DeepDirectory& operator=(const DeepDirectory&) = delete;

  const std::string& path() const { return path_; }
  void write(const std::string& name, const std::string& content) const {
    const int fd = ::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool whole = fd >= 0 && ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    if (fd >= 0) ::close(fd);
    if (!whole) throw std::runtime_error("cannot write " + name);
  }
  std::string read(const std::string& name) const {
    const int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot read " + name);
    std::string content;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
      content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return content;
  }

 private:
  static int open_directory(int parent, const std::string& name) {
    const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open directory " + name);
    return fd;
  }

  std::string path_;
  int fd_;
};

TEST(OpenFiles, SameFileIsRefusedDeeperThanPathMax) {
  TempDir base;
  const DeepDirectory deep(base);
  deep.write("job1PERTGEN.inp", kBaseline);
  Invocation run = invocation(PERTGEN_PATH, base, {"3", "job1PERTGEN"}, {});
  run.directory = deep.path();
  const Outcome outcome = testing_support::run(run);
  ASSERT_TRUE(ended_by_itself(outcome));
  EXPECT_EQ(outcome.status, 30);
  // The full name of the file is longer than the system takes; how the
  // report spells it is left open.
  EXPECT_TRUE(outcome.err.starts_with(kCannotReplace + ", unit 98, file ")) << outcome.err;
  EXPECT_TRUE(outcome.err.ends_with("/job1PERTGEN.inp\n")) << outcome.err;
  EXPECT_EQ(deep.read("job1PERTGEN.inp"), kBaseline);
}

// ---- results table at the file size limit ----------------------------------

void expect_table_kept_at_limit(const std::string& table, long long limit) {
  TempDir dir;
  dir.write("analysis.out", kAnalysisOutput);
  dir.write("results", table);
  Invocation run = invocation(PERTCOLLECT_PATH, dir, {"job", "results"}, {{"FORT99", "analysis.out"}});
  run.file_size_limit = limit;
  const Outcome outcome = testing_support::run(run);
  ASSERT_TRUE(ended_by_itself(outcome));
  EXPECT_EQ(outcome.status, 32);
  EXPECT_EQ(outcome.err, report("cannot write file (File too large)", 98, dir.file("results")));
  EXPECT_EQ(dir.read("results"), table);
}

// A run block that does not fit leaves the table as it was, including the
// line feed that would have ended its last line.
TEST(OpenFiles, RunBlockBeyondTheFileSizeLimitLeavesTheTable) {
  const std::string ended = "an earlier run block\n   with its rows\n";
  const std::string unended = "an earlier run block\n   with its rows";
  {
    SCOPED_TRACE("a little room after the table");
    expect_table_kept_at_limit(ended, static_cast<long long>(ended.size()) + 40);
  }
  {
    SCOPED_TRACE("room for the line feed of an unended last line");
    expect_table_kept_at_limit(unended, static_cast<long long>(unended.size()) + 1);
  }
}

// ---- permissions -----------------------------------------------------------

// A run as the unprivileged user that must fail on unit 98.
struct Refusal {
  const char* name;
  const char* directory;  // where the program runs, in the base directory
  const char* program;
  std::vector<std::string> arguments;
  Env env;
  std::string analysis;  // the base directory's analysis.out
  int status;
  std::string words;
  const char* file;  // of unit 98
};

// The base directory (mode 0755) is the test's: the user can enter it but
// not write in it.  Its subdirectory "work" is the user's, and holds a
// history file that the user may only read.
void expect_refusal(const Refusal& c) {
  TempDir dir;
  using std::filesystem::perms;
  std::filesystem::permissions(dir.path(), perms::owner_all | perms::group_read | perms::group_exec |
                                               perms::others_read | perms::others_exec);
  dir.write("analysis.out", c.analysis);
  std::filesystem::create_directory(dir.file("work"));
  give_away(dir.file("work"));
  dir.write("work/history", "");
  give_away(dir.file("work/history"));
  std::filesystem::permissions(dir.file("work/history"), perms::owner_read | perms::group_read | perms::others_read);
  Invocation run = invocation(c.program, dir, c.arguments, c.env);
  run.directory = dir.file(c.directory);
  run.unprivileged = true;
  const Outcome outcome = testing_support::run(run);
  ASSERT_TRUE(ended_by_itself(outcome));
  EXPECT_EQ(outcome.status, c.status);
  EXPECT_EQ(outcome.err, report(c.words, 98, dir.file(c.file)));
}

TEST(OpenFiles, RefusedPermissionIsTheCauseReported) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the programs as another user";
  const Env here = {{"FORT99", "analysis.out"}, {"FORT98", "history"}};
  const Refusal refusals[] = {
      {"results table in a directory the user cannot write", "", PERTCOLLECT_PATH, {"job", "results"},
       {{"FORT99", "analysis.out"}}, kAnalysisOutput, 30, "cannot open file (Permission denied)", "results"},
      {"history in a directory the user cannot write", "", OSCDERIV_PATH, {}, here, oscillation_output(), 30,
       "cannot open file (Permission denied)", "history"},
      {"read-only history", "work", OSCDERIV_PATH, {}, {{"FORT99", "../analysis.out"}, {"FORT98", "history"}},
       oscillation_output(), 32, "cannot write file (Permission denied)", "work/history"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    expect_refusal(refusal);
  }
}

// Its last line cannot be read, so it is taken as ended: the block follows
// the last byte as it stands.
TEST(OpenFiles, TableThatMayBeWrittenButNotReadIsAppendedTo) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the programs as another user";
  const Env here = {{"FORT99", "analysis.out"}};
  TempDir fresh;
  fresh.write("analysis.out", kAnalysisOutput);
  ASSERT_EQ(testing_support::run(invocation(PERTCOLLECT_PATH, fresh, {"job", "results"}, here)).status, 0);
  const std::string unended = "an earlier table without its last line feed";
  TempDir dir;
  give_away(dir.path());
  dir.write("analysis.out", kAnalysisOutput);
  dir.write("results", unended);
  give_away(dir.file("results"));
  std::filesystem::permissions(dir.file("results"), std::filesystem::perms::owner_write);
  Invocation run = invocation(PERTCOLLECT_PATH, dir, {"job", "results"}, here);
  run.unprivileged = true;
  const Outcome outcome = testing_support::run(run);
  ASSERT_TRUE(ended_by_itself(outcome));
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(dir.read("results"), unended + fresh.read("results"));
}

// ---- a missing analysis output ---------------------------------------------

TEST(OpenFiles, MissingAnalysisOutputIsCreatedEmpty) {
  {
    SCOPED_TRACE("pertcollect");
    TempDir dir;
    const Outcome outcome = testing_support::run(
        invocation(PERTCOLLECT_PATH, dir, {"job", "results"}, {{"FORT99", "analysis.out"}}));
    ASSERT_TRUE(ended_by_itself(outcome));
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(dir.read("analysis.out"), "");
    std::string zeros;
    for (int k = 0; k < 14; ++k) zeros += "        0.00";
    EXPECT_EQ(dir.read("results"), lines({kResultsHeader, zeros + "      All"}));
  }
  {
    SCOPED_TRACE("oscderiv");
    TempDir dir;
    const Outcome outcome = oscderiv(dir, "analysis.out", "history");
    ASSERT_TRUE(ended_by_itself(outcome));
    EXPECT_EQ(outcome.status, 24);
    EXPECT_EQ(outcome.err, report("end-of-file during read", 98, dir.file("history")));
    EXPECT_EQ(dir.read("analysis.out"), "");
    EXPECT_EQ(dir.read("history"), lines({kHistoryHeader}));
  }
}

// ---- the test runner as another user ---------------------------------------

// Opened with the test's rights and started through that descriptor, a
// program runs as the unprivileged user wherever its build tree lies, even
// under a directory that the user cannot search.
TEST(OpenFiles, RunnerStartsAProgramAsAnotherUserFromAnyBuildTree) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the programs as another user";
  TempDir dir;
  std::filesystem::create_directories(dir.file("locked/build"));
  std::filesystem::permissions(dir.file("locked"), std::filesystem::perms::owner_all);
  std::filesystem::copy_file(PERTGEN_PATH, dir.file("locked/build/pertgen"));
  // Each run in a directory of the unprivileged user's own.
  auto run_in = [&](const std::string& work, const std::string& program, bool unprivileged) {
    std::filesystem::create_directory(dir.file(work));
    give_away(dir.file(work));
    dir.write(work + "/hover.inp", kBaseline);
    Invocation run = invocation(PERTGEN_PATH, dir, {"3", "hover"}, {});
    run.program = program;
    run.directory = dir.file(work);
    run.unprivileged = unprivileged;
    const Outcome outcome = testing_support::run(run);
    return std::pair(outcome, dir.read(work + "/job1PERTGEN.inp"));
  };
  const auto [expected, expected_run_file] = run_in("test", PERTGEN_PATH, false);
  ASSERT_EQ(expected.status, 0) << expected.err;
  const auto [outcome, run_file] = run_in("user", dir.file("locked/build/pertgen"), true);
  ASSERT_TRUE(ended_by_itself(outcome));
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, expected.out);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(run_file, expected_run_file);
}

// A program that cannot be started has no outcome: the runner says which
// step failed and why, rather than passing on the child's status.
TEST(OpenFiles, RunnerReportsTheStepAtWhichAStartFailed) {
  TempDir dir;
  const struct {
    const char* name;
    std::string program;
    std::string directory;
    std::string failure;
  } cases[] = {
      {"missing program", dir.file("none"), dir.path(),
       "cannot open the program " + dir.file("none") + " (No such file or directory)"},
      {"missing directory", PERTGEN_PATH, dir.file("gone"),
       "cannot enter the directory " + dir.file("gone") + " (No such file or directory)"},
      {"no program", dir.path(), dir.path(), "cannot start the program " + dir.path() + " (Permission denied)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Invocation run = invocation(PERTGEN_PATH, dir, {}, {});
    run.program = c.program;
    run.directory = c.directory;
    try {
      testing_support::run(run);
      ADD_FAILURE() << "started";
    } catch (const testing_support::StartFailure& failure) {
      EXPECT_EQ(std::string(failure.what()), c.failure);
    }
  }
}

// ---- oscderiv and the temporary directory ----------------------------------

// oscderiv's copy of its history lies in memory: whatever TMPDIR is, the
// run prints the tables and writes the history of a run with a usable one.
struct TemporaryDirectory {
  const char* name;
  std::function<void(const TempDir&)> prepare = [](const TempDir&) {};  // makes "tmp" in the run's directory, or not
  std::optional<testing_support::Mount> mount = std::nullopt;            // on "tmp", which is made for it
};

void expect_history_without_temporary_directory(const std::vector<TemporaryDirectory>& cases) {
  const std::string analysis = oscillation_run(3, 'w');
  TempDir usable;
  usable.write("analysis.out", analysis);
  const Outcome expected = oscderiv(usable, "analysis.out", "history");
  ASSERT_EQ(expected.status, 0);
  for (const TemporaryDirectory& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("analysis.out", analysis);
    c.prepare(dir);
    Invocation run = invocation(OSCDERIV_PATH, dir, {},
                                {{"FORT99", "analysis.out"}, {"FORT98", "history"}, {"TMPDIR", dir.file("tmp")}});
    if (c.mount) {
      std::filesystem::create_directory(dir.file("tmp"));
      run.mounts = {*c.mount};
      run.mounts.front().target = dir.file("tmp");
    }
    expect_tables_of(testing_support::run(run), expected);
    EXPECT_EQ(dir.read("history"), usable.read("history"));
  }
}

TEST(OpenFiles, HistoryNeedsNoTemporaryDirectory) {
  expect_history_without_temporary_directory({
      {.name = "TMPDIR missing"},
      {.name = "TMPDIR a file", .prepare = [](const TempDir& dir) { dir.write("tmp", "not a directory\n"); }},
  });
}

TEST(OpenFiles, HistoryNeedsNoWritableTemporaryDirectory) {
  TempDir probe;
  std::filesystem::create_directory(probe.file("tmp"));
  if (const auto why = testing_support::cannot_mount({{"tmpfs", probe.file("tmp"), "size=4k", true}})) {
    GTEST_SKIP() << "needs to mount a small file system: " << *why;
  }
  expect_history_without_temporary_directory({
      {.name = "TMPDIR read-only", .mount = testing_support::Mount{"tmpfs", "", "size=1m", true}},
      // One page: far less than the history of the run.
      {.name = "TMPDIR full", .mount = testing_support::Mount{"tmpfs", "", "size=4k"}},
  });
}

// ---- overlay file systems --------------------------------------------------

// A file read, in the lower layer of an overlay and with a second hard link
// there: opened for writing, it is copied up and takes a new inode.  It is
// refused all the same, and its content is kept in both layers.
struct OverlaySelfReplacement {
  SelfReplacement run;
  std::string link;  // the second hard link, in the lower layer
};

testing_support::Mount overlay_of(const TempDir& dir) {
  return {"overlay", dir.file("merged"),
          "lowerdir=" + dir.file("lower") + ",upperdir=" + dir.file("upper") + ",workdir=" + dir.file("work") +
              ",index=off"};
}

void make_overlay_layers(const TempDir& dir) {
  for (const char* layer : {"lower", "upper", "work", "merged"}) std::filesystem::create_directory(dir.file(layer));
}

void expect_refused_on_overlay(const OverlaySelfReplacement& c) {
  TempDir dir;
  make_overlay_layers(dir);
  dir.write("lower/" + c.run.file, c.run.content);
  std::filesystem::create_hard_link(dir.file("lower/" + c.run.file), dir.file("lower/" + c.link));
  Invocation run = invocation(c.run.program, dir, c.run.arguments, c.run.env);
  run.mounts = {overlay_of(dir)};
  run.directory = dir.file("merged");
  expect_refused(testing_support::run(run), 98, dir.file("merged/" + c.run.file));
  EXPECT_EQ(dir.read("lower/" + c.run.file), c.run.content);
  if (dir.exists("upper/" + c.run.file)) {
    EXPECT_EQ(dir.read("upper/" + c.run.file), c.run.content);
  }
}

TEST(OpenFiles, SameFileIsRefusedOnAnOverlayThatCopiesItUp) {
  TempDir probe;
  make_overlay_layers(probe);
  if (const auto why = testing_support::cannot_mount({overlay_of(probe)})) {
    GTEST_SKIP() << "needs to mount an overlay: " << *why;
  }
  const OverlaySelfReplacement cases[] = {
      {{"pertgen, run 1 is the baseline", PERTGEN_PATH, {"3", "job1PERTGEN"}, {}, "job1PERTGEN.inp", kBaseline},
       "baseline.inp"},
      {{"oscderiv, the history is the analysis output", OSCDERIV_PATH, {},
        {{"FORT99", "analysis.out"}, {"FORT98", "analysis.out"}}, "analysis.out", oscillation_output()},
       "analysis.keep"},
  };
  for (const OverlaySelfReplacement& c : cases) {
    SCOPED_TRACE(c.run.name);
    expect_refused_on_overlay(c);
  }
}

// ---- a results table on a FIFO ---------------------------------------------

// Opened for writing only, a FIFO table waits for its reader as any writer
// of a FIFO does, and the reader gets the whole block.
TEST(OpenFiles, ResultsTableOnAFifoWaitsForItsReader) {
  const Env here = {{"FORT99", "analysis.out"}};
  TempDir regular;
  regular.write("analysis.out", kAnalysisOutput);
  const Outcome first = testing_support::run(invocation(PERTCOLLECT_PATH, regular, {"job", "results"}, here));
  ASSERT_EQ(first.status, 0) << first.err;
  TempDir dir;
  dir.write("analysis.out", kAnalysisOutput);
  make_fifo(dir, "results");
  auto running = std::async(std::launch::async, [&] {
    return testing_support::run(invocation(PERTCOLLECT_PATH, dir, {"job", "results"}, here));
  });
  EXPECT_EQ(running.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout)
      << "ended before the table had a reader";
  testing_support::FifoReader reader(dir.file("results"), kTimeout);
  EXPECT_EQ(reader.take(), regular.read("results"));
  const Outcome outcome = running.get();
  ASSERT_TRUE(ended_by_itself(outcome));
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out, first.out);
}

// ---- shared sticky directories ---------------------------------------------

// A protection of the system, as "0" (off), "1" or "2" (on, the stricter);
// empty when it cannot be read.
std::string protection_setting(const std::string& path) {
  std::string value;
  std::ifstream(path) >> value;
  return value;
}

// Switches a protection that is off on for as long as it lives, and off
// again after.  One that is on, as 1 or as 2, is left as it is, so that no
// test ever lowers a protection of the machine.
class ProtectionSwitchedOn {
 public:
  explicit ProtectionSwitchedOn(std::string path)
      : path_(std::move(path)), switched_(protection_setting(path_) == "0") {
    if (switched_) set("1");
  }
  ~ProtectionSwitchedOn() {
    if (switched_) set("0");
  }
  ProtectionSwitchedOn(const ProtectionSwitchedOn&) = delete;
  ProtectionSwitchedOn& operator=(const ProtectionSwitchedOn&) = delete;

 private:
  void set(const std::string& value) const { std::ofstream(path_) << value << '\n'; }
  std::string path_;
  bool switched_;
};

// Where the system refuses to create over another user's file or FIFO in a
// shared sticky directory.  The cases hold under 1 and 2 alike: 2 refuses
// in sticky directories writable by their group too, and those here are
// writable by all.
const char* const kStickyProtections[] = {"/proc/sys/fs/protected_regular", "/proc/sys/fs/protected_fifos"};

// Both protections on for as long as it lives.
struct ProtectedStickyDirectories {
  ProtectionSwitchedOn regular_files{kStickyProtections[0]};
  ProtectionSwitchedOn fifos{kStickyProtections[1]};
};

// Why the protections of sticky directories cannot be had here, or nothing.
std::optional<std::string> cannot_protect_sticky_directories() {
  if (::geteuid() != 0) return "needs root to set fs.protected_regular and fs.protected_fifos";
  for (const char* path : kStickyProtections) {
    const std::string setting = protection_setting(path);
    if (setting.empty()) return std::string("cannot read ") + path;
    if (setting == "0" && ::access(path, W_OK) != 0) return std::string("cannot switch on ") + path;
  }
  return std::nullopt;
}

// The owner of a shared directory: neither the user who runs the programs
// nor the one who plants files there.
constexpr unsigned kDirectoryOwner = testing_support::kUnprivilegedId - 1;

// Open to all, with the sticky bit or without it (`mode`).
void share(const TempDir& dir, mode_t mode) {
  if (::chown(dir.path().c_str(), kDirectoryOwner, kDirectoryOwner) != 0 || ::chmod(dir.path().c_str(), mode) != 0) {
    throw std::runtime_error("share " + dir.path());
  }
}

// What lies under an output's name before the run, writable by all.
enum class Planted { kNothing, kOwnFile, kOthersFile, kOthersFifo };

const std::string kPlantedText = "put here before the run\n";

void plant(const TempDir& dir, const std::string& name, Planted planted) {
  if (planted == Planted::kNothing) return;
  if (planted == Planted::kOthersFifo) {
    make_fifo(dir, name);
  } else {
    dir.write(name, kPlantedText);
  }
  if (planted != Planted::kOwnFile) give_away(dir.file(name));
  if (::chmod(dir.file(name).c_str(), 0666) != 0) throw std::runtime_error("chmod " + name);
}

struct stat status_of(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) throw std::runtime_error("lstat " + path);
  return status;
}

Result run_in(const TempDir& dir, const Study& study) {
  Result result{testing_support::run(study.invocation(dir)), files_of(dir)};
  result.outcome.err = with_directory_named(result.outcome.err, dir.path());
  return result;
}

// A run's output, with how the run ends when the system refuses it.
struct SharedOutput {
  Study study;
  std::string output;
  int unit;
  int status;
  std::string words;
  bool reader_waits;  // on a FIFO planted under the output's name
};

std::vector<SharedOutput> shared_outputs() {
  const Env here = {{"FORT99", "analysis.out"}, {"FORT98", "history"}};
  const std::string cannot_open = "cannot open file (Permission denied)";
  return {
      {{"pertcollect, the results table", [](const TempDir& dir) { dir.write("analysis.out", kAnalysisOutput); },
        [=](const TempDir& dir) { return invocation(PERTCOLLECT_PATH, dir, {"job", "results"}, here); }},
       "results", 98, 30, cannot_open, false},
      {{"oscderiv, the history", [](const TempDir& dir) { dir.write("analysis.out", oscillation_run(2, 'w')); },
        [=](const TempDir& dir) { return invocation(OSCDERIV_PATH, dir, {}, here); }},
       "history", 98, 32, "cannot write file (Permission denied)", true},
      {{"pertgen, a run file", write_baseline,
        [=](const TempDir& dir) { return invocation(PERTGEN_PATH, dir, {"3", "hover"}, here); }},
       "job1PERTGEN.inp", 98, 30, cannot_open, false},
      {{"oscgen, an RC copy", write_baseline,
        [=](const TempDir& dir) { return invocation(OSCGEN_PATH, dir, {"hover"}, here); }},
       "hoverVDOT1.inp", 97, 30, cannot_open, false},
  };
}

// The program creates each output that is missing, so the system guards it
// as it guards the shell's > and >>: another user's file or FIFO under the
// output's name in a sticky directory is refused at once and left as it
// was, and a reader of that FIFO gets nothing.
void expect_others_output_refused(const SharedOutput& c, Planted planted) {
  const bool fifo = planted == Planted::kOthersFifo;
  SCOPED_TRACE(fifo ? "another user's FIFO, sticky" : "another user's file, sticky");
  TempDir dir;
  c.study.prepare(dir);
  share(dir, 01777);
  plant(dir, c.output, planted);
  std::optional<testing_support::FifoReader> reader;
  if (fifo && c.reader_waits) reader.emplace(dir.file(c.output), std::chrono::seconds(2));
  const Result result = run_in(dir, c.study);
  ASSERT_TRUE(ended_by_itself(result.outcome));
  EXPECT_EQ(result.outcome.status, c.status);
  EXPECT_EQ(result.outcome.err, report(c.words, c.unit, "DIR/" + c.output));
  const struct stat left = status_of(dir.file(c.output));
  EXPECT_EQ(left.st_uid, testing_support::kUnprivilegedId);
  EXPECT_EQ(S_ISFIFO(left.st_mode), fifo);
  if (!fifo) {
    EXPECT_EQ(result.files.at(c.output), kPlantedText);
  }
  if (reader) {
    EXPECT_EQ(reader->take(), "");
  }
}

// Where the system lets the output be created over, it is written as in a
// directory of the user's own: another user's file in a shared directory
// without the sticky bit, the user's own file in a sticky one, and a
// missing file there.
void expect_written_where_allowed(const SharedOutput& c) {
  // The same run in a directory of the user's own, with and without the
  // output already there.
  std::map<bool, Result> own_runs;
  for (const bool file_before : {false, true}) {
    TempDir own;
    c.study.prepare(own);
    plant(own, c.output, file_before ? Planted::kOwnFile : Planted::kNothing);
    own_runs[file_before] = run_in(own, c.study);
    ASSERT_EQ(own_runs[file_before].outcome.status, 0) << own_runs[file_before].outcome.err;
  }
  struct Control {
    const char* name;
    mode_t mode;
    Planted planted;
    unsigned owner;
  };
  const Control controls[] = {
      {"another user's file, no sticky bit", 0777, Planted::kOthersFile, testing_support::kUnprivilegedId},
      {"the user's own file, sticky", 01777, Planted::kOwnFile, 0},
      {"a missing file, sticky", 01777, Planted::kNothing, 0},
  };
  for (const Control& control : controls) {
    SCOPED_TRACE(control.name);
    const Result& expected = own_runs[control.planted != Planted::kNothing];
    TempDir dir;
    c.study.prepare(dir);
    share(dir, control.mode);
    plant(dir, c.output, control.planted);
    const Result result = run_in(dir, c.study);
    ASSERT_TRUE(ended_by_itself(result.outcome));
    EXPECT_EQ(result.outcome.status, 0);
    EXPECT_EQ(result.outcome.err, "");
    EXPECT_EQ(result.outcome.out, expected.outcome.out);
    EXPECT_EQ(result.files, expected.files);
    EXPECT_EQ(status_of(dir.file(c.output)).st_uid, control.owner);
  }
}

// One test switches the protections on, so that no test running beside it
// can switch them off again in its stead.
TEST(OpenFiles, SharedDirectoryOutputIsGuardedWhereTheSystemProtectsIt) {
  if (const auto why = cannot_protect_sticky_directories()) GTEST_SKIP() << *why;
  const ProtectedStickyDirectories protection;
  for (const SharedOutput& c : shared_outputs()) {
    SCOPED_TRACE(c.study.name);
    expect_others_output_refused(c, Planted::kOthersFile);
    expect_others_output_refused(c, Planted::kOthersFifo);
    expect_written_where_allowed(c);
  }
}

}  // namespace

// Each program's work run many times in one process, failing runs between
// good ones: every good run gives the same status, output and files as the
// first, and no run leaves a descriptor open.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "bad_input_fixtures.hpp"
#include "oscderiv.hpp"
#include "oscgen.hpp"
#include "pertcollect.hpp"
#include "pertderiv.hpp"
#include "pertgen.hpp"
#include "program_runner.hpp"

namespace {

using namespace bad_input_fixtures;
using testing_support::TempDir;

// Counts this process's open descriptors by listing /proc/self/fd. The iterator holds a descriptor
// of its own while it lists, but it does so on every call, so two counts are equal whenever
// nothing else was left open in between.
std::size_t open_descriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// What one in-process run did.
struct Run {
  // Stays -1 until work() returns, so a Run that never ran cannot compare equal to a good run's
  // status 0.
  int status = -1;
  std::string out;
  std::string err;
  std::map<std::string, std::string> files;  // every file of the directory afterwards

  // The defaulted comparison covers the status, both streams and every file by name and content.
  // expect_repeatable relies on this to decide "same as the first run".
  bool operator==(const Run&) const = default;
};

// Rewinds first because the offset sits at the end of what the program wrote through descriptor 1
// or 2. It then reads 4096-byte chunks until read returns 0 or an error.
std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  ::lseek(fd, 0, SEEK_SET);
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
  return text;
}

// Standard output and standard error go to files of their own while `work`
// runs in `dir`.
class Capture {
 public:
  explicit Capture(const TempDir& dir) : dir_(dir) {}

  Run run(const std::function<int()>& work) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    // Flushes before the descriptors are swapped, so text buffered by earlier code reaches the
    // real stdout and stderr and not this run's capture.
    std::fflush(stdout);
    std::fflush(stderr);
    // O_TMPFILE creates unnamed files in the run's directory, so the captures never appear among
    // result.files.
    const int out = ::open(".", O_TMPFILE | O_RDWR, 0600);
    const int err = ::open(".", O_TMPFILE | O_RDWR, 0600);
    // Copies of descriptors 1 and 2 let them be put back once work() returns.
    const int saved_out = ::dup(1), saved_err = ::dup(2);
    ::dup2(out, 1);
    ::dup2(err, 2);
    Run result;
    result.status = work();
    // Flushes again while 1 and 2 still point at the temporary files, so all of the work's
    // buffered output lands in the capture.
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(saved_out, 1);
    ::dup2(saved_err, 2);
    // read_all rewinds, so reading after 1 and 2 are restored still returns everything the run
    // wrote.
    result.out = read_all(out);
    result.err = read_all(err);
    for (int fd : {out, err, saved_out, saved_err}) ::close(fd);
    // Restores the working directory before listing; the listing itself uses dir_.path().
    std::filesystem::current_path(before);
    // Only regular files are recorded, so a directory the run made is not part of the comparison.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      if (entry.is_regular_file()) result.files[entry.path().filename().string()] = dir_.read(entry.path().filename());
    }
    return result;
  }

 private:
  // Holds a reference, so the TempDir must outlive the Capture. fresh_run keeps both in one scope.
  const TempDir& dir_;
};

// Runs `good`, then `bad` and `good` again three times, each in a fresh
// directory prepared by `prepare`.
void expect_repeatable(const std::function<void(const TempDir&)>& prepare, const std::function<int()>& good,
                       const std::function<void(const TempDir&)>& prepare_bad, const std::function<int()>& bad) {
  // Counted before any run, so a descriptor left open by any good or bad run shows up in the final
  // check.
  const std::size_t descriptors = open_descriptors();
  // Each call makes its own TempDir, so no run sees files left by an earlier one. Only state
  // inside the process can carry over between runs.
  auto fresh_run = [](const std::function<void(const TempDir&)>& setup, const std::function<int()>& work) {
    TempDir dir;
    setup(dir);
    return Capture(dir).run(work);
  };
  const Run first = fresh_run(prepare, good);
  // Uses ASSERT because every later round is compared with first, and that comparison means
  // nothing if the reference run failed.
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(first.err, "");
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const Run failed = fresh_run(prepare_bad, bad);
    EXPECT_NE(failed.status, 0);
    // A failing run must write exactly one line to standard error, its one-line report.
    EXPECT_EQ(std::count(failed.err.begin(), failed.err.end(), '\n'), 1) << failed.err;
    // Each good run after a failure must match the first run in status, output and files. This
    // shows the failure left nothing behind in the process.
    EXPECT_EQ(fresh_run(prepare, good), first);
  }
  EXPECT_EQ(open_descriptors(), descriptors);
}

// The environment of unit 99 and 98, restored afterwards.
class InProcess : public ::testing::Test {
 protected:
  // The tests name the files of units 99 and 98 through these variables. Overwrite flag 1 replaces
  // any value inherited from the outer environment.
  void SetUp() override {
    ::setenv("FORT99", "analysis.out", 1);
    ::setenv("FORT98", "history", 1);
  }
  // Both variables are removed after every test, so later tests in the process see neither.
  void TearDown() override {
    ::unsetenv("FORT99");
    ::unsetenv("FORT98");
  }
};

TEST_F(InProcess, Pertgen) {
  // The bad run keeps the same baseline name but cuts the file to its first 16 lines.
  expect_repeatable([](const TempDir& dir) { dir.write("hover.inp", kBaseline); },
                    [] { return run_pertgen({"3", "hover", "job", "-1.", "1.", "0.5"}); },
                    [](const TempDir& dir) { dir.write("hover.inp", first_lines(kBaseline, 16)); },
                    [] { return run_pertgen({"3", "hover"}); });
}

TEST_F(InProcess, Pertcollect) {
  // Returns a setup that also writes a results table holding an earlier block, so every run
  // appends to a table that already has content.
  const auto with_table = [](const std::string& analysis) {
    return [analysis](const TempDir& dir) {
      dir.write("analysis.out", analysis);
      dir.write("results", "an earlier block\n");
    };
  };
  // The bad run uses the same command; only its analysis output is cut, to 20 lines.
  expect_repeatable(with_table(kAnalysisOutput), [] { return run_pertcollect({"job", "results"}); },
                    with_table(first_lines(kAnalysisOutput, 20)), [] { return run_pertcollect({"job", "results"}); });
}

TEST_F(InProcess, Pertderiv) {
  // pertderiv takes no arguments, so the good and bad runs differ only in the table, which is cut
  // to 6 lines for the bad run.
  expect_repeatable([](const TempDir& dir) { dir.write("analysis.out", kResultsTable); },
                    [] { return run_pertderiv({}); },
                    [](const TempDir& dir) { dir.write("analysis.out", first_lines(kResultsTable, 6)); },
                    [] { return run_pertderiv({}); });
}

TEST_F(InProcess, Oscgen) {
  // Every setup also writes the rotor input file next to the baseline.
  const auto with_rotor = [](const std::string& baseline) {
    return [baseline](const TempDir& dir) {
      dir.write("hover.inp", baseline);
      dir.write("rotor.inp", kRotorInput);
    };
  };
  // The bad run cuts the baseline to 13 lines.
  expect_repeatable(with_rotor(kBaseline), [] { return run_oscgen({"hover"}); }, with_rotor(first_lines(kBaseline, 13)),
                    [] { return run_oscgen({"hover"}); });
}

TEST_F(InProcess, Oscderiv) {
  // The bad run cuts the oscillation output to 30 lines.
  expect_repeatable([](const TempDir& dir) { dir.write("analysis.out", oscillation_output()); },
                    [] { return run_oscderiv({}); },
                    [](const TempDir& dir) { dir.write("analysis.out", first_lines(oscillation_output(), 30)); },
                    [] { return run_oscderiv({}); });
}

}  // namespace

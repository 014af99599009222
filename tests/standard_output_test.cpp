// Every program with a standard output that cannot be written: a full disk
// (/dev/full) or a closed descriptor.  What the program printed is lost, so
// the run fails with the report of the failed write and status 32, and its
// files are written as in a run that could print.  A failure of a file
// keeps its own report, and a program that prints nothing still ends well.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bad_input_fixtures.hpp"
#include "program_runner.hpp"

namespace {

using namespace bad_input_fixtures;
using testing_support::Invocation;
using testing_support::Outcome;
using testing_support::Output;
using testing_support::TempDir;

Result run_study(const Study& study, Output output) {
  TempDir dir;
  study.prepare(dir);
  Result result{testing_support::run(study.invocation(dir), output), files_of(dir)};
  result.outcome.err = with_directory_named(result.outcome.err, dir.path());
  return result;
}

const struct {
  Output output;
  const char* report;
} kUnwritable[] = {
    {Output::kFull, "cannot write standard output (No space left on device)\n"},
    {Output::kClosed, "cannot write standard output (Bad file descriptor)\n"},
};

void write_baseline(const TempDir& dir) {
  dir.write("hover.inp", kBaseline);
  dir.write("rotor.inp", kRotorInput);
}

// The refusal of an attitude that is not zero, found while the first run
// file is being written.
void write_baseline_with_attitude(const TempDir& dir) {
  dir.write("hover.inp",
            lines({" early YAW block", "NROTOR", "2", "YAW", "1 0 0", " caption", "0 0 0", " caption", "0 0 0",
                   "SFRAME", "2", " caption", "0 0 0", "YAW", "0 0 0", " caption", "40 0 0", " caption", "0 0 0"}));
}

Invocation pertgen(const TempDir& dir, std::vector<std::string> arguments) {
  return {PERTGEN_PATH, std::move(arguments), dir.path(), {}, ""};
}

Invocation oscgen(const TempDir& dir, std::vector<std::string> arguments) {
  return {OSCGEN_PATH, std::move(arguments), dir.path(), {}, ""};
}

Invocation pertderiv(const TempDir& dir) { return {PERTDERIV_PATH, {}, dir.path(), {{"FORT99", "table"}}, ""}; }

Invocation oscderiv(const TempDir& dir, const std::string& history) {
  return {OSCDERIV_PATH, {}, dir.path(), {{"FORT99", "analysis.out"}, {"FORT98", history}}, ""};
}

// Each run ends with status 0 and lines on standard output when it can print.
void expect_failed_print(const std::vector<Study>& studies) {
  for (const Study& study : studies) {
    SCOPED_TRACE(study.name);
    const Result printed = run_study(study, Output::kCaptured);
    ASSERT_EQ(printed.outcome.status, 0);
    ASSERT_NE(printed.outcome.out, "");
    for (const auto& unwritable : kUnwritable) {
      const Result lost = run_study(study, unwritable.output);
      EXPECT_EQ(lost.outcome.status, 32);
      EXPECT_EQ(lost.outcome.err, unwritable.report);
      EXPECT_EQ(lost.files, printed.files);
    }
  }
}

TEST(StandardOutput, LostProductFailsAndTheFilesAreWhole) {
  expect_failed_print({
      {"pertgen echo line", write_baseline, [](const TempDir& dir) { return pertgen(dir, {"3", "hover"}); }},
      {"oscgen run lines", write_baseline, [](const TempDir& dir) { return oscgen(dir, {"hover"}); }},
      {"pertderiv derivative table", [](const TempDir& dir) { dir.write("table", kResultsTable); }, pertderiv},
      {"oscderiv tables", [](const TempDir& dir) { dir.write("analysis.out", oscillation_output()); },
       [](const TempDir& dir) { return oscderiv(dir, "history"); }},
  });
}

TEST(StandardOutput, LostRefusalFails) {
  expect_failed_print({
      {"pertgen command line", [](const TempDir&) {}, [](const TempDir& dir) { return pertgen(dir, {}); }},
      {"oscgen command line", [](const TempDir&) {}, [](const TempDir& dir) { return oscgen(dir, {}); }},
      {"pertgen attitude, first run file half written", write_baseline_with_attitude,
       [](const TempDir& dir) { return pertgen(dir, {"1", "hover"}); }},
  });
}

// The failure of a file is reported as when standard output can be written,
// though the lines printed before it are lost.
TEST(StandardOutput, FailureOfAFileKeepsItsReport) {
  const std::vector<Study> studies = {
      {"pertgen baseline cut short", [](const TempDir& dir) { dir.write("hover.inp", first_lines(kBaseline, 11)); },
       [](const TempDir& dir) { return pertgen(dir, {"3", "hover"}); }},
      {"pertgen refusal with an unwritable run file",
       [](const TempDir& dir) {
         write_baseline_with_attitude(dir);
         std::filesystem::create_symlink("/dev/full", dir.file("job1PERTGEN.inp"));
       },
       [](const TempDir& dir) { return pertgen(dir, {"1", "hover"}); }},
      {"oscderiv unwritable history", [](const TempDir& dir) { dir.write("analysis.out", oscillation_output()); },
       [](const TempDir& dir) { return oscderiv(dir, "/dev/full"); }},
  };
  for (const Study& study : studies) {
    SCOPED_TRACE(study.name);
    const Result printed = run_study(study, Output::kCaptured);
    ASSERT_NE(printed.outcome.status, 0);
    for (const auto& unwritable : kUnwritable) {
      const Result lost = run_study(study, unwritable.output);
      EXPECT_EQ(lost.outcome.status, printed.outcome.status);
      EXPECT_EQ(lost.outcome.err, printed.outcome.err);
      EXPECT_EQ(lost.files, printed.files);
    }
  }
}

TEST(StandardOutput, ProgramThatPrintsNothingEndsWell) {
  const Study collection{"pertcollect", [](const TempDir& dir) { dir.write("analysis.out", kAnalysisOutput); },
                         [](const TempDir& dir) {
                           return Invocation{PERTCOLLECT_PATH, {"job", "results"}, dir.path(),
                                             {{"FORT99", "analysis.out"}}, ""};
                         }};
  const Result printed = run_study(collection, Output::kCaptured);
  ASSERT_EQ(printed.outcome.out, "");
  for (const auto& unwritable : kUnwritable) {
    const Result silent = run_study(collection, unwritable.output);
    EXPECT_EQ(silent.outcome.status, 0);
    EXPECT_EQ(silent.outcome.err, "");
    EXPECT_EQ(silent.files, printed.files);
  }
}

}  // namespace

/*
 * Exercises the file layer the programs share. It covers the text helpers, InputFile's line
 * reading with step back and rewind, OutputFile's replace and append modes, and the refusal to
 * replace a file read in the same run. It also covers private temporary copies, the run_program
 * frame that turns failures into exit statuses and reports on standard error, and the resolution
 * of unit file names. Several tests change the working directory, environment variables or
 * descriptor 1 and put them back. File failures are checked through FileError's status and its
 * report text.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "console.hpp"
#include "file_names.hpp"
#include "input_file.hpp"
#include "list_input.hpp"
#include "message.hpp"
#include "output_file.hpp"
#include "program.hpp"
#include "program_runner.hpp"
#include "text.hpp"

namespace rotor {
namespace {

using testing_support::TempDir;

// A tab is not a blank for lenstr, so "ab\t " has length 3. fit pads or cuts to exactly the width.
TEST(Text, LenstrCountsOnlyBlanksAsBlank) {
  EXPECT_EQ(lenstr("ab  "), 2);
  EXPECT_EQ(lenstr("  ab"), 4);
  EXPECT_EQ(lenstr("    "), 0);
  EXPECT_EQ(lenstr(""), 0);
  EXPECT_EQ(lenstr("ab\t "), 3);
  EXPECT_EQ(fit("hover", 8), "hover   ");
  EXPECT_EQ(fit("hovering", 5), "hover");
  EXPECT_EQ(trimmed(cut(std::string(150, 'x'), 120)).size(), 120u);
}

TEST(InputFile, LineEndsAndLastLineWithoutFeed) {
  TempDir dir;
  // Only the carriage return right before a line feed is dropped, so "two\r\r\n" reads as "two\r".
  // A last line without a feed is still read, and next_line then returns nothing.
  dir.write("in", "one\r\ntwo\r\r\n\n   \nlast");
  InputFile file(99, dir.file("in"), InputFile::Open::kExisting);
  EXPECT_EQ(file.read_line(), "one");
  EXPECT_EQ(file.read_line(), "two\r");
  EXPECT_EQ(file.read_line(), "");
  EXPECT_EQ(trimmed(file.read_line()), "");
  EXPECT_EQ(file.read_line(), "last");
  EXPECT_FALSE(file.next_line());
}

TEST(InputFile, StepBackAndRewind) {
  TempDir dir;
  dir.write("in", "1\n2 3\n4\n");
  InputFile file(99, dir.file("in"), InputFile::Open::kExisting);
  EXPECT_EQ(file.read_line(), "1");
  file.step_back();
  EXPECT_EQ(file.read_line(), "1");
  float a = 0, b = 0, c = 0;
  // read_list fills a, b and c from "2 3" and "4". It ends on "4", so the step back rereads that
  // line.
  read_list(file, {a, b, c});  // over lines 2 and 3
  file.step_back();
  EXPECT_EQ(file.read_line(), "4");
  file.rewind();
  EXPECT_EQ(file.read_line(), "1");
}

TEST(InputFile, LinesLongerThanABlock) {
  TempDir dir;
  // 3 << 20 characters, 3 MiB. The line must come back whole, and also after a step back over it.
  const std::string long_line(3 << 20, 'x');
  dir.write("in", "a\n" + long_line + "\nb");
  InputFile file(99, dir.file("in"), InputFile::Open::kExisting);
  EXPECT_EQ(file.read_line(), "a");
  EXPECT_EQ(file.read_line(), long_line);
  file.step_back();
  EXPECT_EQ(file.read_line().size(), long_line.size());
  EXPECT_EQ(file.read_line(), "b");
}

// Works in a directory of its own and goes back where it was.
class InDirectory {
 public:
  // get_current_dir_name returns a malloc'd string, so the destructor frees it with std::free
  // after changing back.
  explicit InDirectory(const std::string& dir) : previous_(::get_current_dir_name()) {
    EXPECT_EQ(::chdir(dir.c_str()), 0);
  }
  ~InDirectory() {
    EXPECT_EQ(::chdir(previous_), 0);
    std::free(previous_);
  }

 private:
  char* previous_;
};

// The name is given with blanks and as a relative path. The report trims it and shows the full
// path under the current directory.
TEST(InputFile, FailuresNameTheUnitAndTheFullPath) {
  TempDir dir;
  dir.write("fort.99", "only\n");
  const InDirectory inside(dir.path());
  InputFile file(99, "  fort.99 ", InputFile::Open::kExisting);
  file.read_line();
  try {
    file.read_line();
    FAIL();
  } catch (const FileError& error) {
    // The test expects status 24 for end-of-file and 29 for a missing file.
    EXPECT_EQ(error.status(), 24);
    EXPECT_EQ(error.report(), "end-of-file during read, unit 99, file " + dir.path() + "/fort.99");
  }
  try {
    InputFile missing(98, "nothing", InputFile::Open::kExisting);
    FAIL();
  } catch (const FileError& error) {
    EXPECT_EQ(error.status(), 29);
    EXPECT_EQ(error.report(), "file not found, unit 98, file " + dir.path() + "/nothing");
  }
}

TEST(InputFile, OpenOrCreateMakesAnEmptyFile) {
  TempDir dir;
  {
    // With kOrCreate, a missing file is created empty and reads as having no lines.
    InputFile file(99, dir.file("made"), InputFile::Open::kOrCreate);
    EXPECT_FALSE(file.next_line());
  }
  EXPECT_TRUE(dir.exists("made"));
  EXPECT_EQ(dir.read("made"), "");
}

TEST(OutputFile, ReplaceAndAppend) {
  TempDir dir;
  dir.write("out", "a much longer earlier content\nof two lines\n");
  {
    // Replacing drops the longer earlier content. Here close() is called directly, while the other
    // files close at the end of their scope. Appending to a missing file creates it.
    OutputFile file(98, dir.file("out"), OutputFile::Open::kCreateOrReplace);
    file.write_line("new");
    file.close();
  }
  EXPECT_EQ(dir.read("out"), "new\n");
  {
    OutputFile file(98, dir.file("out"), OutputFile::Open::kAppend);
    file.write_line("more");
  }
  EXPECT_EQ(dir.read("out"), "new\nmore\n");
  {
    OutputFile file(98, dir.file("fresh"), OutputFile::Open::kAppend);
    file.write_line("first");
  }
  EXPECT_EQ(dir.read("fresh"), "first\n");
}

TEST(OutputFile, AppendAfterALastLineWithoutLineFeed) {
  TempDir dir;
  dir.write("out", "a\nb");
  { OutputFile untouched(98, dir.file("out"), OutputFile::Open::kAppend); }
  EXPECT_EQ(dir.read("out"), "a\nb");
  {
    OutputFile file(98, dir.file("out"), OutputFile::Open::kAppend);
    file.write_text("c\n");
    file.write_line("d");
  }
  EXPECT_EQ(dir.read("out"), "a\nb\nc\nd\n");
}

// Within a run, a file that was read is refused under every other name,
// and left as it was; the next run may write it.
TEST(OutputFile, FileReadIsNeverReplacedUnderAnotherName) {
  // The hard link, the symbolic link and the path through ".." all reach the read file. Each is
  // refused, so the check goes by the file itself, not by how its name is spelled.
  TempDir dir;
  dir.write("in", "baseline\n");
  std::filesystem::create_directory(dir.file("sub"));
  std::filesystem::create_hard_link(dir.file("in"), dir.file("hard"));
  std::filesystem::create_symlink("in", dir.file("soft"));
  for (const char* name : {"in", "hard", "soft", "sub/../in"}) {
    SCOPED_TRACE(name);
    ::testing::internal::CaptureStderr();
    // The input file is closed before the output is opened. The run still remembers that it was
    // read.
    const int status = run_program([&] {
      { InputFile read_and_closed(99, dir.file("in"), InputFile::Open::kExisting); }
      OutputFile replaced(97, dir.file(name), OutputFile::Open::kCreateOrReplace);
      replaced.write_line("lost");
    });
    EXPECT_EQ(status, kStatusCannotOpen);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "cannot replace the file read on unit 99, unit 97, file " + dir.file(name) + "\n");
    EXPECT_EQ(dir.read("in"), "baseline\n");
  }
  // A new run_program starts with no record of files read, so writing through the hard link
  // replaces "in".
  const int next_run =
      run_program([&] { OutputFile(97, dir.file("hard"), OutputFile::Open::kCreateOrReplace).write_line("new"); });
  EXPECT_EQ(next_run, 0);
  EXPECT_EQ(dir.read("in"), "new\n");
}

// The private copy has no name anywhere; read back, it gives its lines, and
// its failures name the file it is a copy of.
TEST(OutputFile, PrivateCopyIsReadBackUnderTheNameItCopies) {
  TempDir tmpdir;
  // TMPDIR is pointed at a fresh directory for the copy and restored afterwards, including unset
  // if it was unset.
  const char* saved = std::getenv("TMPDIR");
  const std::string saved_tmpdir = saved != nullptr ? saved : "";
  ::setenv("TMPDIR", tmpdir.path().c_str(), 1);
  {
    // The second name is the one failures report; the tests show it as "/data/history".
    OutputFile copy = OutputFile::private_copy(98, {"history", "/data/history"});
    for (int row = 0; row < 20000; ++row) copy.write_line("row " + std::to_string(row));
    InputFile rows = copy.read_back();
    // The copy leaves no entry in TMPDIR even while it is written and read.
    EXPECT_TRUE(std::filesystem::is_empty(tmpdir.path()));
    rows.read_line();
    rows.rewind();
    int count = 0;
    while (const auto line = rows.next_line()) EXPECT_EQ(*line, "row " + std::to_string(count++));
    EXPECT_EQ(count, 20000);
    try {
      rows.read_line();
      FAIL();
    } catch (const FileError& error) {
      EXPECT_EQ(error.report(), "end-of-file during read, unit 98, file /data/history");
    }
  }
  if (saved != nullptr) {
    ::setenv("TMPDIR", saved_tmpdir.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}

// Every way a run can end with a file that cannot take its lines (/dev/full
// accepts the opening and refuses every write): the failed write is
// reported, unless an earlier failure is already being reported.
TEST(ProgramFrame, NoFailedWriteIsLost) {
  const std::string kFull = "cannot write file (No space left on device), unit 98, file /dev/full\n";
  // Each case says how the scope ends, which status run_program must return and the exact text on
  // standard error.
  const struct {
    const char* name;
    std::function<void(OutputFile&)> end;
    int status;
    std::string report;
  } cases[] = {
      {"closed", [](OutputFile& file) { file.close(); }, kStatusCannotWrite, kFull},
      {"left open at the normal end", [](OutputFile&) {}, kStatusCannotWrite, kFull},
      {"left open at a refusal", [](OutputFile&) { stop_normally(); }, kStatusCannotWrite, kFull},
      {"left open at an earlier failure",
       [](OutputFile&) { throw FileError(kStatusEndOfFile, kWordsEndOfFile, {99, "/in"}); }, kStatusEndOfFile,
       "end-of-file during read, unit 99, file /in\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::testing::internal::CaptureStderr();
    // The line is written to /dev/full, whose writes fail, and then each case ends the file its
    // own way.
    const int status = run_program([&] {
      OutputFile file(98, "/dev/full", OutputFile::Open::kCreateOrReplace);
      file.write_line("pending");
      c.end(file);
    });
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.report);
  }
}

// A file that fails as it closes at the end of its scope is the first
// failure, and the program goes on to end with its report.
TEST(ProgramFrame, FailureAtTheEndOfAScopeIsReportedFirst) {
  ::testing::internal::CaptureStderr();
  // Closing the file at the end of the inner scope fails before the throw. That failure sets the
  // status, and the end-of-file error is not reported.
  const int status = run_program([] {
    {
      OutputFile file(97, "/dev/full", OutputFile::Open::kCreateOrReplace);
      file.write_line("pending");
    }
    throw FileError(kStatusEndOfFile, kWordsEndOfFile, {99, "/in"});
  });
  EXPECT_EQ(status, kStatusCannotWrite);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "cannot write file (No space left on device), unit 97, file /dev/full\n");
  // The next run starts with nothing kept.
  EXPECT_EQ(run_program([] {}), 0);
}

// Runs in one process, as the in-process tests and the fuzzers run the
// programs: a standard output that failed in one run is not held against
// the next.
TEST(ProgramFrame, FailedStandardOutputIsReportedInItsOwnRunOnly) {
  // Flushing before the swap keeps earlier buffered output from going to /dev/full. dup keeps the
  // real descriptor so it can be restored.
  std::fflush(stdout);
  const int saved = ::dup(1);
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  ::dup2(full, 1);
  ::testing::internal::CaptureStderr();
  // Only the run that printed fails. The next run, with standard output still full but nothing
  // printed, ends with 0, so exactly one report appears.
  const int lost = run_program([] { print_line("lost"); });
  const int silent = run_program([] {});
  ::dup2(saved, 1);
  const int printed = run_program([] { print_line(""); });
  for (int fd : {full, saved}) ::close(fd);
  EXPECT_EQ(lost, kStatusCannotWrite);
  EXPECT_EQ(silent, 0);
  EXPECT_EQ(printed, 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "cannot write standard output (No space left on device)\n");
}

TEST(FileNames, DefaultUnitFilesAndHome) {
  ::unsetenv("FORT97");
  // default_unit_name returns the FORTnn variable as it stands, blanks included, and
  // resolve_file_name trims it. "~" takes HOME, and with HOME unset "~/a/b" becomes "/a/b".
  EXPECT_EQ(default_unit_name(97), "fort.97");
  ::setenv("FORT97", " run7.out ", 1);
  EXPECT_EQ(default_unit_name(97), " run7.out ");
  EXPECT_EQ(resolve_file_name(97, default_unit_name(97)).path, "run7.out");
  ::unsetenv("FORT97");
  ::setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(resolve_file_name(97, "~/a/b").path, "/home/someone/a/b");
  ::unsetenv("HOME");
  EXPECT_EQ(resolve_file_name(97, "~/a/b").path, "/a/b");
  EXPECT_EQ(resolve_file_name(97, "/abs/x").full_path, "/abs/x");
}

}  // namespace
}  // namespace rotor

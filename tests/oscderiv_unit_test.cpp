// oscderiv internals: the general number form, the second reading of a
// history file that holds more rows than the scan wrote, and the order in
// which the history and its copy are made.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "console.hpp"
#include "general_number.hpp"
#include "harmonic_analysis.hpp"
#include "history_file.hpp"
#include "history_output.hpp"
#include "input_file.hpp"
#include "program.hpp"
#include "program_runner.hpp"

namespace rotor::oscderiv {
namespace {

// Returns what put_general appends to an empty line.
std::string general(float value) {
  std::string line;
  put_general(line, value);
  return line;
}

// The form is chosen on the magnitude rounded to 4 decimals. 0.099996 rounds to 0.1000 and is
// fixed, while 0.09994 stays below 0.1 and takes an exponent. 9999.6 stays below 10000 and is
// fixed, though it prints as 10000. Every field is 12 wide.
TEST(GeneralNumber, FixedOrExponentOnTheMagnitudeRoundedTo4Decimals) {
  const struct {
    float value;
    const char* printed;
  } cases[] = {
      {0.0f, "   0.000    "},      {-0.0f, "   0.000    "},     {0.5f, "  0.5000    "},
      {0.1f, "  0.1000    "},      {0.099996f, "  0.1000    "}, {0.09999f, "  0.1000    "},
      {0.09994f, "  0.9994E-01"},  {0.0625f, "  0.6250E-01"},  {0.01f, "  0.1000E-01"},
      {0.005f, "  0.5000E-02"},    {0.00004f, "  0.4000E-04"}, {1.0f, "   1.000    "},
      {12.5f, "   12.50    "},     {100.0f, "   100.0    "},   {1234.5f, "   1234.    "},
      {9999.4f, "   9999.    "},   {9999.6f, "  10000.    "},  {10000.0f, "  0.1000E+05"},
      {20000.0f, "  0.2000E+05"},  {-2.5f, "  -2.500    "},   {-0.02f, " -0.2000E-01"},
      {-9999.6f, " -10000.    "},  {99999.0f, "  0.1000E+06"}, {-0.00004f, " -0.4000E-04"},
      {std::numeric_limits<float>::max(), "  0.3403E+39"},
      {std::numeric_limits<float>::denorm_min(), "  0.1401E-44"},
      {std::numeric_limits<float>::quiet_NaN(), "         NaN"},
      {std::numeric_limits<float>::infinity(), "    Infinity"},
      {-std::numeric_limits<float>::infinity(), "   -Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(general(c.value), c.printed) << c.value;
}

TEST(HarmonicAnalysis, StopsOnMoreRowsThanTheScanWrote) {
  testing_support::TempDir dir;
  // The header and three rows, while the ScanResult below claims two.
  std::string text(history_header());
  std::string row;
  for (float time : {0.01f, 0.02f, 0.03f}) {
    format_history_row(row, {time, {50, 0, std::sin(time)}, 0, 0, 0, 0, 0, 0, {1, 2, 3, 4, 5, 6}});
    text += "\n" + row;
  }
  dir.write("history", text + "\n");
  const ScanResult scan{2, 0, 0.01f};
  const LoadHistory val;
  ::testing::internal::CaptureStdout();
  const int status = run_program([&] {
    InputFile history(98, dir.file("history"), InputFile::Open::kExisting);
    // Skips the header line before the analysis reads rows.
    history.read_line();
    analyse_harmonics(history, scan, val, {100.0f, 1});
  });
  // Flushes the buffered output so the capture holds the message.
  flush_output();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "  ??? HISTORY FILE HAS MORE ROWS THAN WRITTEN in oscderiv ???\n");
}

// Room for one more open file only: the copy takes it, and the history
// file, opened after, cannot be opened.  It is left as it was.
TEST(HistoryOutput, CopyIsMadeBeforeTheHistoryFileIsTouched) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' checks of a failure need descriptors of their own";
#endif
  testing_support::TempDir dir;
  dir.write("history", "an earlier history\n");
  ::setenv("FORT98", dir.file("history").c_str(), 1);
  ::testing::internal::CaptureStderr();
  // Duplicating descriptor 0 finds the lowest free one, which is closed at once. A limit of
  // next_free + 1 then leaves room for that one descriptor only.
  const int next_free = ::fcntl(0, F_DUPFD_CLOEXEC, 0);
  ::close(next_free);
  rlimit saved{};
  ::getrlimit(RLIMIT_NOFILE, &saved);
  rlimit one_more = saved;
  one_more.rlim_cur = static_cast<rlim_t>(next_free + 1);
  ::setrlimit(RLIMIT_NOFILE, &one_more);
  // The limit and FORT98 are restored before the checks, so a failing check leaves the process as
  // it was.
  const int status = run_program([] { HistoryOutput history; });
  ::setrlimit(RLIMIT_NOFILE, &saved);
  ::unsetenv("FORT98");
  EXPECT_EQ(status, kStatusCannotOpen);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "cannot open file (Too many open files), unit 98, file " + dir.file("history") + "\n");
  // The earlier text stays, because the copy is opened first and the history open then fails.
  EXPECT_EQ(dir.read("history"), "an earlier history\n");
}

}  // namespace
}  // namespace rotor::oscderiv

/*
 * Checks the fixed-width text of the results and derivative tables and how LoadBlockReader parses
 * blocks of loads. The table tests build rows or capture standard output and compare exact
 * strings. The load block tests write a file of heading lines, each followed by six value lines,
 * read it through InputFile, and inspect what Recorder received through the LoadBlockStore calls.
 */
#include <gtest/gtest.h>

#include <map>

#include "console.hpp"
#include "derivative_table.hpp"
#include "load_block.hpp"
#include "message.hpp"
#include "program_runner.hpp"
#include "results_table.hpp"

namespace rotor {
namespace {

TEST(ResultsTable, HeaderAndRows) {
  EXPECT_EQ(results_header().size(), 180u);
  EXPECT_EQ(results_header().substr(2, 5), "Pitch");
  const FlightState state{2.5f, -0.0f, 50, 0, 1.5f, 0, 0.1f, 0};
  const Loads loads{1234.5f, -20.25f, 3000, 0.5f, 12, -7.125f};
  std::string block;
  add_rotor_row(block, state, loads, 1);
  add_all_row(block, state, loads);
  add_fuselage_row(block, state, loads);
  // Each value takes twelve columns with two decimals, so -0.0f shows as 0.00 and -7.125f as
  // -7.12.
  const std::string values =
      "        2.50        0.00       50.00        0.00        1.50        0.00        0.10        0.00     1234.50"
      "      -20.25     3000.00        0.50       12.00       -7.12";
  EXPECT_EQ(block, values + "       1\n" + values + "      All\n" + values + "      Fuselage\n");
}

TEST(DerivativeTable, RowsAndHeader) {
  const Loads component{12.5f, -3.25f, 0.0f, 1234.567f, -0.004f, 2.0e9f};
  const Loads totals{-1520.25f, 41.75f, -8.5f, -0.0f, 265.125f, -0.01f};
  ::testing::internal::CaptureStdout();
  // 2.0e9f does not fit in twelve columns, so that field is filled with asterisks, while -0.004f
  // keeps its sign as -0.00.
  print_derivative_table({true, " Change with wdot: ", std::span<const Loads>(&component, 1), totals});
  // Without the first flag and a caption, the table has no leading blank line or caption, only the
  // header and the All row.
  print_derivative_table({false, std::nullopt, {}, totals});
  // Output is flushed before the capture is read, so that buffered lines are included.
  flush_output();
  const std::string header = " Component    X-force     Y-force     Z-force    X-moment    Y-moment    Z-moment\n";
  const std::string all = "    All    -1520.25       41.75       -8.50        0.00      265.12       -0.01\n";
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "\n Change with wdot: \n" + header +
                "     1        12.50       -3.25        0.00     1234.57       -0.00************\n" + all + header +
                all);
}

// Keeps what a collector of one set of loads per rotor keeps.
class Recorder final : public LoadBlockStore {
 public:
  // A repeated component number overwrites the earlier loads.
  void store_component(std::int32_t number, const Loads& loads) override { components[number] = loads; }
  void store_fuselage(const Loads& loads) override { fuselage = loads; }
  void end_of_components(std::int32_t irotor, bool had) override {
    last = irotor;
    had_fuselage = had;
  }
  void store_totals(const Loads& loads) override { totals = loads; }

  std::map<std::int32_t, Loads> components;
  Loads fuselage{}, totals{};
  std::int32_t last = -1;
  bool had_fuselage = false;
};

std::string load_line(float value) { return "  load value line          " + std::to_string(value); }

// A heading line is followed by six load lines holding base, base+1 through base+5. With an empty
// heading, substr(1) below removes the blank first line, so the totals follow directly.
std::string group(const std::string& first, float base) {
  std::string text = first + "\n";
  for (int k = 0; k < 6; ++k) text += load_line(base + k) + "\n";
  return text;
}

TEST(LoadBlock, RotorsFuselageAndTotals) {
  testing_support::TempDir dir;
  // The line "dropped" between the fuselage and the totals is skipped. Reading stops after the
  // totals, which leaves "after" as the next line.
  dir.write("out", group(" Rotor  2", 20) + group(" Rotor  1", 10) + group(" Fuselage", 30) + "dropped\n" +
                       group("", 40).substr(1) + "after\n");
  InputFile file(99, dir.file("out"), InputFile::Open::kExisting);
  Recorder recorder;
  LoadBlockReader reader("pertcollect", LoadBlockReader::Fuselage::kSeparate);
  reader.read(file, recorder);
  EXPECT_EQ(recorder.components.at(2)[0], 20.0f);
  EXPECT_EQ(recorder.components.at(1)[5], 15.0f);
  EXPECT_EQ(recorder.fuselage[1], 31.0f);
  EXPECT_EQ(recorder.totals[5], 45.0f);
  // last holds the number of the last rotor read, here 1, not the highest.
  EXPECT_EQ(recorder.last, 1);
  EXPECT_TRUE(recorder.had_fuselage);
  EXPECT_EQ(file.read_line(), "after");
}

TEST(LoadBlock, FuselageAsComponentRaisesTheNumber) {
  testing_support::TempDir dir;
  dir.write("out", group(" Rotor  3", 1) + group(" Fusel", 2) + "dropped\n" + group("", 3).substr(1));
  InputFile file(99, dir.file("out"), InputFile::Open::kExisting);
  Recorder recorder;
  LoadBlockReader reader("oscderiv", LoadBlockReader::Fuselage::kComponent);
  reader.read(file, recorder);
  // With kComponent the fuselage is stored as the next component number: after rotor 3 it becomes
  // 4, which irotor() also reports.
  EXPECT_EQ(recorder.components.at(4)[0], 2.0f);
  EXPECT_EQ(recorder.last, 4);
  EXPECT_EQ(reader.irotor(), 4);
}

TEST(LoadBlock, RotorNumberAboveTheLimitStops) {
  testing_support::TempDir dir;
  dir.write("out", group(" Rotor101", 1));
  InputFile file(99, dir.file("out"), InputFile::Open::kExisting);
  Recorder recorder;
  LoadBlockReader reader("pertcollect", LoadBlockReader::Fuselage::kSeparate);
  ::testing::internal::CaptureStdout();
  // Rotor 101 is above the limit, so reading stops with NormalStop before anything is stored.
  EXPECT_THROW(reader.read(file, recorder), NormalStop);
  flush_output();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "  ??? INCREASE MXROTR in pertcollect ???\n");
  EXPECT_TRUE(recorder.components.empty());
}

}  // namespace
}  // namespace rotor

#include "analysis_scan.hpp"

#include <array>
#include <cstdint>
#include <string_view>

#include "field_input.hpp"
#include "text.hpp"

namespace pertcollect {

namespace {

using rotor::FieldReader;
using Vector = std::array<float, 3>;

constexpr std::size_t kLineWidth = 293;  // CMNT

// Three 12-column values after `skip` columns: layouts (17X,3F12.0),
// (30X,3F12.0) and (52X,3F12.0).
Vector read_vector(std::string_view line, const rotor::InputFile& file, std::size_t skip) {
  FieldReader fields(line, file);
  fields.skip(skip);
  Vector values;
  for (float& value : values) value = fields.real(12, 0);
  return values;
}

class Scan {
 public:
  Scan(rotor::InputFile& file, CollectedRun& run) : file_(file), run_(run) {}

  void run() {
    while (const auto line = file_.next_line()) {
      cmnt_ = rotor::cut(*line, kLineWidth);
      // Each test looks at what CMNT holds when it comes: a block before it
      // may have left another line there.
      if (rotor::has_text_at(cmnt_, 2, "SFRAME")) read_sframe_line();
      if (iframe_ == 2 && rotor::has_text_at(cmnt_, 8, "UWIND")) read_wind_line();
      if (rotor::has_text_at(cmnt_, 18, "Orientation")) read_orientation_block();
      if (rotor::is_weight_line(cmnt_)) loads_.read(file_, run_);
    }
  }

 private:
  // The line the last read ended on, read again: the line in CMNT, except
  // right after a frame-1 block, where it is the block's p, q, r line.
  std::string_view reread_line() {
    file_.step_back();
    return file_.read_line();
  }

  // A line read whole into CMNT that must outlast the reads after it.
  void hold_in_cmnt(std::string_view line) {
    held_.assign(line);
    cmnt_ = held_.view();
  }

  // Frame number, layout (9X,I2); frame 1 brings the frame-1 block.
  void read_sframe_line() {
    const std::string_view line = reread_line();
    cmnt_ = rotor::cut(line, kLineWidth);
    iframe_ = FieldReader(line, file_).skip(9).integer(2);
    if (iframe_ == 1) read_frame_one_block();
  }

  // Six lines passed over, then U, V, W and p, q, r.
  void read_frame_one_block() {
    for (int passed = 0; passed < 6; ++passed) hold_in_cmnt(file_.read_line());
    const Vector velocity = read_vector(file_.read_line(), file_, 17);
    const Vector rates = read_vector(file_.read_line(), file_, 17);
    run_.var = {0.0f, 0.0f, velocity[0], velocity[1], velocity[2], rates[0], rates[1], rates[2]};
  }

  void read_wind_line() {
    const std::string_view line = reread_line();
    cmnt_ = rotor::cut(line, kLineWidth);
    wind_ = read_vector(line, file_, 30);
  }

  // The angles (yaw, pitch, a third not used), a line passed over, the
  // vehicle velocity and p, q, r.
  void read_orientation_block() {
    const Vector angles = read_vector(reread_line(), file_, 52);
    run_.var[0] = angles[1];
    run_.var[1] = -angles[0];  // minus the yaw angle: a negative zero for a yaw of 0
    hold_in_cmnt(file_.read_line());
    const Vector vac = read_vector(file_.read_line(), file_, 52);
    for (std::size_t k = 0; k < 3; ++k) run_.var[2 + k] = vac[k] - wind_[k];
    const Vector rates = read_vector(file_.read_line(), file_, 52);
    for (std::size_t k = 0; k < 3; ++k) run_.var[5 + k] = rates[k];
  }

  rotor::InputFile& file_;
  CollectedRun& run_;
  rotor::LoadBlockReader loads_{"pertcollect", rotor::LoadBlockReader::Fuselage::kSeparate};
  std::string_view cmnt_;                // CMNT: a view of the last line, or of `held_`
  rotor::LineBuffer<kLineWidth> held_;
  std::int32_t iframe_ = 0;              // IFRAME
  Vector wind_{};                        // WIND
};

}  // namespace

void scan_analysis_output(rotor::InputFile& file, CollectedRun& run) { Scan(file, run).run(); }

}  // namespace pertcollect

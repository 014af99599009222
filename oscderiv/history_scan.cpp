#include "history_scan.hpp"

#include <array>
#include <string>

#include "field_input.hpp"
#include "history_file.hpp"
#include "message.hpp"
#include "text.hpp"

namespace rotor::oscderiv {

namespace {

constexpr std::size_t kLineWidth = 293;  // CMNT

using Velocity = std::array<float, 3>;  // U, V, W

bool is_reassign_line(std::string_view line) { return has_text_at(line, 2, "Reassign"); }
bool is_alpha_line(std::string_view line) { return has_text_at(line, 2, "ALPHA"); }
bool is_updating_line(std::string_view line) { return has_text_at(line, 6, "UPDATING"); }

// U, V, W in columns 34-78, layout (33X,3F15.4).
Velocity read_velocity(std::string_view line, const InputFile& file) {
  FieldReader fields(cut(line, kLineWidth), file);
  fields.skip(33);
  Velocity velocity;
  for (float& v : velocity) v = fields.real(15, 4);
  return velocity;
}

// An angle in columns 19-33, layout (18X,F15.4).
float read_angle(std::string_view line, const InputFile& file) {
  return read_real_field(cut(line, kLineWidth), 18, 15, 4, file);
}

// The time in columns 40-54, layout (39X,F15.4).
float read_time(std::string_view line, const InputFile& file) {
  return read_real_field(cut(line, kLineWidth), 39, 15, 4, file);
}

// What a velocity block gives: the Reassign line and the line after it, then
// the next ALPHA line and the line after it.
struct VelocityBlock {
  Velocity now;
  Velocity next;
  float alpha;
  float beta;
};

// `reassign_line` is the line just read from `file`.
VelocityBlock read_velocity_block(InputFile& file, std::string_view reassign_line) {
  VelocityBlock block;
  block.now = read_velocity(reassign_line, file);
  block.next = read_velocity(file.read_line(), file);
  std::string_view line = file.read_line();
  while (!is_alpha_line(cut(line, kLineWidth))) line = file.read_line();
  block.alpha = read_angle(line, file);
  block.beta = read_angle(file.read_line(), file);
  return block;
}

class OscillationScan final : public LoadBlockStore {
 public:
  OscillationScan(InputFile& input, HistoryOutput& history, LoadHistory& val)
      : input_(input), history_(history), val_(val) {
    row_text_.reserve(history_header().size());
  }

  ScanResult run() {
    if (!start()) return {};
    while (const auto next = input_.next_line()) {
      const std::string_view cmnt = cut(*next, kLineWidth);
      if (is_reassign_line(cmnt)) {
        started_ = true;
        take_velocity_block(cmnt);
      } else if (is_weight_line(cmnt)) {
        loads_.read(input_, *this);
      } else if (started_ && is_updating_line(cmnt)) {
        write_time_step(read_time(cmnt, input_));
      }
    }
    return {itime_ - 1, ncomp_, dt_};
  }

  void store_component(std::int32_t number, const Loads& loads) override {
    // A number below 1 names no component: its loads are read and dropped.
    if (number >= 1) val_.store(itime_, number, loads);
  }
  void store_fuselage(const Loads&) override {}  // the fuselage is a component here
  void end_of_components(std::int32_t irotor, bool) override { ncomp_ = irotor > 0 ? irotor : 0; }
  void store_totals(const Loads& loads) override { row_.totals = loads; }

 private:
  // The first velocity block gives the start state; false when the input
  // has no Reassign line.
  bool start() {
    for (;;) {
      const auto next = input_.next_line();
      if (!next) return false;
      const std::string_view cmnt = cut(*next, kLineWidth);
      if (!is_reassign_line(cmnt)) continue;
      const VelocityBlock block = read_velocity_block(input_, cmnt);
      vnow_ = block.now;
      vnext_ = block.next;
      alpha_old_ = block.alpha;
      beta_old_ = block.beta;
      vthen_ = vnow_;
      return true;
    }
  }

  void take_velocity_block(std::string_view reassign_line) {
    const VelocityBlock block = read_velocity_block(input_, reassign_line);
    vnow_ = block.now;
    vnext_ = block.next;
    alpha_now_ = block.alpha;
    beta_now_ = block.beta;
  }

  void write_time_step(float time_now) {
    dt_ = time_now - time_old_;
    if (dt_ != 0) {
      row_.rate_w = (vnow_[2] - vthen_[2]) / dt_;
      row_.rate_v = (vnow_[1] - vthen_[1]) / dt_;
      row_.rate_alpha = (alpha_now_ - alpha_old_) / dt_;
      row_.rate_beta = (beta_now_ - beta_old_) / dt_;
    }
    row_.time = time_now;
    row_.velocity = vnow_;
    row_.alpha = alpha_now_;
    row_.beta = beta_now_;
    format_history_row(row_text_, row_);
    history_.write_line(row_text_);

    time_old_ = time_now;
    alpha_old_ = alpha_now_;
    beta_old_ = beta_now_;
    ++itime_;
    vthen_ = vnow_;
    vnow_ = vnext_;
    if (itime_ > kMaxTimes) {
      print_message({" ??? INCREASE MXTIMES in oscderiv ???"});
      stop_normally();
    }
  }

  InputFile& input_;
  HistoryOutput& history_;
  LoadHistory& val_;
  LoadBlockReader loads_{"oscderiv", LoadBlockReader::Fuselage::kComponent};

  Velocity vnow_{};
  Velocity vnext_{};
  Velocity vthen_{};
  float alpha_now_ = 0;
  float beta_now_ = 0;
  float alpha_old_ = 0;
  float beta_old_ = 0;
  float time_old_ = 0;
  float dt_ = 0;
  bool started_ = false;
  std::int32_t itime_ = 1;
  std::int32_t ncomp_ = 0;
  HistoryRow row_;  // rates and totals carry over from step to step
  std::string row_text_;
};

}  // namespace

ScanResult scan_oscillation_run(InputFile& analysis_output, HistoryOutput& history, LoadHistory& val) {
  return OscillationScan(analysis_output, history, val).run();
}

}  // namespace rotor::oscderiv

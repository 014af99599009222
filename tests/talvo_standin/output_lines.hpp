// The lines of the stand-in's printed output.  The columns that the
// collectors read are fixed; the words around them are the kind of text an
// analysis code prints.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "linear_model.hpp"
#include "rc_input.hpp"

namespace talvo_standin {

// The printed output of one run, built line by line.
class Printout {
 public:
  void line(std::string_view text = {});
  // `label` padded to `value_column` - 1 columns, then the values, each
  // right-aligned in `width` columns with `decimals` decimals.
  void values(std::string_view label, std::size_t value_column, const std::vector<double>& numbers, int width,
              int decimals);

  // The line with the frame number in columns 10-11.
  void sframe_line(int frame, std::string_view remark);
  // The six lines after the SFRAME line of frame 1, then U, V, W and
  // p, q, r in columns 18-53.
  void body_state_block(const State& body);
  // The wind line: "UWIND" in columns 8-12, the wind in columns 31-66.
  void wind_line(const Vector3& wind);
  // The Orientation block: angles, a rule, velocity and rates in columns 53-88.
  void orientation_block(const Vector3& attitude, const Vector3& velocity, const Vector3& rates);
  // The load block from its "Weight" line to its six total lines.
  void load_block(std::string_view caption, const std::array<Loads, kComponents>& components);

  // Reassign line and the line after it: U, V, W in columns 34-78.
  void velocity_lines(const Vector3& now, const Vector3& next);
  // ALPHA line and the line after it: the angles in columns 19-33.
  void angle_lines(double alpha, double beta);
  // UPDATING line: the time in columns 40-54.
  void updating_line(double time);

  void write(const std::string& path) const;

 private:
  std::string text_;
};

}  // namespace talvo_standin

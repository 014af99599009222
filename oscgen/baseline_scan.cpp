#include "baseline_scan.hpp"

#include <array>
#include <cstdlib>

#include "input_file.hpp"
#include "lenstrip.hpp"
#include "list_input.hpp"
#include "message.hpp"
#include "rc_file.hpp"
#include "text.hpp"

namespace oscgen {

namespace {

constexpr std::size_t kLineWidth = 293;   // CMNT
constexpr std::size_t kNameWidth = 40;    // INFILE, PATHNAME, RWFILENAME
constexpr std::size_t kMaxBaseName = 31;  // leaves room for "VDOT", a digit and ".sim"
constexpr std::string_view kSuffix = ".inp";

[[noreturn]] void refuse(std::string_view text) {
  rotor::print_message({text});
  rotor::stop_normally();
}

// The argument without trailing blanks, with ".inp" appended unless it ends
// so already.  A name that would not fit its 40 characters is refused rather
// than cut, so that no other file than the one named is read.
std::string completed_name(std::string_view argument) {
  std::string name(rotor::trimmed(argument));
  if (!name.ends_with(kSuffix)) name += kSuffix;
  if (name.size() > kNameWidth) refuse(" ??? Baseline RC input filename longer than 40 characters ???");
  return name;
}

// The path line loses its first three characters; "../" alone becomes "./".
// A line too short to lose three characters gives no path.
std::string path_after_rule(std::string_view path_line) {
  const std::string_view path = rotor::trimmed(rotor::cut(path_line, kNameWidth));
  if (path == "../") return "./";
  if (path.size() < 3) return {};
  return std::string(path.substr(3));
}

// The path followed by the name line, left-justified.
std::string rotor_file_name(std::string_view path, std::string_view name_line) {
  std::string name = rotor::fit(name_line, kNameWidth);
  const auto name_length = static_cast<std::size_t>(lenstrip(name));
  std::string joined(path);
  joined.append(name, 0, name_length);
  if (joined.size() > kNameWidth) refuse(" ??? Rotor input filename longer than 40 characters ???");
  return joined;
}

// The scan of the baseline RC input file from line 1 to its end.  The values
// of every block live across the whole scan, so that a later block, or a
// null value in it, acts on the values then held.
class BaselineScan {
 public:
  BaselineScan(std::string_view infile, OscillationBaseline& baseline)
      : file_(99, infile, rotor::InputFile::Open::kExisting), baseline_(baseline) {}

  // The rotor input file name.
  std::string scan() {
    if (!find_nrotor()) refuse(" ??? No NROTOR line in the baseline RC input file ???");
    std::string rotor_file = read_nrotor_block();
    scan_later_blocks();
    if (!sframe_seen_) refuse(" ??? No SFRAME line after the NROTOR block ???");
    if (!npsi_seen_) refuse(" ??? No NPSI line after the NROTOR block ???");
    return rotor_file;
  }

 private:
  bool find_nrotor() {
    while (const auto line = file_.next_line()) {
      if (rotor::is_keyword_line(*line, "NROTOR")) return true;
    }
    return false;
  }

  // The value line, a caption, the path line, a caption and the name line.
  std::string read_nrotor_block() {
    std::int32_t nrotor = 0;
    rotor::read_list(file_, {nrotor, baseline_.iunits});
    baseline_.nrotor = std::abs(std::int64_t{nrotor});
    file_.read_line();  // caption
    const std::string path = path_after_rule(file_.read_line());
    file_.read_line();  // caption
    return rotor_file_name(path, file_.read_line());
  }

  // Every SFRAME, NPSI and YAW line up to the end of the file acts.
  void scan_later_blocks() {
    while (const auto line = file_.next_line()) {
      cmnt_.assign(*line);
      if (rotor::is_keyword_line(cmnt_.view(), "SFRAME")) read_sframe_block();
      if (rotor::is_keyword_line(cmnt_.view(), "NPSI")) read_npsi();
      if (sframe_ == 2 && rotor::is_keyword_line(cmnt_.view(), "YAW")) read_yaw_block();
    }
  }

  // The caption after the SFRAME value line takes the keyword line's place,
  // so that it is tested for the other keywords.
  void read_sframe_block() {
    rotor::read_list(file_, {sframe_});
    cmnt_.assign(file_.read_line());
    rotor::read_list(file_, {baseline_.u, baseline_.v, baseline_.w});
    sframe_seen_ = true;
  }

  void read_npsi() {
    rotor::read_list(file_, {npsi_});
    baseline_.npsi = std::abs(std::int64_t{npsi_});
    npsi_seen_ = true;
  }

  // With SFRAME 2 the flight velocity is the vehicle velocity less the
  // velocity read; it is meaningful only in body axes, at zero attitude.
  void read_yaw_block() {
    rotor::read_list(file_, {attitude_[0], attitude_[1], attitude_[2]});
    if (!rotor::attitude_is_zero(attitude_[0], attitude_[1], attitude_[2])) rotor::refuse_attitude();
    file_.read_line();  // caption, not tested
    rotor::read_list(file_, {vac_[0], vac_[1], vac_[2]});
    baseline_.u = vac_[0] - baseline_.u;
    baseline_.v = vac_[1] - baseline_.v;
    baseline_.w = vac_[2] - baseline_.w;
  }

  rotor::InputFile file_;
  OscillationBaseline& baseline_;
  rotor::LineBuffer<kLineWidth> cmnt_;
  std::int32_t sframe_ = 0;  // 0 until an SFRAME value is read: only 2 matters
  std::int32_t npsi_ = 0;
  std::array<float, 3> attitude_{};  // YAW, PITCH, ROLL
  std::array<float, 3> vac_{};
  bool sframe_seen_ = false;
  bool npsi_seen_ = false;
};

float read_rotor_speed(std::string_view rotor_file) {
  rotor::InputFile file(99, rotor_file, rotor::InputFile::Open::kExisting);
  while (!rotor::is_keyword_line(file.read_line(), "NBLADE")) {
  }
  std::int32_t blade_count = 0;
  float rotor_speed = 0;
  rotor::read_list(file, {blade_count, rotor_speed});
  return rotor_speed;
}

}  // namespace

OscillationBaseline read_baseline(std::string_view argument) {
  OscillationBaseline baseline;
  baseline.infile = completed_name(argument);
  baseline.base_name = baseline.infile.substr(0, baseline.infile.size() - kSuffix.size());
  if (baseline.base_name.size() > kMaxBaseName) refuse(" ??? Base name longer than 31 characters ???");
  const std::string rotor_file = BaselineScan(baseline.infile, baseline).scan();
  baseline.rotor_speed = read_rotor_speed(rotor_file);
  return baseline;
}

}  // namespace oscgen

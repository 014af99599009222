/*
 * Writes the four oscillation cases of one baseline. For each frequency it writes two RC copies of
 * the baseline with a KSIM block inserted, plus a V and a W simulation file holding one period of
 * a sine swing of amplitude AMP about the baseline velocity. The amplitude and the fixed row
 * pieces are computed once and shared by all four cases; only the names, the frequency and the
 * time step change. Each case prints its two run lines after its simulation files are closed.
 */
#include "oscillation_cases.hpp"

#include <array>
#include <cmath>
#include <string>

#include "console.hpp"
#include "field_output.hpp"
#include "input_file.hpp"
#include "output_file.hpp"
#include "rc_file.hpp"
#include "text.hpp"

namespace oscgen {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kAmplitudeFactor = 0.07f;
// Case n, from 1 to 4, uses entry n-1 of this list and the digit n in its file names.
constexpr std::array<float, 4> kFrequencies = {2.5f, 5.0f, 10.0f, 20.0f};  // rad/s
constexpr std::size_t kLineWidth = 293;  // CMNT

constexpr std::string_view kHeader =
    "ADV  ALPH        U          V          W        OMCG      COLL   A1W   B1W   CT    NSIMSTEP";

// The larger of 7 % of the flight speed and the smallest velocity change.
float amplitude(const OscillationBaseline& baseline) {
  const float uu = baseline.u * baseline.u;
  const float vv = baseline.v * baseline.v;
  const float ww = baseline.w * baseline.w;
  const float sum = uu + vv;
  const float speed = std::sqrt(sum + ww);
  // Example: U 30, V 0 and W 4 give a speed of sqrt(916), about 30.27, and AMP about 2.12, unless
  // the smallest velocity change for IUNITS is larger.
  const float amp = kAmplitudeFactor * speed;
  const float vmin = rotor::smallest_velocity_change(baseline.iunits);
  return amp > vmin ? amp : vmin;
}

// Line 2 of the baseline starts a QUICK option that line 3 belongs to.
bool passes_quick_test(std::string_view line) {
  for (std::string_view word : {"QUICK", "Quick", "quick", "QUIK", "Quik", "quik"}) {
    if (rotor::has_text_at(line, 1, word)) return true;
  }
  return false;
}

class RcCopies {
 public:
  // Units 97 and 98 take the v and w copies, each replaced if it already exists.
  RcCopies(const std::string& v_name, const std::string& w_name)
      : v_copy_(97, v_name, rotor::OutputFile::Open::kCreateOrReplace),
        w_copy_(98, w_name, rotor::OutputFile::Open::kCreateOrReplace) {}

  void write(std::string_view line) {
    v_copy_.write_line(line);
    w_copy_.write_line(line);
  }
  // Each baseline line is cut to the CMNT width of 293 and trimmed, and the same text goes to both
  // copies, so the two copies match line for line.
  void copy(std::string_view line) { write(rotor::trimmed(rotor::cut(line, kLineWidth))); }
  void close() {
    v_copy_.close();
    w_copy_.close();
  }

 private:
  rotor::OutputFile v_copy_;
  rotor::OutputFile w_copy_;
};

// The baseline with "KSIM" and " 1" inserted after line 1, or after line 3
// when line 2 passes the QUICK test.
void write_rc_copies(const std::string& infile, const std::string& v_name, const std::string& w_name) {
  RcCopies copies(v_name, w_name);
  // The baseline is opened on unit 99, since the copies hold 97 and 98.
  rotor::InputFile baseline(99, infile, rotor::InputFile::Open::kExisting);
  copies.copy(baseline.read_line());
  const std::string_view line2 = baseline.read_line();
  if (passes_quick_test(line2)) {
    copies.copy(line2);
    copies.copy(baseline.read_line());
  } else {
    baseline.step_back();
  }
  copies.write("KSIM");
  copies.write(" 1");
  while (const auto line = baseline.next_line()) copies.copy(*line);
  copies.close();
}

// The pieces of a simulation row that do not change from row to row.
struct RowPieces {
  std::string head;      // the leading text and U
  std::string v;         // V, unchanged in the w-oscillation rows
  std::string w;         // W, unchanged in the v-oscillation rows
  std::string tail;      // the texts after W, 4 x NROTOR and 1
};

RowPieces row_pieces(const OscillationBaseline& baseline) {
  RowPieces pieces;
  pieces.head = " 2*999.0   ";
  rotor::put_fixed(pieces.head, baseline.u, 11, 5);
  rotor::put_fixed(pieces.v, baseline.v, 11, 5);
  rotor::put_fixed(pieces.w, baseline.w, 11, 5);
  pieces.tail = "   3*999.0";
  // Example: NROTOR 2 gives the tail "   3*999.0", ten blanks, " 8*999.0", twelve blanks and "
  // 1".
  rotor::put_blanks(pieces.tail, 10);
  rotor::put_integer(pieces.tail, 4 * baseline.nrotor, 2);
  pieces.tail += "*999.0";
  rotor::put_blanks(pieces.tail, 12);
  rotor::put_integer(pieces.tail, 1, 3);
  return pieces;
}

// One period of V (into the v-oscillation file) and of W (into the
// w-oscillation file) swinging by AMP sin(FREQ TIME).
void write_simulation_files(const std::string& v_name, const std::string& w_name, const RowPieces& pieces,
                            const OscillationBaseline& baseline, float amp, float frequency, float dt) {
  // Units 98 and 99 are free again here, because write_rc_copies has closed its copies and its
  // baseline by the time it returns.
  rotor::OutputFile v_file(98, v_name, rotor::OutputFile::Open::kCreateOrReplace);
  rotor::OutputFile w_file(99, w_name, rotor::OutputFile::Open::kCreateOrReplace);
  v_file.write_line(kHeader);
  w_file.write_line(kHeader);
  // Example: frequency 5 and DT 0.01 give a period of about 1.2566 and 125 rows; a step count of 0
  // leaves both files holding only the header.
  const std::int32_t nsteps = step_count(kTwoPi / frequency, dt);
  std::string row;
  float time = 0;
  for (std::int32_t k = 1; k <= nsteps; ++k) {
    // TIME is summed step by step, so the first row is at DT and the last falls just short of, or
    // on, one period.
    time = time + dt;
    const float phase = frequency * time;
    // The same DV swings V in the v file and W in the w file, while the other velocity keeps its
    // fixed baseline text.
    const float dv = amp * std::sin(phase);
    row.assign(pieces.head);
    rotor::put_fixed(row, baseline.v + dv, 11, 5);
    row += pieces.w;
    row += pieces.tail;
    v_file.write_line(row);
    row.assign(pieces.head);
    row += pieces.v;
    rotor::put_fixed(row, baseline.w + dv, 11, 5);
    row += pieces.tail;
    w_file.write_line(row);
  }
  v_file.close();
  w_file.close();
}

void print_run_line(std::string_view sim_name, std::string_view what, float frequency) {
  std::string line(sim_name);
  line += what;
  rotor::put_fixed(line, frequency, 6, 3);
  line += " rps";
  rotor::print_line(line);
}

}  // namespace

float time_step(float rotor_speed, std::int64_t npsi, float frequency) {
  const auto steps = static_cast<float>(npsi);
  // A rotor at rest gives no revolution time, so the case's own period is split instead. Example:
  // speed 0, NPSI 24 and frequency 2.5 give 2.5133 / 24, about 0.1047 s.
  if (rotor_speed == 0.0f) return (kTwoPi / frequency) / steps;
  // Example: 30 rad/s and NPSI 24 give 0.20944 / 24, about 0.008727 s, the same for all four
  // frequencies.
  return (kTwoPi / rotor_speed) / steps;
}

std::int32_t step_count(float period, float dt) {
  const float quotient = period / dt;
  // 2^31 is the first float beyond the 32-bit integers.
  if (!(quotient >= 1.0f && quotient < 2147483648.0f)) return 0;
  // Truncates toward zero: 125.66 gives 125.
  return static_cast<std::int32_t>(quotient);
}

void write_oscillation_cases(const OscillationBaseline& baseline) {
  const float amp = amplitude(baseline);
  const RowPieces pieces = row_pieces(baseline);
  for (std::size_t n = 1; n <= kFrequencies.size(); ++n) {
    // The single digit n marks every name of case n, for example the base name followed by VDOT3
    // for the third frequency.
    const std::string digit = rotor::integer(static_cast<std::int64_t>(n), 1);
    const std::string v_run = baseline.base_name + "VDOT" + digit;
    const std::string w_run = baseline.base_name + "WDOT" + digit;
    // The RC copies do not depend on the frequency; they are written again from the baseline for
    // each case under that case's names.
    write_rc_copies(baseline.infile, v_run + ".inp", w_run + ".inp");
    const float frequency = kFrequencies[n - 1];
    // DT changes with the frequency only when the rotor speed is zero.
    const float dt = time_step(baseline.rotor_speed, baseline.npsi, frequency);
    const std::string v_sim = v_run + ".sim";
    const std::string w_sim = w_run + ".sim";
    write_simulation_files(v_sim, w_sim, pieces, baseline, amp, frequency, dt);
    print_run_line(v_sim, " is 1 period of v oscillating at ", frequency);
    print_run_line(w_sim, " is 1 period of w oscillating at ", frequency);
  }
}

}  // namespace oscgen

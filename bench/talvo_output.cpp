// Writes large analysis output files of TALVO for the benchmark of the
// readers, column-exact as pertcollect and oscderiv read them.  About a
// third of the lines are filler that the scans pass over; some filler lines
// carry the keywords in other columns or in another case.
//
//   talvo_output pert BLOCKS FILE          BLOCKS load blocks of 10 rotors and a fuselage
//   talvo_output osc ROTORS STEPS FILE     one period of W at 5 rad/s in STEPS time steps
//
// The last load block and the last Orientation block of a pert file do not
// depend on BLOCKS, so pertcollect writes the same run block for every size.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One line being laid out, column by column (columns count from 1).
class Line {
 public:
  Line() { std::memset(chars_, ' ', kWidth); }

  Line& at(std::size_t col, std::string_view text) {
    std::memcpy(chars_ + col - 1, text.data(), text.size());
    if (col - 1 + text.size() > length_) length_ = col - 1 + text.size();
    return *this;
  }
  // A number right-aligned in columns col to col+width-1.
  Line& fixed(std::size_t col, int width, int decimals, double value) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
    if (n != width) overflow(value);
    return at(col, text);
  }
  Line& exponent(std::size_t col, int width, double value) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%*.6E", width, value);
    if (n != width) overflow(value);
    return at(col, text);
  }
  Line& integer(std::size_t col, int width, int value) {
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%*d", width, value);
    if (n != width) overflow(value);
    return at(col, text);
  }
  std::string_view view() const { return {chars_, length_}; }

 private:
  [[noreturn]] static void overflow(double value) {
    std::fprintf(stderr, "talvo_output: %g does not fit its field\n", value);
    std::exit(2);
  }
  static constexpr std::size_t kWidth = 256;
  char chars_[kWidth];
  std::size_t length_ = 0;
};

// Lines collected and written out in large pieces.
class Output {
 public:
  explicit Output(const char* path) : file_(std::fopen(path, "wb")) {
    if (file_ == nullptr) {
      std::perror(path);
      std::exit(2);
    }
    buffer_.reserve(kChunk + 1024);
  }
  ~Output() {
    flush();
    if (std::fclose(file_) != 0) std::perror("talvo_output");
  }
  void write(std::string_view line) {
    buffer_.append(line).push_back('\n');
    ++lines_;
    if (buffer_.size() >= kChunk) flush();
  }
  void write(const Line& line) { write(line.view()); }
  std::uint64_t lines() const { return lines_; }

 private:
  void flush() {
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
      std::perror("talvo_output");
      std::exit(2);
    }
    buffer_.clear();
  }
  static constexpr std::size_t kChunk = 1 << 22;
  std::FILE* file_;
  std::string buffer_;
  std::uint64_t lines_ = 0;
};

// A keyword that a reader acts on, at its column.
struct Key {
  std::size_t col;
  std::string_view word;
};

constexpr Key kKeys[] = {
    {2, "SFRAME"},   {8, "UWIND"},   {18, "Orientation"}, {2, "Weight"}, {1, " Rotor"},
    {1, " Fusel"},   {2, "Reassign"}, {2, "ALPHA"},       {6, "UPDATING"},
};

bool carries_key(std::string_view line) {
  for (const Key& key : kKeys) {
    if (line.size() >= key.col - 1 + key.word.size() && line.substr(key.col - 1, key.word.size()) == key.word)
      return true;
  }
  return false;
}

// The keywords again, in columns or a case that no reader acts on.
constexpr Key kDecoys[] = {
    {3, "Weight"},      {2, "WEIGHT"},       {2, "weight"},   {3, "SFRAME"},   {2, "sframe"},
    {9, "UWIND"},       {8, "uwind"},        {19, "Orientation"}, {18, "ORIENTATION"},
    {1, "Reassign"},    {2, "REASSIGN"},     {7, "ALPHA"},    {2, "Alpha"},    {7, "UPDATING"},
    {6, "Updating"},    {2, " Rotor"},       {1, " ROTOR"},   {1, "Fuselage"}, {40, "Weight"},
    {30, "UPDATING"},   {50, "Reassign"},
};

// A small deterministic generator, so that every run writes the same file.
class Random {
 public:
  std::uint32_t next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state_ >> 33);
  }
  std::uint32_t below(std::uint32_t n) { return next() % n; }

 private:
  std::uint64_t state_ = 0x2545F4914F6CDD1DULL;
};

constexpr std::string_view kWords[] = {
    "ITERATION", "TRIM",   "RESIDUAL", "CONTROL", "COLLECTIVE", "CYCLIC",   "INFLOW", "THRUST",
    "POWER",     "TORQUE", "BLADE",    "STATION", "AZIMUTH",    "SECTION",  "LIFT",   "DRAG",
    "CT/SIGMA",  "MU",     "LAMBDA",   "PSI",     "CONVERGED",  "JACOBIAN", "=",      "HARMONIC",
};

// Filler lines of widths 60 to 130, a seventh of them carrying a decoy.
class Filler {
 public:
  Filler() {
    Random random;
    while (pool_.size() < kPoolSize) {
      std::string line = " ";
      const std::size_t width = 60 + random.below(71);
      while (line.size() < width) {
        if (random.below(3) == 0) {
          char number[24];
          std::snprintf(number, sizeof number, " %11.4f", (static_cast<double>(random.next()) - 1.07e9) * 1e-5);
          line += number;
        } else {
          line += ' ';
          line += kWords[random.below(std::size(kWords))];
        }
      }
      line.resize(width, ' ');
      if (pool_.size() % 7 == 3) {
        const Key& decoy = kDecoys[(pool_.size() / 7) % std::size(kDecoys)];
        line.replace(decoy.col - 1, decoy.word.size(), decoy.word);
      }
      if (line.back() == ' ') line.back() = '.';
      if (!carries_key(line)) pool_.push_back(line);
    }
  }
  void write(Output& out, int count) {
    for (int i = 0; i < count; ++i) {
      out.write(pool_[next_]);
      next_ = (next_ + kStride) % kPoolSize;
    }
  }

 private:
  static constexpr std::size_t kPoolSize = 509;
  static constexpr std::size_t kStride = 97;
  std::vector<std::string> pool_;
  std::size_t next_ = 0;
};

constexpr std::string_view kLoadLabels[6] = {
    "X-FORCE   (LB)",    "Y-FORCE   (LB)",    "Z-FORCE   (LB)",
    "X-MOMENT  (FT-LB)", "Y-MOMENT  (FT-LB)", "Z-MOMENT  (FT-LB)",
};

// A load value line: the load in columns 27-40, most often in the plain
// form, now and then with an exponent.
void write_load(Output& out, int m, double value, bool total) {
  Line line;
  if (total) {
    line.at(3, "TOTAL").at(9, kLoadLabels[m]);
  } else {
    line.at(5, kLoadLabels[m]);
  }
  if (out.lines() % 37 == 0) {
    line.exponent(27, 14, value);
  } else {
    line.fixed(27, 14, 4, value);
  }
  line.at(41, "   COEF").fixed(48, 10, 6, value * 1.0e-5);
  out.write(line);
}

using Loads = double[6];

void write_loads(Output& out, const Loads& loads, bool total) {
  for (int m = 0; m < 6; ++m) write_load(out, m, loads[m], total);
}

void write_weight_line(Output& out) {
  out.write(Line().at(2, "Weight").at(9, "AND LOADS SUMMARY, BODY AXES, ABOUT THE CENTRE OF GRAVITY"));
}

void write_rotor_line(Output& out, int number) {
  out.write(Line().at(1, " Rotor").integer(7, 3, number).at(11, "HUB LOADS IN BODY AXES"));
}

void write_fuselage_group(Output& out, const Loads& loads) {
  out.write(Line().at(1, " Fuselage").at(12, "AIRLOADS IN BODY AXES"));
  write_loads(out, loads, false);
  out.write(Line().at(1, " --------------------------------------------"));
}

// ---- pertcollect: a trim run of many load blocks -------------------------

constexpr int kPertRotors = 10;

// Loads of rotor j (1 to 10), or of the fuselage for j = 0, scaled by f.
void pert_loads(int j, double f, Loads& loads) {
  if (j == 0) {
    const Loads fuselage = {-450.0, 12.5, 380.0, -60.25, 2100.0, -35.5};
    for (int m = 0; m < 6; ++m) loads[m] = fuselage[m] * f;
    return;
  }
  const Loads rotor = {120.0 + 7 * j, -35.0 + 3 * j, -(4200.0 + 55 * j),
                       1500.0 - 40 * j, -2300.0 + 65 * j, 8800.0 + 120 * j};
  for (int m = 0; m < 6; ++m) loads[m] = rotor[m] * f;
}

void write_pert_header(Output& out, Filler& filler) {
  filler.write(out, 12);
  out.write(Line().at(2, "SFRAME").integer(10, 2, 1).at(14, "BODY FRAME, INITIAL STATE"));
  filler.write(out, 6);
  out.write(Line().at(1, " VELOCITY (FT/S)").fixed(18, 12, 4, 100.0).fixed(30, 12, 4, 0.0).fixed(42, 12, 4, 5.0));
  out.write(Line().at(1, " RATES (RAD/S)").fixed(18, 12, 4, 0.0).fixed(30, 12, 4, 0.0).fixed(42, 12, 4, 0.0));
  filler.write(out, 4);
  out.write(Line().at(2, "SFRAME").integer(10, 2, 2).at(14, "WIND FRAME"));
  out.write(Line().at(8, "UWIND, VWIND, WWIND =").fixed(31, 12, 4, 10.0).fixed(43, 12, 4, 0.0).fixed(55, 12, 4, 0.0));
  filler.write(out, 3);
}

// The Orientation block; `age` counts the blocks still to come.
void write_orientation(Output& out, int age) {
  const double wobble = 0.01 * (age % 13);
  out.write(Line()
                .at(1, " BODY ATTITUDE")
                .at(18, "Orientation (DEG): YAW, PITCH, ROLL")
                .fixed(53, 12, 4, 0.5 + wobble)
                .fixed(65, 12, 4, -2.25 - wobble)
                .fixed(77, 12, 4, 0.1));
  out.write(Line().at(18, "-------------------------------------------------------------------------"));
  out.write(Line().at(18, "VELOCITY (FT/S)").fixed(53, 12, 4, 110.0 + wobble).fixed(65, 12, 4, 0.5).fixed(77, 12, 4, 4.0));
  out.write(Line().at(18, "BODY RATES (RAD/S)").fixed(53, 12, 4, 0.01).fixed(65, 12, 4, -0.02).fixed(77, 12, 4, 0.0));
}

void write_pert_load_block(Output& out, int age) {
  const double f = 1.0 + 0.0003 * (age % 89);
  Loads total = {};
  Loads loads;
  write_weight_line(out);
  for (int j = 1; j <= kPertRotors; ++j) {
    write_rotor_line(out, j);
    pert_loads(j, f, loads);
    write_loads(out, loads, false);
    for (int m = 0; m < 6; ++m) total[m] += loads[m];
  }
  pert_loads(0, f, loads);
  write_fuselage_group(out, loads);
  for (int m = 0; m < 6; ++m) total[m] += loads[m];
  write_loads(out, total, true);
}

void write_pert(Output& out, int blocks) {
  Filler filler;
  write_pert_header(out, filler);
  // 89 lines of an Orientation and a load block, and 45 filler lines.
  for (int i = 0; i < blocks; ++i) {
    const int age = blocks - 1 - i;
    filler.write(out, 20);
    write_orientation(out, age);
    filler.write(out, 10);
    write_pert_load_block(out, age);
    filler.write(out, 15);
  }
}

// ---- oscderiv: one period of W -------------------------------------------

constexpr double kOmega = 5.0;           // rad/s
constexpr double kAmplitudeW = 2.0;      // ft/s
constexpr double kSpeedU = 60.0;         // ft/s
constexpr double kPi = 3.14159265358979323846;

struct Gust {
  double w;
  double wdot;
};

Gust gust_at(double t) { return {kAmplitudeW * std::sin(kOmega * t), kAmplitudeW * kOmega * std::cos(kOmega * t)}; }

// Loads of component j: steady part plus what W and its rate add.
void osc_loads(int j, const Gust& gust, Loads& loads) {
  const Loads steady = {40.0 + 0.5 * j, -12.0 + 0.2 * j, -(300.0 + j), 150.0 - j, -220.0 + 2 * j, 800.0 + 3 * j};
  const Loads per_w = {1.5, 0.3, -11.0 - 0.05 * j, 4.0, -25.0, 2.0};
  const Loads per_wdot = {0.2, 0.05, -0.9, 0.4, -3.0, 0.1};
  for (int m = 0; m < 6; ++m) loads[m] = steady[m] + per_w[m] * gust.w + per_wdot[m] * gust.wdot;
}

void write_velocity_line(Output& out, std::string_view label, double w) {
  out.write(Line().at(1, label).fixed(34, 15, 6, kSpeedU).fixed(49, 15, 6, 0.0).fixed(64, 15, 6, w));
}

void write_velocity_block(Output& out, Filler& filler, double w, double w_next) {
  write_velocity_line(out, " Reassign body velocities U,V,W:", w);
  write_velocity_line(out, "   next step U,V,W:", w_next);
  filler.write(out, 2);
  const double alpha = 3.0 + std::atan(w / kSpeedU) * 180.0 / kPi;
  out.write(Line().at(1, " ALPHA (DEG)").fixed(19, 15, 6, alpha).at(35, "ANGLE OF ATTACK"));
  out.write(Line().at(1, " BETA  (DEG)").fixed(19, 15, 6, 0.0).at(35, "SIDESLIP"));
}

void write_osc_load_block(Output& out, int rotors, const Gust& gust) {
  Loads total = {};
  Loads loads;
  write_weight_line(out);
  for (int j = 1; j <= rotors; ++j) {
    write_rotor_line(out, j);
    osc_loads(j, gust, loads);
    write_loads(out, loads, false);
    for (int m = 0; m < 6; ++m) total[m] += loads[m];
  }
  osc_loads(rotors + 1, gust, loads);
  write_fuselage_group(out, loads);
  for (int m = 0; m < 6; ++m) total[m] += loads[m];
  write_loads(out, total, true);
}

// Step 0 gives the start state; steps 1 to `steps` each write one history
// row, the last one at the end of the period.
void write_osc(Output& out, int rotors, int steps) {
  Filler filler;
  const double dt = 2.0 * kPi / kOmega / steps;
  const int filler_lines = (7 * rotors + 21) / 2 - 2;  // a third of all lines
  filler.write(out, 15);
  for (int k = 0; k <= steps; ++k) {
    const double t = k * dt;
    const Gust gust = gust_at(t);
    write_velocity_block(out, filler, gust.w, gust_at(t + dt).w);
    filler.write(out, filler_lines / 4);
    write_osc_load_block(out, rotors, gust);
    filler.write(out, filler_lines / 4);
    out.write(Line().at(6, "UPDATING").at(15, "STATE AT TIME T =").fixed(40, 15, 7, t).at(56, "SEC"));
    filler.write(out, filler_lines - 2 * (filler_lines / 4));
  }
}

[[noreturn]] void usage() {
  std::fprintf(stderr,
               "usage: talvo_output pert BLOCKS FILE\n"
               "       talvo_output osc ROTORS STEPS FILE\n");
  std::exit(2);
}

int count_argument(const char* text, int low, int high) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*end != '\0' || value < low || value > high) usage();
  return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view kind = argc > 1 ? argv[1] : "";
  if (kind == "pert" && argc == 4) {
    Output out(argv[3]);
    write_pert(out, count_argument(argv[2], 1, 100'000'000));
  } else if (kind == "osc" && argc == 5) {
    Output out(argv[4]);
    write_osc(out, count_argument(argv[2], 1, 99), count_argument(argv[3], 2, 19999));
  } else {
    usage();
  }
  return 0;
}

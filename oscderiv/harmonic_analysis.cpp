/*
 * Reads the history rows a second time, keeping the extremes of W, V, alpha and beta. It also sums
 * the component loads and the totals, weighted by the sine and the cosine of time times omega,
 * each times dt. analyse_harmonics then turns each sine sum into a table against the variable and
 * each cosine sum, divided by omega, into a table against its rate. Both are scaled by one over
 * the amplitude times the sine weight.
 */
#include "harmonic_analysis.hpp"

#include <math.h>  // sincosf

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "console.hpp"
#include "derivative_table.hpp"
#include "list_input.hpp"
#include "message.hpp"

namespace rotor::oscderiv {

namespace {

// The largest and the smallest value met.
struct Range {
  // The first take replaces both bounds; with no rows the width stays at -2e10, so no table pair
  // passes the amplitude test.
  float largest = -1.0E10f;
  float smallest = 1.0E10f;

  void take(float value) {
    largest = std::max(largest, value);
    smallest = std::min(smallest, value);
  }
  float width() const { return largest - smallest; }
};

// The values of a history row that the sums use.
struct Row {
  float time = 0, u = 0, v = 0, w = 0, alpha = 0, beta = 0;
  float rate_w = 0, rate_v = 0, rate_alpha = 0, rate_beta = 0;
  Loads totals{};
};

// Reads the sixteen values of a row in file order; false at the end of the file ends the loop in
// add_rows.
bool read_row(InputFile& history, Row& row) {
  Loads& t = row.totals;
  return read_list_or_end(history, {row.time, row.u, row.v, row.w, row.alpha, row.beta, row.rate_w, row.rate_v,
                                    row.rate_alpha, row.rate_beta, t[0], t[1], t[2], t[3], t[4], t[5]});
}

struct Sums {
  Range alpha, beta, w, v;
  float sumsq = 0;
  std::array<Loads, kMaxComponents> sumsin{};
  std::array<Loads, kMaxComponents> sumcos{};
  Loads sumsintot{};
  Loads sumcostot{};
};

// The row loop: row K is paired with step K of VAL.
void add_rows(InputFile& history, const ScanResult& scan, const LoadHistory& val, float omega, Sums& sums) {
  Row row;
  // k numbers the rows from 1 and is also the step read from VAL, so a row beyond scan.ntimes
  // would have no stored loads; the run is stopped before it is used.
  for (std::int32_t k = 1; read_row(history, row); ++k) {
    if (k > scan.ntimes) {
      print_message({" ??? HISTORY FILE HAS MORE ROWS THAN WRITTEN in oscderiv ???"});
      stop_normally();
    }
    sums.alpha.take(row.alpha);
    sums.beta.take(row.beta);
    sums.w.take(row.w);
    sums.v.take(row.v);

    const float phase = row.time * omega;
    float sine = 0, cosine = 0;
    sincosf(phase, &sine, &cosine);
    // The sine and the cosine are weighted by the step dt, and sumsq gathers sin squared times dt,
    // the weight that scales every table; the cosine sums are gathered with a minus sign.
    const float s = scan.dt * sine;
    const float c = cosine * scan.dt;
    sums.sumsq = sums.sumsq + sine * s;

    for (std::int32_t j = 1; j <= scan.ncomp; ++j) {
      Loads& sin_sums = sums.sumsin[static_cast<std::size_t>(j - 1)];
      Loads& cos_sums = sums.sumcos[static_cast<std::size_t>(j - 1)];
      for (int m = 0; m < 6; ++m) {
        const float load = val.at(k, m, j);
        sin_sums[static_cast<std::size_t>(m)] = sin_sums[static_cast<std::size_t>(m)] + s * load;
        cos_sums[static_cast<std::size_t>(m)] = cos_sums[static_cast<std::size_t>(m)] - load * c;
      }
    }
    for (std::size_t m = 0; m < 6; ++m) {
      sums.sumsintot[m] = sums.sumsintot[m] + row.totals[m] * s;
      sums.sumcostot[m] = sums.sumcostot[m] - row.totals[m] * c;
    }
  }
}

struct TablePair {
  float amplitude;
  std::string_view variable_title;
  std::string_view rate_title;
};

Loads scaled(const Loads& sums, float factor) {
  Loads values;
  for (std::size_t m = 0; m < 6; ++m) values[m] = sums[m] * factor;
  return values;
}

Loads scaled_per_rate(const Loads& sums, float factor, float omega) {
  Loads values;
  for (std::size_t m = 0; m < 6; ++m) values[m] = (sums[m] * factor) / omega;
  return values;
}

void print_table_pair(const TablePair& pair, const Sums& sums, std::int32_t ncomp, float omega) {
  // With an amplitude of 2 and a sumsq of 0.5 the factor is 1, so the sine sums print as they
  // stand and the cosine sums are only divided by omega.
  const float factor = 1.0f / (pair.amplitude * sums.sumsq);
  const auto count = static_cast<std::size_t>(ncomp);
  std::array<Loads, kMaxComponents> rows;
  for (std::size_t j = 0; j < count; ++j) rows[j] = scaled(sums.sumsin[j], factor);
  print_derivative_table({true, pair.variable_title, std::span<const Loads>(rows.data(), count),
                          scaled(sums.sumsintot, factor)});
  for (std::size_t j = 0; j < count; ++j) rows[j] = scaled_per_rate(sums.sumcos[j], factor, omega);
  print_derivative_table({true, pair.rate_title, std::span<const Loads>(rows.data(), count),
                          scaled_per_rate(sums.sumcostot, factor, omega)});
}

bool usable(float value) { return value != 0 && std::isfinite(value); }

}  // namespace

void analyse_harmonics(InputFile& history, const ScanResult& scan, const LoadHistory& val,
                       const Oscillation& oscillation) {
  Sums sums;
  add_rows(history, scan, val, oscillation.omega, sums);

  if (oscillation.nperiod == 0 || !usable(oscillation.omega) || !usable(sums.sumsq)) {
    // Without a period, a frequency and a weight the tables would hold
    // only infinite or undefined values.
    print_message({" ??? NO OSCILLATION FOUND TO ANALYSE in oscderiv ???"});
  } else {
    // Alpha and beta are in degrees: pi/360 makes half their range radians.
    const std::array<TablePair, 4> pairs{{
        {sums.w.width() * 0.5f, " Change with w-velocity: ", " Change with wdot: "},
        {sums.v.width() * 0.5f, " Change with v-velocity: ", " Change with vdot: "},
        {sums.alpha.width() * 0.008726646f, " Change with alpha: ", " Change with alphadot: "},
        {sums.beta.width() * 0.008726646f, " Change with beta: ", " Change with betadot: "},
    }};
    // An alpha range of 10 degrees gives 10 × 0.008726646 ≈ 0.0873 radians of amplitude, which is
    // above 1e-4, so its pair of tables is printed.
    for (const TablePair& pair : pairs) {
      if (pair.amplitude > 1.0E-4f) print_table_pair(pair, sums, scan.ncomp, oscillation.omega);
    }
  }
  // The dashed line closes the output after the tables and after the message alike.
  print_line(std::string(80, '-'));
}

}  // namespace rotor::oscderiv

// The load block of an analysis output file: from the line after its
// "Weight" line, the rotor groups, the fuselage group or one dropped line,
// and the six total lines.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "input_file.hpp"
#include "text.hpp"

namespace rotor {

// The six loads in their order: X-, Y-, Z-force, X-, Y-, Z-moment.
using Loads = std::array<float, 6>;

inline constexpr std::int32_t kMaxRotorNumber = 100;  // MXROTR

// What a program keeps of the load blocks it reads.
class LoadBlockStore {
 public:
  virtual ~LoadBlockStore() = default;
  // The loads of component `number`: a rotor, or the fuselage where the
  // fuselage counts as a component.  `number` is at most 100 and may be
  // below 1, which names no component.
  virtual void store_component(std::int32_t number, const Loads& loads) = 0;
  // The fuselage loads, where the fuselage does not count as a component.
  virtual void store_fuselage(const Loads& loads) = 0;
  // The rotor groups and the fuselage group (when `had_fuselage`) are read;
  // `irotor` is the latest rotor number, raised by the fuselage where it
  // counts as a component.
  virtual void end_of_components(std::int32_t irotor, bool had_fuselage) = 0;
  virtual void store_totals(const Loads& loads) = 0;
};

class LoadBlockReader {
 public:
  enum class Fuselage { kSeparate, kComponent };

  // `program` is named in the limit message.
  LoadBlockReader(std::string_view program, Fuselage fuselage) : program_(program), fuselage_(fuselage) {}

  // Reads one load block; `file` stands on the line after the Weight line.
  // A component number above 100 prints the limit message and stops the
  // program normally.
  void read(InputFile& file, LoadBlockStore& store);

  // The number of the latest rotor line read, over all blocks so far.
  std::int32_t irotor() const { return irotor_; }

 private:
  [[noreturn]] void refuse_component_number() const;

  std::string_view program_;
  Fuselage fuselage_;
  std::int32_t irotor_ = 0;
};

// Whether a line of an analysis output file starts a load block.
inline bool is_weight_line(std::string_view line) { return has_text_at(line, 2, "Weight"); }

}  // namespace rotor

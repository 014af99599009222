/*
 * Reads one load block. Each " Rotor" line gives a rotor number followed by six load lines. An
 * optional " Fusel" group goes in as the next component or as separate fuselage loads, and the six
 * totals come last. irotor_ carries over between blocks, so a fuselage component numbers on from
 * the latest rotor.
 */
#include "load_block.hpp"

#include <string>

#include "field_input.hpp"
#include "message.hpp"
#include "text.hpp"

namespace rotor {

namespace {

// A load value line: one load in columns 27-40, layout (26X,F14.0).
float read_load(InputFile& file) {
  return read_real_field(file.read_line(), 26, 14, 0, file);
}

Loads read_loads(InputFile& file) {
  Loads loads;
  for (float& load : loads) load = read_load(file);
  return loads;
}

}  // namespace

void LoadBlockReader::refuse_component_number() const {
  const std::string text = " ??? INCREASE MXROTR in " + std::string(program_) + " ???";
  print_message({text});
  stop_normally();
}

void LoadBlockReader::read(InputFile& file, LoadBlockStore& store) {
  std::string_view line = file.read_line();
  while (has_text_at(line, 1, " Rotor")) {
    // Rotor line, layout (A6,I3).
    irotor_ = FieldReader(line, file).skip(6).integer(3);
    if (irotor_ > kMaxRotorNumber) refuse_component_number();
    store.store_component(irotor_, read_loads(file));
    line = file.read_line();
  }
  const bool had_fuselage = has_text_at(line, 1, " Fusel");
  if (had_fuselage) {
    if (fuselage_ == Fuselage::kComponent) {
      ++irotor_;
      if (irotor_ > kMaxRotorNumber) refuse_component_number();
      store.store_component(irotor_, read_loads(file));
    } else {
      store.store_fuselage(read_loads(file));
    }
    // The line after the fuselage group is dropped.
    file.read_line();
  }
  store.end_of_components(irotor_, had_fuselage);
  store.store_totals(read_loads(file));
}

}  // namespace rotor

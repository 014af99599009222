// The load block reader on an arbitrary file, both as the collector and as
// the oscillation analyser use it.
#include <cstdint>

#include "file_error.hpp"
#include "file_target.hpp"
#include "input_file.hpp"
#include "load_block.hpp"
#include "message.hpp"

namespace {

// Keeps the loads that the reader hands over, so that every store call runs; a component number
// below 1 is dropped, because it would index before the array.
class Store final : public rotor::LoadBlockStore {
 public:
  void store_component(std::int32_t number, const rotor::Loads& loads) override {
    if (number >= 1) components[number - 1] = loads;
  }
  void store_fuselage(const rotor::Loads& loads) override { fuselage = loads; }
  void end_of_components(std::int32_t, bool) override {}
  void store_totals(const rotor::Loads& loads) override { totals = loads; }

  rotor::Loads components[rotor::kMaxRotorNumber]{};
  rotor::Loads fuselage{}, totals{};
};

// Opens the file as unit 99 and hands each line to the reader; a FileError or NormalStop ends the
// reading of this input without failing the run.
void read_blocks(const std::string& path, rotor::LoadBlockReader::Fuselage fuselage) {
  rotor::InputFile file(99, path, rotor::InputFile::Open::kExisting);
  rotor::LoadBlockReader reader("fuzz", fuselage);
  Store store;
  try {
    while (file.next_line()) reader.read(file, store);
  } catch (const rotor::FileError&) {
  } catch (const rotor::NormalStop&) {
  }
}

}  // namespace

// Reads the same file twice, once with the fuselage as its own block and once as a component, so
// that both paths of the reader meet each input.
void fuzz_support::run_on_file(const std::string& path) {
  read_blocks(path, rotor::LoadBlockReader::Fuselage::kSeparate);
  read_blocks(path, rotor::LoadBlockReader::Fuselage::kComponent);
}

/*
 * Left-justifies a character span in place.
 */
#include "lenstrip.hpp"

#include <algorithm>
#include <string_view>

#include "text.hpp"

namespace oscgen {

int lenstrip(std::span<char> text) {
  const std::string_view view(text.data(), text.size());
  const auto last = static_cast<std::size_t>(rotor::lenstr(view));
  if (last == 0) return 0;
  const std::size_t leading = view.find_first_not_of(rotor::kBlank);
  if (leading > 0) {
    // Example: "  ab " has leading 2 and last 4, so "ab" moves to the front, positions 2 to 3 are
    // blanked and the result is 2.
    std::copy(text.begin() + leading, text.begin() + last, text.begin());
    std::fill(text.begin() + (last - leading), text.begin() + last, rotor::kBlank);
  }
  return static_cast<int>(last - leading);
}

}  // namespace oscgen

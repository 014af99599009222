/*
 * Builds a message line from one blank and the items in order, with integers in 12 columns, and
 * prints it. stop_normally begins the normal stop, then throws NormalStop.
 */
#include "message.hpp"

#include <string>

#include "console.hpp"
#include "field_output.hpp"
#include "program_end.hpp"

namespace rotor {

void print_message(std::initializer_list<MessageItem> items) {
  std::string line(" ");
  bool after_number = false;
  for (const MessageItem& item : items) {
    if (item.is_number()) {
      put_integer(line, item.number(), 12);
    } else {
      if (after_number) line.push_back(' ');
      line.append(item.text());
    }
    after_number = item.is_number();
  }
  print_line(line);
}

void stop_normally() {
  begin_normal_stop();
  throw NormalStop{};
}

}  // namespace rotor

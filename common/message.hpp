// Message lines on standard output and the ends of a program.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace rotor {

// One item of a message line: a text, or an integer shown in 12 columns.
class MessageItem {
 public:
  MessageItem(std::string_view text) : text_(text) {}
  MessageItem(const char* text) : text_(text) {}
  MessageItem(const std::string& text) : text_(text) {}
  MessageItem(std::int32_t number) : is_number_(true), number_(number) {}

  bool is_number() const { return is_number_; }
  std::string_view text() const { return text_; }
  std::int32_t number() const { return number_; }

 private:
  bool is_number_ = false;
  std::string_view text_;
  std::int32_t number_ = 0;
};

// One blank, then the items; a text after an integer gets one blank before it.
void print_message(std::initializer_list<MessageItem> items);

// The normal stop: every file closed, nothing printed, exit status 0.
struct NormalStop {};
[[noreturn]] void stop_normally();

}  // namespace rotor

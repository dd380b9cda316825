// Short forms of the document tree's scalar values, for the reports the
// data layer and the command processors build.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "cli/services/DocumentTree.h"
#include "cli/services/MessageCatalogue.h"

namespace report {

// What a report shows in place of a value whose read failed.
inline constexpr char kUnread[] = "Unread";

// A failure line with the status that gave it: "text (status 0xN)", as the
// messages write it. The firmware's texts end in a blank ("invalid
// arguments "): it is dropped.
inline std::string withStatus(const std::string& text, int status) {
  std::string::size_type end = text.find_last_not_of(' ');
  return (end == std::string::npos ? std::string() : text.substr(0, end + 1)) + messageStatus(status);
}

// The firmware term log's read that failed, with its status.
inline std::string termLogUnread(int status) {
  char code[32];
  std::snprintf(code, sizeof code, " (status 0x%X).", static_cast<unsigned>(status));
  return std::string("Error reading firmware term log data") + code;
}

// The same for a status that may be none the controller gave (negative):
// then the text alone.
inline std::string failedWith(const std::string& text, int status) {
  return status < 0 ? text : withStatus(text, status);
}

// The same on a line of its own, a blank line before it: built by
// appending (the optimiser at -O3 warns, falsely, of an overlap in a
// "\n" + ... concatenation).
inline std::string failedLine(const std::string& text, int status) {
  std::string line(1, '\n');
  line += failedWith(text, status);
  line += '\n';
  return line;
}

inline json::TrivialType_T<std::string> text(const std::string& value) {
  return json::TrivialType_T<std::string>(value);
}
inline json::TrivialType_T<long> number(long value) { return json::TrivialType_T<long>(value); }

// The member as a text, or empty when it is absent or no text.
inline std::string memberText(const json::Object& object, const std::string& name) {
  json::Object::const_iterator it = object.find(name);
  if (it == object.end()) return std::string();
  json::UnknownElement::const_toStringVisitor visitor;
  (*it).element.accept(visitor);
  return visitor.text;
}

// A copy of the member's element, with its kind; a null element when the
// object has no such member.
inline json::UnknownElement memberElement(const json::Object& object, const std::string& name) {
  json::Object::const_iterator it = object.find(name);
  if (it == object.end()) return json::UnknownElement(json::Null());
  return (*it).element;
}

}  // namespace report

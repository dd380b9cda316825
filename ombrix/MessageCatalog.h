// The CLI error catalogue: the fixed text of every CLI error code 1..175 and
// the line the user sees for a code.
#ifndef OMBRIX_MESSAGE_CATALOG_H
#define OMBRIX_MESSAGE_CATALOG_H

#include <cstdint>
#include <map>
#include <string>

// One entry of the catalogue.
class Message {
 public:
  Message(int32_t code, const std::string& text, const std::string& detail);
  virtual ~Message() = default;
  int32_t getCode() const { return code; }
  std::string getText() const { return text; }

 private:
  int32_t code;
  std::string text;
  std::string detail;
};

class MessageCatalog {
 public:
  // The single catalogue, built on the first call and kept until the process
  // ends. A catalogue that cannot be built for lack of memory raises CLI
  // error 21, whose line does not need the catalogue.
  static MessageCatalog* instance();

  // "Error: (CLI:" + code as "%.3d" + ") " + text; "Error: (CLI:???)" for a
  // code without an entry.
  std::string formatError(uint32_t code) const;
  // Every entry, one line each, in ascending order of code, on standard output.
  void printAll() const;

  virtual ~MessageCatalog() = default;

 private:
  MessageCatalog();
  std::map<int32_t, Message> messages;
};

#endif

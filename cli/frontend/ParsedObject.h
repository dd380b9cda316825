// Base of every parsed command, of either syntax: the command and the
// controller it is for.
#pragma once

#include <cstdint>

// Controller index of a parsed object: 0 to kMaxControllerIndex name one
// controller.
inline constexpr std::uint8_t kMaxControllerIndex = 250;
inline constexpr std::uint8_t kAllControllers = 252;
inline constexpr std::uint8_t kNoController = 255;

class ParsedObject {
 public:
  ParsedObject(std::uint16_t commandId, std::uint8_t controllerIndex);
  ParsedObject(const ParsedObject&) = default;
  ParsedObject& operator=(const ParsedObject&) = default;

  // A new heap record of the same class, owned by the caller. The older
  // syntax's records duplicate themselves; CmdObject returns an empty one.
  virtual ParsedObject* create() const = 0;
  virtual ~ParsedObject();

  // Token code of the command (the verb in the object syntax, the command
  // word in the older one); the root processor registry is keyed by it.
  std::uint16_t getCommandId() const;
  std::uint8_t getControllerIndex() const;
  void setControllerIndex(std::uint8_t index);
  bool isObjectSyntax() const;

 protected:
  std::uint16_t commandId_;
  std::uint8_t controllerIndex_;
  bool objectSyntax_ = false;
};

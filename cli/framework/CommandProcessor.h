// Base of every command processor: the object-syntax root processor and
// its concrete processors, and the older syntax's processors. A processor
// is made for one command by a creator of the registries (CpFactory.h) and
// deleted when the command is done.
#pragma once

#include <cstdint>

class CpController;
class ParsedObject;

class CommandProcessor {
 public:
  CommandProcessor() = default;
  CommandProcessor(const CommandProcessor&) = delete;
  CommandProcessor& operator=(const CommandProcessor&) = delete;

  // Runs the command on the controller processor's controller; the
  // command's status (0 success).
  [[nodiscard]] virtual int process(CpController* controller, ParsedObject* command) = 0;
  // 1: the command is complete after one process.
  [[nodiscard]] virtual int isFinished();
  virtual ~CommandProcessor();

  // The enclosure id 0xCCCC ("?") stands for the controller's only
  // enclosure: replaced by its id when there is exactly one. 0 otherwise
  // too (any other id is left as it is); 1 several enclosures, 2 a drive
  // without enclosure beside one (both printed); -1 no RAID manager; the
  // status of an enclosure or drive list that cannot be read (the read is
  // printed), which resolves nothing.
  [[nodiscard]] int resolveEnclosureId(CpController* controller, std::uint16_t* enclosureId);
};

// An enclosure typed as "?".
inline constexpr std::uint16_t kUnresolvedEnclosureId = 0xCCCC;

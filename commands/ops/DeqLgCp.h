// "/cx show dequeuelog file=<path>": the controller's term log as a
// dequeue log, its 192-byte header and the data block the header
// announces, copied into a file unchanged.
#pragma once

#include <cstdint>

#include "cli/services/ArrayList.h"
#include "cli/framework/RVCliRootCp.h"

class Controller;

class DeqLgCp : public RVCliRootCp {
 public:
  static constexpr std::uint32_t kHeaderSize = 192;
  // A data block larger than this is not read: a header that announces
  // more is taken as a failed read.
  static constexpr std::uint64_t kMaxDataLength = 64ull * 1024 * 1024;

  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // base length + unit length × unit count (byte 28 alone), as the header
  // gives them; computed without wrapping.
  static std::uint64_t dataLength(const std::uint8_t* header);
  // One part of the log: 1 the header, 2 the data (DCMD 0x01090200).
  [[nodiscard]] static int readTermLog(std::uint32_t size, std::uint32_t mbox0, std::uint32_t part, void* buffer,
                         Controller* controller);
};

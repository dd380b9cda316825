// "/cx/px show", "/cx/px show all" and "/cx/px compare linkspeed=" on an IR
// or IT adapter, from SAS IO unit page 0.
#pragma once

#include <cstdint>
#include <string>

#include "cli/framework/RVCliRootCp.h"
#include "cli/services/ArrayList.h"

class ITCtPhyCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // The text of a logical link rate (the upper four bits of a PHY's
  // negotiated link rate).
  static const char* getLinkRateText(std::uint8_t logicalRate);
  // The text a compare speed code expects for a PHY of that rate; null for
  // a code without text.
  static const char* expectedText(std::uint32_t code, std::uint8_t logicalRate);
};

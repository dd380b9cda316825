// The controller term log (CPID 42): "/cx show termlog [type=...]",
// "/cx set termlog=on|off|offthisboot" and "/cx delete termlog".
#pragma once

#include <cstdint>

#include "cli/services/ArrayList.h"
#include "cli/framework/RVCliRootCp.h"

class Controller;

class TrmLgCP : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // One chunk of the log at a byte offset (DCMD 0x01090200).
  [[nodiscard]] static int readTermLogChunk(std::uint32_t size, std::uint32_t offset, std::uint8_t* chunk, Controller* controller);

 private:
  [[nodiscard]] int printContents(Controller* controller, std::uint8_t ctrlIndex);
};

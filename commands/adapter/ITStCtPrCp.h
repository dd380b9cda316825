// "/cx set" on an IR or IT adapter: board assembly and tracer numbers
// (manufacturing page 0), the PHYs' SAS addresses or device names
// (manufacturing page 5, then a reset) and the SBR copy (manufacturing
// page 2).
#pragma once

#include <cstdint>
#include <string>

#include "cli/framework/RVCliRootCp.h"
#include "cli/services/ArrayList.h"

class ITStCtPrCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

 private:
  [[nodiscard]] int setBoardText(std::uint8_t type, std::uint32_t libCtrlId, bool assembly, const std::string& value);
  [[nodiscard]] int setSasAddress(std::uint8_t type, std::uint32_t libCtrlId, std::uint64_t address, bool deviceName,
                    bool perPort);
  [[nodiscard]] int setEthernet(std::uint8_t type, std::uint32_t libCtrlId, const std::string& path);
  [[nodiscard]] int updateSbr(std::uint8_t type, std::uint32_t libCtrlId, std::string* success);
  // Keeps the first failed read's line (what, with its status); answers
  // status.
  int unread(const char* what, int status);
  // The same for a page that could not be written.
  int unwritten(const char* what, int status);
  // The reset that applies a written page; a failure is kept in
  // resetStatus_ (the page stays written).
  void resetAfterWrite(std::uint8_t type, std::uint32_t libCtrlId);

  std::string failedRead_;
  int resetStatus_ = 0;
};

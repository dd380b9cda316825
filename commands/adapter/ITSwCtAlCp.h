// "/cx show all" on an IR or IT adapter: basics, versions, PCI, pending
// images, status, the property tables, enclosures and every drive's
// detailed report, one section after the other; a failed section shows its
// failure and the others still print.
#pragma once

#include <cstdint>
#include <string>

#include "cli/framework/RVCliRootCp.h"
#include "cli/services/ArrayList.h"

namespace json {
class Object;
}

class ITSwCtAlCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  [[nodiscard]] int fillItShowAllBasics(std::uint8_t type, std::uint32_t libCtrlId, json::Object& out);
  [[nodiscard]] int fillItVersionSection(std::uint8_t type, std::uint32_t libCtrlId, json::Object& out);
  [[nodiscard]] int fillItBusSection(std::uint8_t type, std::uint32_t libCtrlId, json::Object& out);
  [[nodiscard]] int fillItPendingImagesSection(std::uint8_t type, std::uint32_t libCtrlId, json::Object& out);
  [[nodiscard]] int fillItStatusSection(std::uint8_t type, std::uint32_t libCtrlId, json::Object& out);
  [[nodiscard]] int addItEnclosureSection(std::uint8_t type, std::uint32_t libCtrlId);
  [[nodiscard]] int fillItPdInfoSection(std::uint8_t type, std::uint32_t libCtrlId, CpController* controller, json::Object& out);

 private:
  // A status row of its own for a failure; the first failure is kept as
  // the command's status.
  void noteFailure(int status, const std::string& own);

  bool hasDrives_ = false;
  int pciStatus_ = 0;
  int first_ = 0;
};

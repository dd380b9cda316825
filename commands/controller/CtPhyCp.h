// The SAS PHYs of a RAID controller (CPID 105): "/cx/px show [all]",
// "/cx/px set linkspeed=..." and "/cx/px compare linkspeed=...".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/services/ArrayList.h"
#include "cli/services/DocumentTree.h"
#include "cli/framework/RVCliRootCp.h"

class Adapter;
class Controller;
class KeyValueLookup;

class CtPhyCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

 private:
  [[nodiscard]] int showPhyInfo(CpController* controller, KeyValueLookup& options);
  [[nodiscard]] int setLinkSpeed(CpController* controller, KeyValueLookup& options);
  // The PHYs the command names, or a refusal (reported) as the status.
  [[nodiscard]] int choosePhys(KeyValueLookup& options, std::vector<std::uint32_t>* phys);
  [[nodiscard]] int prepareAdapter(Controller* controller);
  void addFailedRow(std::uint32_t phy, const std::string& message, int status, const std::string* speed);

  std::uint8_t phyInfo_[392] = {};
  Adapter* adapter_ = nullptr;
  std::uint8_t ctrlIndex_ = 0;
  json::Array failedRows_;
  json::Array successRows_;
  bool allPhys_ = false;
  bool showAll_ = false;
  std::string linkSpeed_;
  bool linkSpeedValid_ = false;
  int firstFailure_ = 0;
};

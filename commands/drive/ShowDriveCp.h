// "/cx[/ex]/sx show [all | securitykey keyid | health]": the drive table
// with its legend, each drive's detailed sections and hot-spare
// information, the drives' security key ids, or their health sections.
#pragma once

#include "cli/framework/RVCliRootCp.h"

class ShowDriveCp : public RVCliRootCp {
 public:
  ShowDriveCp();
  ~ShowDriveCp() override;
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // RAID controllers only.
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
};

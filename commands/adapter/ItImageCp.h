// "/cx download [bios|efibios|fcode] file=" (ITCtFlshCp) and "/cx get
// bios|firmware|fwbackup|nvdata|mpb|flash file=" (ITGetImageCp) on an IR or
// IT adapter.
#pragma once

#include <cstdint>
#include <string>

#include "cli/framework/RVCliRootCp.h"
#include "cli/services/ArrayList.h"

class ITCtFlshCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  // The report text of a failed flash status.
  static std::string flashFailureText(int status);
};

class ITGetImageCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

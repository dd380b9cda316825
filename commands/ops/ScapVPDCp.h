// "/cx/qv set|show SCAPVPD file=<path> VPDPage=SCapVPDFixed": the fixed
// VPD page of the super-capacitor module of the Sorvanique cache
// protection, written from a file or saved into one.
#pragma once

#include <cstdint>
#include <string>

#include "cli/services/ArrayList.h"
#include "cli/framework/RVCliRootCp.h"

class ScapVPDCp : public RVCliRootCp {
 public:
  static constexpr std::size_t kPageSize = 256;
  static constexpr std::size_t kPrefixSize = 7;

  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

 private:
  // Settles the description and hands status and text to setStatus.
  int setResult(int status, const std::string& text);

  bool failedBefore_ = false;
};

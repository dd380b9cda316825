// Drive maintenance of RAID controllers: "/cx[/ex]/sall start format
// [thorough]" (clears the configuration and every flash drive of a
// controller with on-board flash modules), "/cx[/ex]/sx show rawdata
// pageaddr=<hex> file=<name>" (one raw page of a solid-state drive into a
// file) and "/cx[/ex]/sx reset phyerrorcounters".
#pragma once

#include <cstdint>
#include <string>

#include "cli/services/ArrayList.h"
#include "cli/framework/RVCliRootCp.h"

class FrmtCtrlCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

class RawDataCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // Hexadecimal text with an optional "0x", up to 64 bits, read whole;
  // false for anything else, a text without digits too.
  static bool parsePageAddress(const std::string& text, std::uint64_t* address);
};

class ResetDrvPhyErrorCcounters : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

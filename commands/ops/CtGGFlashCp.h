// "/cx download file=<image> fwtype=2 [resetnow] [nosigchk] [noverchk]":
// the battery module's gas-gauge firmware, and with it the gauge's VPD,
// from an image file holding one "BQMI" component.
#pragma once

#include <cstdint>
#include <string>

#include "cli/services/ArrayList.h"
#include "cli/services/DocumentTree.h"
#include "cli/framework/RVCliRootCp.h"
#include "commands/ops/ImageComponentTable.h"

class Controller;

class CtGGFlashCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // Divides an 8-character version text at its first NUL, '.', '-' or '_'
  // into a major part and a minor part of at most two characters.
  static void splitVersion(const char* version8, std::string* major, std::string* minor);
  // The version checks of an update without NOVERCHK: "" when the image
  // may replace the module's firmware, else the row text that refuses it.
  static const char* checkVersions(const std::string& moduleMajor, const std::string& moduleMinor,
                                   const std::string& imageMajor, const std::string& imageMinor,
                                   std::uint16_t memoryMb);

 private:
  [[nodiscard]] int readModuleVersion(Controller* controller);
  // The first `length` bytes of the gauge's VPD into `vpd`; the read's
  // status (-1 for an answer of another length).
  [[nodiscard]] int readGaugeVpd(std::uint8_t* vpd, std::uint32_t length, Controller* controller);
  [[nodiscard]] int writeGaugeVpd(const std::uint8_t* vpd, std::uint32_t length, Controller* controller);
  void addFlashDetailsRow(const std::string& name, const std::string& status, int errorCode,
                          const std::string& imageVersion, const std::string& moduleVersion);

  ImageComponentTable table_;
  std::string moduleVersion_, moduleMajor_, moduleMinor_;
  std::string imageVersion_, imageMajor_, imageMinor_;
  json::Array rows_;
};

// "/cx show profile" and "/cx set profile profileid=<id>": the controller's
// profiles (resource plans of its RAID and HBA modes) and the one chosen
// for the next boot.
#pragma once

#include <cstdint>
#include <string>

#include "cli/services/ArrayList.h"
#include "cli/services/DocumentTree.h"
#include "cli/framework/RVCliRootCp.h"

class CtProfileCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // One or two hexadecimal digits; 255 (invalid) for anything else.
  static std::uint8_t parseProfileId(const std::string& text);
  static const char* getLegend();

  // Appends one row per profile in use of the information buffer (a
  // 16-byte header, then entries at the header's step), reading no byte
  // past `size`; the number of rows added.
  std::size_t listProfiles(const std::uint8_t* buffer, std::size_t size);

 private:
  // 0, or 255 when the RAID manager or Adapter is missing.
  std::uint8_t getProfileList(CpController* controller);
  void buildProfileRow(const std::uint8_t* entry, std::uint16_t currentId);
  void buildStatusRow(std::uint8_t ctrl, int status, const std::string& method, const std::string& message);

  json::Object row_;
  json::Array statusRows_;
  json::Array profileRows_;
};

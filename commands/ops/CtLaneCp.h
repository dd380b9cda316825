// "/cx/lnx show" and "/cx/lnx set lanespeed=0|2.5|5|8|12": the PCIe lanes
// of the controller and the speed a lane takes after the next boot.
#pragma once

#include <cstdint>
#include <string>

#include "cli/services/ArrayList.h"
#include "cli/services/DocumentTree.h"
#include "cli/framework/RVCliRootCp.h"

class Adapter;
class Controller;

class CtLaneCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // "2.5", "5" and "8" for the set bits of a speed bitmap, joined by ",".
  static std::string speedText(std::uint8_t bitmap);
  // The typed lane speed as the set command compares it: "8" becomes
  // "8.0", "2.50" becomes "2.5", "2.55" becomes "Not_Valid".
  static std::string normaliseSpeed(const std::string& typed);
  // The speed code of a normalised text; -1 for any other text.
  [[nodiscard]] static int speedCode(const std::string& normalised);

 private:
  [[nodiscard]] int showLanes(CpController* controller);
  // The lane record into info (kLaneInfoSize bytes) and its number of
  // entries, no more than the record holds; the read's status.
  [[nodiscard]] int readLanes(std::uint8_t* info, std::uint32_t* count);
  [[nodiscard]] int setLaneSpeed(CpController* controller);
  [[nodiscard]] int setOneLane(Controller* controller, int lane, int code);
  [[nodiscard]] int sendLaneCommand(std::uint32_t opcode, std::uint8_t lane, std::uint8_t code, Controller* controller);
  void buildLaneRow(const std::uint8_t* entry);
  void buildSetRow(int status, int lane, const std::string& speed, const std::string& message);

  Adapter* adapter_ = nullptr;
  std::uint8_t ctrlIndex_ = 0;
  json::Object failureRow_;
  json::Object resultRow_;
  json::Array statusRows_;
  json::Array infoRows_;
  std::string message_;
  bool allLanes_ = false;
  bool laneGiven_ = false;
  long long lane_ = 0;
  std::string speed_;
};

// "/cx/bbu set learnDelayInterval=n bbuMode=n autolearnmode=n
// learnStartTime=DDD HH|off powermode=sleep writeaccess=sealed" and
// "/cx/bbu start learn", and the same on "/cx/qv" (the module takes the
// learn start and the auto-learn mode only). Every setting of a command is
// checked before the first one is written; each is then applied by its own
// firmware command, in the order typed, with a row of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/services/DocumentTree.h"
#include "cli/framework/RVCliRootCp.h"
#include "qdx/QdxBattery.h"

class CmdObject;

class StBbuCp : public RVCliRootCp {
 public:
  StBbuCp();
  ~StBbuCp() override;

  // A processor for every controller type.
  static CommandProcessor* create(unsigned short controllerType);
  // {31}
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  [[nodiscard]] int sendBbuCommand(std::uint32_t opcode, void* data, CpController* controller);
  // The controller's time (seconds since 2000-01-01 local time); on failure
  // reports "BBU Mode not supported " and returns the firmware status.
  [[nodiscard]] int readControllerTime(CpController* controller, std::uint32_t* out);
  void addSettingRows(std::uint8_t controllerIndex, int status, const std::string& name,
                      const std::string& text, json::Object& failureRow, json::Object& successRow);

  // The next learn time of learnStartTime=<day> <hour> seen from the
  // controller time `now` (seconds since 2000-01-01): 0 and the time, or
  // -1 when the hour is the current one (a start that would be now).
  [[nodiscard]] static int nextLearnTime(std::uint32_t controllerTime, int day, int hour, std::uint32_t* out);

 private:
  // The properties fields a setting changes.
  enum Field : std::uint8_t { kNoField, kLearnDelay, kBatteryMode, kAutoLearnMode, kLearnStart };
  // One setting, checked and ready to send.
  struct Setting {
    std::uint16_t key = 0;
    std::string name;
    std::string value;             // the Description of its success row
    std::string failureText;
    std::uint32_t opcode = 0;      // 0x05050200 writes the properties
    Field field = kNoField;
    std::uint8_t byte = 0;         // the new learn delay, battery mode or auto-learn mode
    std::uint32_t nextLearn = 0;   // learnStartTime=<day> <hour>
  };
  static void apply(const Setting& setting, QdxBbuProperties* properties);

  std::string propertyName;
  bool isSorvanique = false;
};

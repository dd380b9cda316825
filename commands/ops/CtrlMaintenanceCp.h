// The controller maintenance commands: "/cx restart", "/cx shutdown",
// "/cx flasherase", "/cx transform iKt" and "/cx set factory defaults".
// Each sends one request through the controller's Adapter and reports its
// outcome with the operation row on failure and the member's success form.
#pragma once

#include <cstdint>

#include "cli/services/ArrayList.h"
#include "cli/framework/RVCliRootCp.h"

class Adapter;

class CtrlMaintenanceCp : public RVCliRootCp {
 public:
  enum class Kind : std::uint8_t { kRestart, kShutDown, kFlashErase, kDownGrade, kFactoryDefaults };

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

 protected:
  explicit CtrlMaintenanceCp(Kind kind) : kind_(kind) {}

 private:
  Kind kind_;
};

class RestartCp : public CtrlMaintenanceCp {
 public:
  RestartCp() : CtrlMaintenanceCp(Kind::kRestart) {}
  // RAID controllers only.
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
};

class ShutDownCp : public CtrlMaintenanceCp {
 public:
  ShutDownCp() : CtrlMaintenanceCp(Kind::kShutDown) {}
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
};

class FlashEraseCp : public CtrlMaintenanceCp {
 public:
  FlashEraseCp() : CtrlMaintenanceCp(Kind::kFlashErase) {}
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
};

class DownGradeCp : public CtrlMaintenanceCp {
 public:
  DownGradeCp() : CtrlMaintenanceCp(Kind::kDownGrade) {}
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
};

class SetFacDefaultsCp : public CtrlMaintenanceCp {
 public:
  SetFacDefaultsCp() : CtrlMaintenanceCp(Kind::kFactoryDefaults) {}
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
};

// The controller of the older family (generation code 3): its event queue
// listings, unit creation of the six kinds it offers, and a refusal for
// every generation operation it does not have.
#ifndef OMBRIX_MODEL_CONTROLLER_CONTROLLER_ARVO_H
#define OMBRIX_MODEL_CONTROLLER_CONTROLLER_ARVO_H

#include <sstream>
#include <string>

#include "ombrix/model/controller/Controller.h"

class ControllerArvo : public Controller {
 public:
  // Builds the controller's children (Controller), then its battery
  // object; "Failed to instantiate BBU object" when there is no memory for
  // it.
  ControllerArvo(const std::string& name, int number, CmlAddress address);
  ~ControllerArvo() override;

  // The pending events, the last one handed out first; a failed read
  // prints the events read before it and then raises the library error.
  void showAlarms() override;
  // The pending events in the order handed out, at most 1000, each printed
  // as soon as it is read.
  void showAlarmsReverse() override;

  int rebuildScheduleCommand(std::stringstream& words) override;
  int verifyScheduleCommand(std::stringstream& words) override;
  int selftestScheduleCommand(std::stringstream& words) override;
  void showRebuildSchedule() override;
  void showVerifySchedule() override;
  void showSelftestSchedule() override;
  int addTaskSchedule(const std::string& schedule, const std::string& task, int fromAdd) override;
  int removeTaskSchedule(int slot, const std::string& task) override;
  int setRebuildTask(std::stringstream& words, const std::string& attribute) override;
  int setVerifyTask(std::stringstream& words, const std::string& attribute) override;
  int setSelftestTask(std::stringstream& words, const std::string& attribute) override;
  int setIgnoreFuaWrite(std::stringstream& words, const std::string& attribute) override;
  std::string getIgnoreFuaWriteText() override;
  int setForceDriveCacheOn(std::stringstream& words, const std::string& attribute) override;
  std::string getForceDriveCacheOnText() override;
  int setCacheOnDegrade(const std::string& attribute) override;
  std::string getCacheOnDegradeText() override;
  std::string getAvModeText() override;
  int setAvMode(const std::string& attribute) override;
  std::string getVerifyRateText() override;
  // The older "createunit": the last word beginning with 'r' names the
  // kind, "help" or "?" prints the usage, the other words are the unit's.
  // Kinds "raid0", "raid1", "raid10", "raid5", "jbod" and "spare"; any
  // other is CLI error 26.
  int createUnit(std::stringstream& words, const std::string& kind,
                 const std::string& syntax) override;
  int showDiag() override;
  int setDiagEventTrigger(std::stringstream& words, const std::string& attribute) override;
  int setDiagSaveMode(std::stringstream& words, const std::string& attribute) override;
  int setDiagTriggerCount(std::stringstream& words, const std::string& attribute) override;
  int clearDiagEventCounter(std::stringstream& words, const std::string& attribute) override;
  int showDiagEventTrigger(std::stringstream& words) override;
  int showDiagSaveMode(std::stringstream& words, int flag) override;
  int showDiagTriggerCount(std::stringstream& words, int flag) override;
  int showDiagEventCounter(std::stringstream& words, int flag) override;
  int updateFirmware(const std::string& imageFile, int force, int prompt) override;
  std::string getLbaReorderText() override;
  int setLbaReorder(const std::string& attribute) override;

  // A controller whose children are placed by hand (tests) or that has none
  // (one whose lists could not be read), without battery; the library is
  // not asked.
  ControllerArvo(const std::string& name, int number, CmlAddress address, HandBuilt);

 private:
  void setFamilyMembers();
  // One event line: controller name, "-" for the date, severity, message.
  void printEventLine(uint8_t severity, const std::string& message) const;
};

#endif

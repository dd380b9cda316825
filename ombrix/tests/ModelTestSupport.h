// Concrete controller and unit objects for tests: a controller generation
// that offers none of the generation operations (each answers CLI error 24)
// and a unit kind that offers none of the kind operations (each answers CLI
// error 25). Tests derive from them to watch or to fill in what they need.
#ifndef OMBRIX_TESTS_MODEL_TEST_SUPPORT_H
#define OMBRIX_TESTS_MODEL_TEST_SUPPORT_H

#include <sstream>
#include <string>

#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/unit/LogicalDisk.h"

namespace modeltest {

class BareController : public Controller {
 public:
  // Built from the library's lists of the controller at the address.
  BareController(const std::string& name, int number, CmlAddress address, int generationCode);
  // Children placed by hand; the library is not asked.
  BareController(const std::string& name, int number, int generationCode);

  // Children by key, for tests that place them.
  std::map<std::string, LogicalDisk*>& unitMap() { return units; }
  std::map<std::string, ControllerUnread>& unreadUnitMap() { return unreadUnits; }
  std::map<std::string, Port*>& portMap() { return ports; }
  std::map<std::string, Phy*>& phyMap() { return phys; }
  std::map<std::string, Enclosure*>& enclosureMap() { return enclosures; }
  int basicVerifyFlag() const { return basicVerifySupported; }
  void setBattery(BBU* battery) { bbu = battery; }

  void showAlarms() override;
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
  int createUnitCommand(std::stringstream& words) override;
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
};

class BareUnit : public LogicalDisk {
 public:
  // An existing unit of the given type code.
  BareUnit(Controller* owner, const std::string& name, int number, CmlAddress address,
           int typeCode);
  // A unit to be created.
  explicit BareUnit(Controller* owner);

  int parseOldCreateOptions(std::stringstream& words) override;
  int parseCreateOptions(std::stringstream& words) override;
  int checkCreateParameters() override;
  int parseMigrateOptions(LogicalDisk* source, std::stringstream& words) override;
  int checkMigration(LogicalDisk* source) override;
};

}  // namespace modeltest

#endif

// The common class of the newer controller generations (codes 4, 6, 7, 8
// and 10): the event lists, the background-task schedules, rates and modes,
// the controller policies, the bus report, the controller log of
// "show diag" and unit creation. Only its subclasses ControllerBesk,
// ControllerCylo and ControllerFjorm are ever built; they add the policies
// that differ between them and the limits of the newest generations.
#ifndef OMBRIX_MODEL_CONTROLLER_CONTROLLER_GASTEL_H
#define OMBRIX_MODEL_CONTROLLER_CONTROLLER_GASTEL_H

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

#include "ombrix/mgmt/besk/CmlBeskFirmware.h"
#include "ombrix/mgmt/besk/CmlBeskSchedule.h"
#include "ombrix/model/controller/Controller.h"

class ControllerGastel : public Controller {
 public:
  ~ControllerGastel() override = default;

  // ---- event lists ----
  void showAlarms() override;
  void showAlarmsReverse() override;

  // ---- background-task schedules, rates and modes ----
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
  int setRebuildTaskMode(std::stringstream& words, const std::string& attribute,
                         int rateFlag) override;
  int setVerifyTaskMode(std::stringstream& words, const std::string& attribute,
                        int rateFlag) override;
  int showTaskMode(int task, int rateFlag, int showAll) override;

  // ---- controller policies ----
  int setForceDriveCacheOn(std::stringstream& words, const std::string& attribute) override;
  std::string getForceDriveCacheOnText() override;
  std::string getAvModeText() override;
  int setAvMode(const std::string& attribute) override;
  std::string getVerifyRateText() override;
  std::string getLbaReorderText() override;
  int setLbaReorder(const std::string& attribute) override;
  int setAutoRebuild(const std::string& attribute) override;
  std::string getAutoRebuildText(const std::string& mode) override;
  void showControllerBus() override;
  std::string getCarveSizeText(const std::string& mode) override;
  int setCarveSize(const std::string& attribute) override;
  int showModePageControl(std::stringstream& words) override;
  int setModePageControl(std::stringstream& words, const std::string& attribute) override;
  int showAutoExport(std::stringstream& words) override;
  int setAutoExport(std::stringstream& words, const std::string& attribute) override;
  int showForceHaltTimer(std::stringstream& words) override;
  int setForceHaltTimer(std::stringstream& words, const std::string& attribute) override;
  int showForcePeerRead(std::stringstream& words) override;
  int setForcePeerRead(std::stringstream& words, const std::string& attribute) override;
  int showPciReset(std::stringstream& words) override;
  int setPciReset(std::stringstream& words, const std::string& attribute) override;

  // ---- unit creation and the diagnostic report ----
  int createUnit(std::stringstream& words, const std::string& kind,
                 const std::string& syntax) override;
  int showDiag() override;

  // ---- diagnostic event triggers (ControllerGastelDiag.cpp) and the
  // firmware download (ControllerGastelFirmware.cpp) ----
  int setDiagEventTrigger(std::stringstream& words, const std::string& attribute) override;
  int setDiagSaveMode(std::stringstream& words, const std::string& attribute) override;
  int setDiagTriggerCount(std::stringstream& words, const std::string& attribute) override;
  int clearDiagEventCounter(std::stringstream& words, const std::string& attribute) override;
  int showDiagEventTrigger(std::stringstream& words) override;
  int showDiagSaveMode(std::stringstream& words, int flag) override;
  int showDiagTriggerCount(std::stringstream& words, int flag) override;
  int showDiagEventCounter(std::stringstream& words, int flag) override;
  int updateFirmware(const std::string& imageFile, int force, int prompt) override;

  // ---- helpers ----
  // The severity of an event in 8 columns: "ERROR   ", "WARNING ", "INFO    ",
  // "DEBUG   ", else "UNKNOWN ".
  static std::string aenSeverityName(uint8_t severity);
  static void printAlarmHeader();
  // 0 "sun" .. 6 "sat" in any case (the word is lower-cased in place);
  // CLI error 61 for any other word.
  [[nodiscard]] int dayIndex(std::string& day);
  // Type, width and speed of the host bus from the low 16 bits of the
  // architecture word.
  static void describeBus(uint16_t bus, std::string* type, std::string* width,
                          std::string* speed);
  void readAutoRebuildPolicy(uint8_t* policy);
  void writeAutoRebuildPolicy(uint8_t policy);
  void readCarveSize(uint64_t* lastSector);
  void writeCarveSize(int gigabytes);
  void showControllerLog();

  // An image file's bytes, read once for both the examination and the
  // download.
  struct FirmwareImage {
    FirmwareImage() = default;
    FirmwareImage(const FirmwareImage&) = delete;
    FirmwareImage& operator=(const FirmwareImage&) = delete;
    ~FirmwareImage();
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
  };
  // Reads the image unless it is already held, has the library examine it
  // and fills the report: 0 when the image is usable on this controller,
  // -1 when it is not; a failed read or examination is thrown, a read of
  // the controller that failed it named first.
  [[nodiscard]] int checkFirmwareImage(const std::string& imageFile, FirmwareImage* image,
                         CmlImageCompatReport* report);
  // The examination, the version table and the verdict: 0 when the
  // download may go ahead, -1 when it must not.
  [[nodiscard]] int showFirmwareCompatibility(const std::string& imageFile, FirmwareImage* image);
  // The version table of an image whose comparison failed at a read.
  void showUnexaminedVersions(const FirmwareImage& image);

  // One helper per task action, shared by both command syntaxes. The
  // warning of the low-latency mode: the failure of the rate it is judged
  // by, when that cannot be read (the mode is still set).
  [[nodiscard]] std::optional<QZ_Exception> warnLowLatencyRate(int mode, const std::string& task);
  void enableRebuildSchedule(std::stringstream& words);
  void disableRebuildSchedule(std::stringstream& words);
  void enableVerifySchedule(std::stringstream& words);
  void disableVerifySchedule(std::stringstream& words);
  void setBasicVerify(std::stringstream& words);
  void enableSelftestTasks(std::stringstream& words, uint16_t mask);
  void disableSelftestTasks(std::stringstream& words, uint16_t mask);
  void addRebuildSlot(int day, int hour, int hours);
  void addVerifySlot(int day, int hour, int hours);
  void addSelftestSlot(int day, int hour);
  void removeRebuildSlot(int slot);
  void removeVerifySlot(int slot);
  void removeSelftestSlot(int slot);
  void rebuildAddCommand(std::stringstream& words);
  void verifyAddCommand(std::stringstream& words);
  void selftestAddCommand(std::stringstream& words);
  void rebuildRemoveCommand(std::stringstream& words);
  void verifyRemoveCommand(std::stringstream& words);
  void selftestRemoveCommand(std::stringstream& words);
  void selftestEnableCommand(std::stringstream& words);
  void selftestDisableCommand(std::stringstream& words);

 protected:
  // Builds the controller (units, ports and the rest, Controller), sets the
  // generation to 4 for the subclass to refine, creates the battery object
  // and reads the auto-carving policy text.
  ControllerGastel(const std::string& name, int number, CmlAddress address);
  // A controller without its units, ports, PHYs and enclosures (one whose
  // lists could not be read): generation 4 and the battery object only.
  ControllerGastel(const std::string& name, int number, CmlAddress address, HandBuilt);

 private:
  void listEvents(bool newestFirst);
  // The verify state byte on a basic-verify controller, 0 elsewhere; a
  // failed read is thrown.
  [[nodiscard]] int basicVerifyState();
  // The warning of a verify window added to or deleted from the schedule
  // (`change` "will be added to", "may be deleted from"): the failure of
  // the verify state it is judged by, when that cannot be read.
  [[nodiscard]] std::optional<QZ_Exception> warnAdvancedVerifyOnly(const char* change);
  // The seven schedule slots; a failed read throws the library's error.
  void readSchedule(CmlSchedule* schedule);
  // A value that starts with a digit is the task's rate: set, and true.
  bool setRateOfValue(std::stringstream& words, const std::string& value, bool verify);
  int setTaskMode(std::stringstream& words, const std::string& attribute, int rateFlag, bool verify);
  void addWindow(bool rebuild, int day, int hour, int hours);
  void switchRebuildSchedule(std::stringstream& words, bool enable);
  void switchVerifySchedule(std::stringstream& words, bool enable);
  void changeSelftestTasks(std::stringstream& words, uint16_t mask, bool enable);
  void olderSelftestSwitch(std::stringstream& words, bool enable);
  int scheduleCommand(std::stringstream& words, int task);
};

#endif

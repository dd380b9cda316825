// A controller /cN of the second family: its identity and library address,
// the battery, unit, port, PHY and enclosure objects it owns, the texts it
// reads once per run, its command words, and the table of operations
// through which the generation classes (ControllerArvo, ControllerGastel and
// the classes below it) supply what differs between controller generations.
#ifndef OMBRIX_MODEL_CONTROLLER_CONTROLLER_H
#define OMBRIX_MODEL_CONTROLLER_CONTROLLER_H

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>

#include "ombrix/mgmt/core/CmlTypes.h"
#include "ombrix/model/controller/BBU.h"
#include "ombrix/model/controller/Enclosure.h"
#include "ombrix/model/controller/Phy.h"
#include "ombrix/model/controller/Port.h"
#include "ombrix/model/unit/LogicalDisk.h"
#include "ombrix/model/unit/Object.h"
#include "ombrix/model/unit/QZ_Exception.h"

// The failure of a controller that could not be built because a library
// read of its make-up failed, with what could not be read ("The units of
// /c0 could not be listed"), for the line that names it.
class ControllerUnread : public QZ_Exception {
 public:
  ControllerUnread(const QZ_Exception& failure, std::string what)
      : QZ_Exception(failure), what(std::move(what)) {}
  const std::string& getWhat() const { return what; }

 private:
  std::string what;
};

class Controller : public Object {
 public:
  struct HandBuilt {};
  // Deletes the battery, unit, port, PHY and enclosure objects.
  ~Controller() override;

  // Reads the command word and runs its handler with the same stream:
  // CLI error 32 when there is no word, 31 for a word it does not know.
  int processCommand(std::stringstream& words) override;

  // ---- identity and children ----
  BBU* getBbu() const { return bbu; }
  CmlAddress getAddress() const { return address; }
  int getId() const { return number; }
  int getGeneration() const { return generation; }
  const std::string& getName() const { return name; }
  // The enclosure list as the construction read it (generations above 7),
  // for the manager's listing rows, so that the list is fetched once a
  // run: the enclosures found, those whose positions could not be probed,
  // and the list's failure. `read` is false when no list was read.
  struct EnclosureListing {
    bool read = false;
    CmlAddressList16 found{};
    CmlAddressList16 unread{};
    std::optional<QZ_Exception> failure;
  };
  const EnclosureListing& getEnclosureListing() const { return enclosureListing; }
  // The enclosure built under the key ("e0"), without raising: null when
  // it was not built, with *unread the failure it could not be read with,
  // when that is known. The manager's listing rows use the object itself,
  // so that its elements are found once a run.
  Enclosure* builtEnclosure(const std::string& key, const QZ_Exception** unread) const;
  // The firmware compatibility level is above 35 (generations 6 to 10);
  // false also when the inquiry failed, for what only shows the answer.
  bool isBasicVerifySupported() const { return basicVerifySupported == 1; }
  // The same answer for a change that depends on it: the inquiry's failure
  // is raised when it could not be made.
  bool basicVerifyAnswer() const;
  bool basicVerifyAnswered() const { return !basicVerifyFailure.has_value(); }
  // Raises the inquiry's failure when it could not be made, saying so
  // (once) on standard output.
  void requireBasicVerifyAnswer() const;

  // Child objects by their exact key ("u1", "p3", "phy0", "e2"); an absent
  // key raises CLI error 6, 9, 136 or 112. The maps are not changed. An
  // enclosure that could not be read raises the reading's failure.
  LogicalDisk* getUnit(const std::string& key) const;
  Port* getPort(const std::string& key) const;
  Phy* getPhy(const std::string& key) const;
  Enclosure* getEnclosure(const std::string& key) const;

  // ---- shared helpers ----
  [[noreturn]] static void throwCliError(int code);
  // Throws the message text of the library's last-error record.
  [[noreturn]] static void throwLibraryError();
  // A failure the command goes on past: what was not done, with the
  // failure, on standard error ("<what>: <message>"), and the run fails.
  static void showFailure(const std::string& what, const QZ_Exception& failure);
  // A reading that failed, named: "<what> could not be read: <message>" on
  // standard error, and the run fails.
  static void showUnread(const std::string& what, const QZ_Exception& failure);
  // The lines naming an enclosure that a command names but that could not
  // be read ("The enclosure /c0/e1 could not be read: ..."), or whose
  // controller's enclosure list could not be read ("The enclosures of /c0
  // could not be listed: ..."), on standard error; the caller raises the
  // failure, whose message follows.
  static void nameUnreadEnclosure(const std::string& path, const QZ_Exception& failure);
  static void nameUnlistedEnclosures(const std::string& controllerPath, const QZ_Exception& failure);
  // What those lines say could not be read, for a row that names it.
  static std::string unreadEnclosureWhat(const std::string& path);
  static std::string unlistedEnclosuresWhat(const std::string& controllerPath);
  // The cell of a value (`what`) whose library read just failed: "-" when
  // the library answers that the feature is not supported (there is no such
  // value); else "Unread", where a "-" or "Unknown" would be taken for an
  // answer, and the failure is named as by showUnread.
  static std::string unreadCell(const std::string& what);
  // The value (`what`) of a reading that failed: the failure is named as by
  // showUnread and the value is "Unread".
  static std::string unreadValue(const std::string& what, const QZ_Exception& failure);
  // What `read` gives, or `unread` when its library read fails: the failure
  // is named as by showUnread and the run fails, so that the rest of a row,
  // a table or a report is still shown. A refusal (a CLI error) is thrown on.
  template <class Read, class Value>
  static Value readOrUnread(const std::string& what, Read read, Value unread) {
    try {
      return read();
    } catch (const QZ_Exception& failure) {
      if (failure.getCode() != 0) throw;
      showUnread(what, failure);
      return unread;
    }
  }
  // The same for a text, "Unread" when it cannot be read.
  static std::string textOrUnread(const std::string& what, const std::function<std::string()>& read);
  // Runs one part of a report (a line, a row, a table): a library read that
  // fails in it withholds the rest of that part only, named as by showUnread,
  // and the run fails. A refusal (a CLI error) is thrown on.
  static void showOrName(const std::string& what, const std::function<void()>& show);
  // Runs the reads that decide only a change's warning. One that fails
  // decides nothing of the change: `unjudged` is printed in place of the
  // warning, and the failure is given back for the command to end with once
  // the change is made.
  [[nodiscard]] static std::optional<QZ_Exception> judgeWarning(const std::function<void()>& warn,
                                                                const std::string& unjudged);
  // base multiplied exponent times in 32-bit arithmetic (1 for an exponent
  // below 1).
  [[nodiscard]] static int intPower(int base, int exponent);
  // 1 "ERROR", 2 "WARNING", 3 "INFO", 4 "DEBUG", else "UNKNOWN".
  static std::string aenSeverityName(uint8_t severity);
  // Names of a drive status byte, a unit status byte and a unit type code;
  // "UNKNOWN" for a code not listed.
  static std::string driveStatusName(uint8_t status);
  static std::string unitStatusName(uint8_t status);
  static std::string unitTypeName(int type);
  // "465.76 GB": the capacity of a count of 512-byte sectors in MB, GB or
  // TB with two decimals.
  static std::string capacityText(uint64_t sectors);
  // The parts both capacity texts start from: the whole number of the unit
  // (MB below 1 GB, GB below 1 TB, else TB) and the thousandths, cut.
  static void splitCapacity(uint64_t sectors, uint32_t* whole, uint32_t* thousandths,
                            const char** unit);

  // ---- command handlers (each reads its own words from the stream) ----
  int showCommand(std::stringstream& words);
  int setCommand(std::stringstream& words);
  int startCommand(std::stringstream& words);
  int stopCommand(std::stringstream& words);
  int rescanCommand(std::stringstream& words);
  int addCommand(std::stringstream& words);
  int delCommand(std::stringstream& words);
  // The handlers below are also reached straight from the shell's older
  // syntax; they are virtual so that the shell's tests can watch them.
  virtual int removeCommand(std::stringstream& words);
  virtual int deleteUnitCommand(std::stringstream& words);
  // What a unit's "del", "remove" (or "export") and "migrate" commands hand
  // to the controller: the unit's key ("u1") and the flags or words they
  // read. Virtual so that the units' tests can watch them.
  virtual int deleteUnit(const std::string& unitName, int makeOsAware, int skipConfirmation);
  virtual int removeUnit(const std::string& unitName, int makeOsAware, int unitOnly,
                         int skipConfirmation);
  virtual int migrateUnit(const std::string& unitName, const std::string& type,
                          std::stringstream& words);
  virtual int flushCommand(std::stringstream& words);
  virtual int commitCommand();
  // warning: 1 to print the update warning (the first controller of a run).
  virtual int updateCommand(std::stringstream& words, int warning);
  virtual int mediaScanCommand(std::stringstream& words);
  // The task rates 1..5, the rate read from the stream.
  virtual int setRebuildRate(std::stringstream& words);
  virtual int setVerifyRate(std::stringstream& words);
  int mediaScan(const std::string& action);

  // ---- setters of the set command common to the generations ----
  // The auto-carving (multi-LUN) policy from "autocarve=on|off".
  int setAutoCarve(const std::string& attribute);
  // Drive policies: "exportjbod=", "spinup=", "stagger=", "autodetect=",
  // "drvcoercionfactor=" / "dcf=".
  int setExportJbod(const std::string& word);
  int setSpinupsAllowed(const std::string& word);
  int setStaggerTime(const std::string& word);
  int setAutoDetect(std::stringstream& words, const std::string& word);
  int setDriveCoercionFactor(std::stringstream& words, const std::string& word);

  // ---- readings ----
  // "on", "off" (kept in autoCarveText) or, below generation 4, "Not
  // Supported."; a failed read gives the empty text, its message on standard
  // error with the mode "showmessage".
  std::string getAutoCarveText(const std::string& mode);
  // The generation-independent part of "show diag". A log, battery state
  // or status word that cannot be read is marked in its place and named; the
  // rest is shown and the run fails.
  int showDiagInfo();

  // ---- summary reports ----
  // "/cN Total Optimal Units = n" and "/cN Not Optimal Units = n ".
  void showAllUnitStatus();
  // The older style's unit and drive lists and the older syntax's report.
  void showUnitStatusOld(CmlAddress controllerAddress);
  void showDriveStatusOld(CmlAddress controllerAddress);
  void printInfoReport(CmlAddress controllerAddress);
  // The PHY table; returns the PHY count. CLI error 149 without PHYs.
  [[nodiscard]] int showPhyTable();
  // The attribute words of "show all", each followed by a blank.
  void allAttributeNames(std::ostream& out);
  // "show alarms" with an optional "reverse".
  int showAlarmsCommand(std::stringstream& words);

  // ---- readings of the reports ----
  // The memory size in KB, read once; a failed read is thrown.
  [[nodiscard]] int getMemorySizeKb();
  // "512MB", "1GB"; a failed read is written to standard error and gives
  // an empty text.
  std::string getAvailableMemoryText();
  // The auto-carving policy byte; CLI error 24 on the older family.
  int getAutoCarvePolicy(uint8_t* policy);
  // The "###" lines that open the diagnostic report.
  void printDiagHeader();
  // The battery's status word line of the diagnostic report, when the
  // battery is on.
  void showBbuStatusWord();

  // ---- the show command ----
  // fromAll: 1 when the word comes from "show all".
  void showAttribute(const std::string& word, int fromAll);
  // showAttribute, an attribute that cannot be read named as a failure of
  // the run and the caller going on with the next; a CLI error is thrown.
  void showEachAttribute(const std::string& word, int fromAll);
  // Names what could not be read of an attribute on standard error, with
  // the failure's status, and notes the run's failure.
  void nameAttributeFailure(const std::string& word, const QZ_Exception& failure) const;
  // The "Failed." line a reading prints before its failure is thrown: once
  // in a show command, which names each failure on standard error and goes
  // on with the next attribute.
  void printReadFailed();
  void showPortTable();
  void showPortTablePaged(int rowsPerPage);
  // The ports the table lists: those the controller was built with.
  uint32_t portTableCount() const;
  // The port objects; a port list that could not be read is named on
  // standard error and raised (NamedFailure).
  const std::map<std::string, Port*>& listedPorts() const;
  // A port list that could not be read, named on standard error with the
  // run marked failed; true when it was.
  [[nodiscard]] bool namePortListFailure() const;
  void printBatteryTable();

  // ---- maintenance ----
  // A unit of the type code given, made for this one creation with the
  // attributes and released when it ends; CLI error 26 for a type no kind
  // serves. Standard-library exceptions become the tool's.
  int createUnitObject(int type, std::stringstream& words, const std::string& syntax);
  // Adds the unit names of a word such as "u0:3" to unitNames; CLI error
  // 16 for other characters or more than 128 names.
  bool parseUnitList(const std::string& word);

  // ---- rescan and the older syntax's info ----
  int portInfoCommand(const std::string& portWord, std::stringstream& words);
  int printPortInfo(const std::string& portWord);

  // ---- drive policies ----
  int showDriveCoercionFactor(std::stringstream& words);
  std::string getSpinupPolicyText();
  std::string getStaggerTimeText();
  std::string getExportJbodText();
  // Adds the ports of "p" + a list such as "0-3:5" to portNumbers; CLI
  // error 143 for a malformed list or a number above 128, 8 for a port
  // named twice.
  bool parsePortList(const std::string& word);
  // The port addresses of portNumbers, after printing which are ports and
  // which are disks.
  CmlAddressList128 buildPortAddressList();

  // ---- units leaving the controller ----
  // Deletes the unit object kept under the name and forgets the name.
  void dropUnitObject(const std::string& unitName);

  // ---- diagnostic event triggers and the drive performance monitor ----
  // The three triggers: "/cN trigger event <label>= on|off|unknown" lines,
  // or (listOnly) the labels of the triggers that are on.
  void printEventTriggers(bool listOnly);
  // The trigger section of the diagnostic report; false (nothing printed)
  // on generations without diagnostic triggers.
  bool printEventTriggerSection();
  // "clear diagevtcnt=...".
  int clearCommand(std::stringstream& words);
  // "set pmstat=on|off" / "set dpmstat=on|off"; a failed switch prints
  // " ... Failed." and is thrown after it.
  int setPerformanceMonitoring(std::stringstream& words, const std::string& attribute);
  // "show pmstat [type=...]" / "show dpmstat [type=...]".
  int showPerformanceStats(std::stringstream& words);
  // The 28-byte monitor configuration record: -1 on the older family
  // without asking, 0 when read. It is read once per run: a read that
  // failed is kept and thrown to every caller, so that each table that
  // depends on it is withheld alike.
  [[nodiscard]] int getPerformanceMonitorConfig(uint8_t* record28);
  // Names the failed configuration read, once per run, as showUnread does;
  // the run fails.
  void nameUnreadMonitorConfig(const QZ_Exception& failure);
  // 0 when both the monitor state and its configuration were read.
  [[nodiscard]] int printPerformanceMonitorConfig();
  void printExtendedDriveStats();
  void printRunningAverageStats();
  void printInstantaneousStats();
  // "show iostat": the controller's total and each port's I/O count.
  int showIoStat();
  static void printExtendedTableHead();
  static void printStatisticsTableHead();
  static void printIoTableHead();

  // ---- advanced event capture ----
  int setCapture(std::stringstream& words, const std::string& attribute);
  int enableCapture(std::stringstream& words);
  int disableCapture();
  int startCapture();
  int stopCapture();
  int setCaptureMask(std::stringstream& words);
  int setCaptureMode(std::stringstream& words, const std::string& attribute);
  int showCaptureSettings();
  int showCaptureMask(std::stringstream& words);
  // "get capture ...": each word names one save of the capture file.
  int getCommand(std::stringstream& words);
  int saveCapture();
  // The 32-bit value of the hex text after the first "=" of the word: an
  // optional leading "0x" or "x", then one to eight hexadecimal digits.
  static uint32_t parseHexMask(const std::string& attribute);

  // ---- the generation operations, in table order ----
  // Operations without a body here are supplied by every generation class;
  // those that refuse here answer CLI error 24 unless a generation supplies
  // them.
  virtual void showAlarms() = 0;
  virtual void showAlarmsReverse() = 0;
  virtual int rebuildScheduleCommand(std::stringstream& words) = 0;
  virtual int verifyScheduleCommand(std::stringstream& words) = 0;
  virtual int selftestScheduleCommand(std::stringstream& words) = 0;
  virtual void showRebuildSchedule() = 0;
  virtual void showVerifySchedule() = 0;
  virtual void showSelftestSchedule() = 0;
  // schedule: the text after "rebuild=", "verify=" or "selftest="; task:
  // "rebuild", "verify" or "selftest"; fromAdd: 1 from "add".
  virtual int addTaskSchedule(const std::string& schedule, const std::string& task, int fromAdd) = 0;
  virtual int removeTaskSchedule(int slot, const std::string& task) = 0;
  // attribute: the word that selected the setter, as "rebuild=enable".
  virtual int setRebuildTask(std::stringstream& words, const std::string& attribute) = 0;
  virtual int setVerifyTask(std::stringstream& words, const std::string& attribute) = 0;
  virtual int setSelftestTask(std::stringstream& words, const std::string& attribute) = 0;
  virtual int setIgnoreFuaWrite(std::stringstream& words, const std::string& attribute) = 0;
  virtual std::string getIgnoreFuaWriteText() = 0;
  virtual int setForceDriveCacheOn(std::stringstream& words, const std::string& attribute) = 0;
  virtual std::string getForceDriveCacheOnText() = 0;
  virtual int setCacheOnDegrade(const std::string& attribute) = 0;
  virtual std::string getCacheOnDegradeText() = 0;
  virtual std::string getAvModeText() = 0;
  virtual int setAvMode(const std::string& attribute) = 0;
  // Lower-cases the text in place.
  virtual void toLowerCase(std::string& text);
  // makeOsAware: 1 to tell the operating system what the rescan finds.
  virtual int rescan(int makeOsAware);
  virtual void showSummaryRow();
  virtual void showOverview();
  virtual int infoCommand(std::stringstream& words);
  virtual void showUnitTable();
  // The port count (the connection count from generation 8); -1 when it
  // cannot be read, which is named on standard error and fails the run.
  [[nodiscard]] virtual int getPortCount();
  virtual std::string getModel();
  // The model text as getModel keeps it; a read that fails is thrown and
  // not kept, for a caller that names it.
  virtual std::string readModel();
  virtual std::string getDriverVersion();
  virtual std::string getFirmwareVersion();
  virtual std::string getBiosVersion();
  virtual std::string getMonitorVersion();
  virtual std::string getSerialNumber();
  virtual std::string getPcbVersion();
  virtual std::string getPchipVersion();
  virtual std::string getAchipVersion();
  [[nodiscard]] virtual int getDriveCount();
  [[nodiscard]] virtual int getUnitCount();
  [[nodiscard]] virtual int getNotOptimalUnitCount();
  [[nodiscard]] virtual int getRebuildRate();
  virtual std::string getVerifyRateText() = 0;
  // The older syntax's "createunit": r<kind>, then the attributes; the
  // same on every family.
  virtual int createUnitCommand(std::stringstream& words);
  // kind: the unit kind word; syntax: "new" for "add", "old" for
  // "createunit".
  virtual int createUnit(std::stringstream& words, const std::string& kind,
                         const std::string& syntax) = 0;
  virtual int showDiag() = 0;
  virtual int setDiagEventTrigger(std::stringstream& words, const std::string& attribute) = 0;
  virtual int setDiagSaveMode(std::stringstream& words, const std::string& attribute) = 0;
  virtual int setDiagTriggerCount(std::stringstream& words, const std::string& attribute) = 0;
  virtual int clearDiagEventCounter(std::stringstream& words, const std::string& attribute) = 0;
  virtual int showDiagEventTrigger(std::stringstream& words) = 0;
  virtual int showDiagSaveMode(std::stringstream& words, int flag) = 0;
  virtual int showDiagTriggerCount(std::stringstream& words, int flag) = 0;
  virtual int showDiagEventCounter(std::stringstream& words, int flag) = 0;
  virtual int updateFirmware(const std::string& imageFile, int force, int prompt) = 0;
  virtual void showOverviewPaged(int rowsPerPage);
  virtual std::string getLbaReorderText() = 0;
  virtual int setLbaReorder(const std::string& attribute) = 0;
  virtual int setAutoRebuild(const std::string& attribute);
  // mode: "showmessage" prints a failure and gives an empty text,
  // "nomessage" only gives the empty text.
  virtual std::string getAutoRebuildText(const std::string& mode);
  virtual void showControllerBus();
  virtual std::string getCarveSizeText(const std::string& mode);
  virtual int setCarveSize(const std::string& attribute);
  [[nodiscard]] virtual int getMaxConnections();
  [[nodiscard]] virtual int getUnitLimit();
  [[nodiscard]] virtual int getMaxUnits();
  [[nodiscard]] virtual int getMaxDrives();
  [[nodiscard]] virtual int getMaxActiveUnits();
  [[nodiscard]] virtual int getMaxDrivesPerUnit();
  [[nodiscard]] virtual int getControllerPhyCount();
  [[nodiscard]] virtual int getActiveDriveCount();
  virtual std::string getSasEnclosureLinkLimitText();
  virtual std::string getSataEnclosureLinkLimitText();
  [[nodiscard]] virtual int getActiveUnitCount();
  virtual int showModePageControl(std::stringstream& words);
  virtual int setModePageControl(std::stringstream& words, const std::string& attribute);
  virtual int showAutoExport(std::stringstream& words);
  virtual int setAutoExport(std::stringstream& words, const std::string& attribute);
  virtual int showForceHaltTimer(std::stringstream& words);
  virtual int setForceHaltTimer(std::stringstream& words, const std::string& attribute);
  virtual int showForcePeerRead(std::stringstream& words);
  virtual int setForcePeerRead(std::stringstream& words, const std::string& attribute);
  virtual int showPciReset(std::stringstream& words);
  virtual int setPciReset(std::stringstream& words, const std::string& attribute);
  // rateFlag: 0 for the mode, 1 for the rate.
  virtual int setRebuildTaskMode(std::stringstream& words, const std::string& attribute,
                                 int rateFlag);
  virtual int setVerifyTaskMode(std::stringstream& words, const std::string& attribute,
                                int rateFlag);
  // task: 0 rebuild, 1 verify; showAll: the "show all" walk asks.
  virtual int showTaskMode(int task, int rateFlag, int showAll);

 protected:
  // Builds the controller's units, ports and, by generation, PHYs and
  // enclosures from the library's lists; a library failure while doing so
  // is thrown. The generation class then sets `generation`, `bbu` and
  // `autoCarveText`.
  Controller(const std::string& name, int number, CmlAddress address);
  // A controller whose children are placed by hand (the shell's and the
  // model's tests) or that has none; the library is not asked.
  Controller(const std::string& name, int number, CmlAddress address, HandBuilt);

  // The constructor's walks over the library's lists.
  void loadUnits();
  int loadPorts();
  int loadPhys();
  // The number of ports the library lists: the count the port walk read,
  // else read now and kept. A failure is thrown and not kept.
  [[nodiscard]] uint32_t listedPortCount();
  void loadEnclosures();

  std::string name;
  int number;
  int generation = 0;
  CmlAddress address;
  int basicVerifySupported = 0;
  // The basic-verify inquiry's failure, when it failed.
  std::optional<QZ_Exception> basicVerifyFailure;
  mutable bool basicVerifyFailureShown = false;
  // A generation 7 controller that could not be asked whether it has PHY
  // commands: the failure, raised when a PHY is named.
  std::optional<QZ_Exception> phyFailure;
  // A PHY list (newer generations) that could not be read: raised, with
  // what could not be read, when a PHY is named; named by the summary row.
  std::optional<ControllerUnread> phyListFailure;
  // A port list that could not be read: raised, with what could not be
  // read, when a port or the port table is asked for; named by the
  // summary row, whose cells do not come from the port objects.
  std::optional<ControllerUnread> portListFailure;
  // An enclosure list that could not be read at all, raised when an
  // enclosure is named; the enclosures whose positions could not be probed,
  // by key, with the failure raised when they are named.
  std::optional<QZ_Exception> enclosureListFailure;
  std::map<std::string, QZ_Exception> unreadEnclosures;
  EnclosureListing enclosureListing;
  // The units that could not be read, by key, with the failure raised when
  // they are named and what could not be read.
  std::map<std::string, ControllerUnread> unreadUnits;
  // Whether the show command running has printed its "Failed." line.
  bool readFailedPrinted = false;
  // Texts and counts read once per run.
  std::string model;
  int portCount = 0;
  std::optional<uint32_t> portsListed;
  std::optional<std::array<uint8_t, 28>> monitorConfig;
  std::optional<QZ_Exception> monitorConfigFailure;
  bool monitorConfigFailureNamed = false;
  int memorySizeKb = 0;
  std::string driverVersion;
  std::string firmwareVersion;
  std::string biosVersion;
  std::string monitorVersion;
  std::string serialNumber;
  std::string pcbVersion;
  std::string pchipVersion;
  std::string achipVersion;
  std::string autoCarveText;
  BBU* bbu = nullptr;
  // Children by key: "u0", "p0", "phy0", "e0", all owned.
  std::map<std::string, LogicalDisk*> units;
  std::map<std::string, Port*> ports;
  std::map<std::string, Phy*> phys;
  std::map<std::string, Enclosure*> enclosures;
  // Work lists of the unit-list and drive-list arguments of a command.
  std::list<std::string> unitNames;
  std::list<int> portNumbers;

 private:
  // One cached identity text: read on first use, kept once read. A read
  // that fails is named as "<what> of /cN" and gives "Unread"; identityRead
  // throws it.
  std::string identityText(const char* what, std::string& cache, int (*read)(CmlAddress, char*), size_t bytes);
  std::string identityRead(std::string& cache, int (*read)(CmlAddress, char*), size_t bytes);
};

#endif

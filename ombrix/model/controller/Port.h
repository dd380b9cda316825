// A drive port /cN/pN of a controller: the drive attached to it, its row of
// the controller's port table, its "show" attributes, its identify
// indicator and its removal. Nothing is kept between commands: every value
// is read from the management library when it is shown.
#ifndef OMBRIX_MODEL_CONTROLLER_PORT_H
#define OMBRIX_MODEL_CONTROLLER_PORT_H

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ombrix/mgmt/core/CmlTypes.h"
#include "ombrix/model/unit/Object.h"
#include "ombrix/model/unit/QZ_Exception.h"

class Controller;

class Port : public Object {
 public:
  // name: "p" + number; address: the port's drive address.
  Port(Controller* owner, const std::string& name, int number, CmlAddress address);

  // show [all | attributes], set identify=on|off, remove|export [q|quiet],
  // help.
  int processCommand(std::stringstream& rest) override;

  // The port's row of the port table, with the table header when asked.
  virtual void printTableRow(bool withHeader);
  // Removes (exports) the drive; quiet skips the confirmation.
  virtual void remove(int quiet);

  // Single readings of the older syntax's port information.
  virtual void showStatus();
  virtual void showModel();
  virtual void showSerial();
  virtual void showFirmware();
  virtual void showCapacity();
  virtual void showSmartData();

  // The drive interface (false) or the connection kind (true).
  std::string getConnectionText(bool connection);
  // The drive's connection byte, read once for both of its texts (the
  // library's failure is thrown), and the text of one of them.
  uint8_t readConnection();
  static std::string connectionText(uint8_t value, bool connection);
  // The unit text ("u3", or "-") and the unit's status text ("Unknown"
  // without a unit).
  struct UnitTexts {
    std::string unit;
    std::string status;
  };
  UnitTexts getUnitTexts();
  // The unit text of a port with a drive, "N/A" without a unit.
  std::string getUnitText();
  bool isConnectedToSlot();
  // "/eE/sltS", or "/cC/eE/sltS" on generation 8 and later; "-" when the
  // drive lies in no slot.
  std::string getEnclosureSlotText();
  // -1 when the PHY cannot be read.
  [[nodiscard]] int getPhyNumber();

  // ---- drive statistics (PortStats.cpp) ----
  // The port's rows of the controller's statistics tables (withHeader
  // false) or its own reports (true); saved: 1 for the figures kept on disk.
  void showInstantStats(bool withHeader);
  void showRunningAverageStats(bool withHeader, int saved);
  void showExtendedStats(bool withHeader);
  void showLongCommandTimes(bool withHeader, int saved);
  void showHistogram(bool withHeader, int saved);
  // The report of a type word ("inst", "ra", "raondisk", "lct", "lctondisk",
  // "histdata", "histdataondisk", "ext"); another word shows nothing.
  void showDriveStatistics(const std::string& type, bool withHeader);
  // The port's row of an I/O table with its count.
  void printIoStatRow(int count);
  // The first columns of a statistics row: whether the drive belongs to a
  // unit (with the unit check; without it, kInUnit), or kUnread when its
  // status or unit could not be read (the cells marked, the failure named).
  // In the controller's tables of the newer generations a port without a
  // drive has no row: kLeftOut, nothing printed.
  enum class RowHead { kLeftOut, kNoUnit, kInUnit, kUnread };
  RowHead printRowHead(bool unitCheck, bool inControllerTable);
  // "show dpmstat [type=...]", "set dpmstat=clear [type=...]", "show iostat".
  void showStatisticsCommand(std::stringstream& words);
  void clearStatisticsCommand(std::stringstream& words);
  // extendedAnswered: the controller keeps extended statistics (asked
  // before the first clear of the command). kept: null, or where the record
  // the clear replaces is read to before it is sent (a read that fails
  // fails the clear); the extended counters are not read there.
  void clearDriveStatistics(const std::string& type, bool extendedAnswered, std::vector<uint8_t>* kept);
  void showIoStat();

  const std::string& getName() const { return name; }
  const std::string& getPath() const { return path; }

 private:
  void show(std::stringstream& words);
  void set(std::stringstream& words);
  void setIdentify(const std::string& word, std::stringstream& words);
  void removeCommand(std::stringstream& words);
  // The words of "show all". interfaceFailure: set when the drive interface
  // that decides the SMART word could not be read (the word is then listed).
  std::vector<std::string> listAllAttributes(std::optional<QZ_Exception>* interfaceFailure);
  void showAttribute(const std::string& word);
  // showAttribute, a reading of the attribute that fails named as a failure
  // of the run (its lines kept, their values "Unread"), the caller going on
  // with the next; a CLI error is thrown.
  void showEachAttribute(const std::string& word);

  // The SMART data's place marked unread; the failure is thrown on.
  [[noreturn]] void showSmartUnread(const QZ_Exception& failure);
  void showUnit();
  void showDriveInterface();
  void showWwn();
  void showIdentifyStatus();
  void showQueuing();
  void showLinkSpeed();
  // The six counters shown as "Not Reportable." when their read fails.
  void showDriveCount(const std::string& word);

  void showPerformanceRow(bool withHeader, int saved, bool instant);
  // printIoStatRow with the status byte already read, or with the failure
  // of its read (the row's status and unit cells unread, the failure named).
  void printIoStatRow(int count, uint8_t status);
  void printUnreadIoStatRow(int count, const QZ_Exception& failure);
  // The status byte; a failed read is thrown.
  uint8_t readStatus();
  // CLI error 20 for an empty port; a status that cannot be read is no
  // empty port, its failure is thrown.
  void requireDrive();
  // requireDrive for the lines with these labels (after `path`): a status
  // that cannot be read prints each of them with its value "Unread" and is
  // thrown on.
  void requireDriveFor(std::initializer_list<std::string> labels);
  // A line `path` + label + the text `read` gives; a failed read ends the
  // line with "Unread" and is thrown on.
  void showTextLine(const std::string& label, const std::function<bool(std::string*)>& read);
  // CLI error 34 below the given generation.
  void requireGeneration(int generation);
  // The unit number of the drive after the unit-type check: 255 for none.
  uint32_t checkedUnit(uint32_t unit);
  bool newerTableLayout() const;
  // The port table's row of a port without a drive (filler "-") or whose
  // status could not be read (an empty status and filler).
  void printDrivelessRow(bool newer, const std::string& statusText, const std::string& filler);

  Controller* owner;
  std::string name;
  int number;
  CmlAddress address;
  std::string path;
};

#endif

// An enclosure behind a controller with its element tables, in its three
// roles: EnclosureFjorm is the /cN/eN enclosure of a generation 8 or 10
// controller, EnclosureDunro the /eN enclosure of a generation 6 or 7
// controller, and a plain Enclosure serves only the rows of the shell's
// enclosure listing.
#ifndef OMBRIX_MODEL_CONTROLLER_ENCLOSURE_H
#define OMBRIX_MODEL_CONTROLLER_ENCLOSURE_H

#include <map>
#include <sstream>
#include <string>

#include "ombrix/mgmt/core/CmlTypes.h"
#include "ombrix/model/controller/EnclosureElements.h"
#include "ombrix/model/unit/Object.h"
#include "ombrix/model/unit/QZ_Exception.h"

class Controller;
class ControllerMgr;

// What one row of the enclosure listing counts.
struct EnclosureSummary {
  std::string status;
  std::string protocol;
  int slots = 0;
  int drives = 0;
  int fans = 0;
  int tempSensors = 0;
  int powerSupplies = 0;
  int alarms = 0;
  int doors = 0;
};

class Enclosure : public Object {
 public:
  // Reads the protocol and discovers the elements (fans, slots, power
  // supplies, temperature sensors, alarms); a failed protocol read or alarm
  // discovery raises the library error.
  Enclosure(const std::string& name, int number, CmlAddress address);
  ~Enclosure() override;

  // "help", "?" and "show"; CLI error 115 without a word, 116 for another.
  int processCommand(std::stringstream& rest) override;

  // Element lookups by the name as written in the path ("slot3", for a
  // slot also "slt3"); a name not in the table raises CLI error 113 (slot),
  // 114 (fan), 127 (temperature sensor), 129 (power supply) or 111 (alarm,
  // door), or the failure of its kind's list when that could not be read.
  Slot* getSlot(const std::string& name) const;
  Fan* getFan(const std::string& name) const;
  TempSensor* getTempSensor(const std::string& name) const;
  PowerSupply* getPowerSupply(const std::string& name) const;
  Alarm* getAlarm(const std::string& name) const;
  Door* getDoor(const std::string& name) const;

  const std::string& getPath() const { return path; }
  const std::string& getName() const { return name; }
  CmlAddress getAddress() const { return address; }
  int getNumber() const { return number; }
  int getControllerNumber() const { return controllerNumber; }
  int getGeneration() const { return generation; }
  // The protocol word read at construction: "SAF-TE", "SES" or "Unknown".
  const std::string& getProtocol() const { return protocol; }
  bool isSes() const { return protocol == "SES"; }

  // The protocol word of the enclosure's address (its byte 7, as the
  // library's list read it).
  std::string getProtocolText() const;
  std::string getVendor() const;
  std::string getProductId() const;
  std::string getProductRevision() const;

  EnclosureSummary getSummary() const;

  // "update fw=<file> [sep=<0..9>] [force]": the expander firmware update
  // (EnclosureFirmware.cpp). Each returns 0, also when the user declines.
  int updateCommand(std::stringstream& words);
  int updateFirmware(const std::string& file, int sep, int force);
  // The image examined against the SEP and the version table: 0 when the
  // update may go on, -1 when it must not.
  [[nodiscard]] int examineFirmwareImage(const std::string& file, int sep);

  // Rows of the shell's enclosure listing, the header with the first.
  virtual void printSummary(bool withHeader);
  virtual void printSummaryWithoutAlarms(bool withHeader);
  // The row of an enclosure (or a controller's enclosures) that could not
  // be read: its name and the reason (what could not be read, with the
  // failure) in place of the columns.
  static void printUnreadSummary(const std::string& name, const std::string& reason,
                                 bool withHeader, bool withAlarms);

 protected:
  // An enclosure that asks the library nothing and has empty tables.
  Enclosure(const std::string& name, int number);

  // The name that opens its row of the enclosure listing.
  virtual std::string summaryName() const { return name; }

  void showCommand(std::stringstream& words);
  void showAttribute(const std::string& word);
  // One identity line of an SES enclosure: "/cN/eN", the label and the
  // text `read` gives, or "Unread" with what could not be read named.
  void showIdentity(const char* label, const char* what, std::string (Enclosure::*read)() const) const;
  void showFirmwareOrName();
  void showAll();
  void printHelp();
  void printStatusTable();
  std::string getStatusText() const;
  // The enclosure's own status word ("Unread", named, when it cannot be
  // read).
  std::string getStatusWord() const;
  [[nodiscard]] int countDrives() const;
  void showSlots();
  void showFans();
  void showTempSensors();
  void showPowerSupplies();
  void showAlarms();
  void showFirmware();
  void showHelpText();

  std::string protocol = "Unknown";
  int controllerNumber = 0;
  int generation = 0;
  int discoveryFailed = 0;
  std::string path;
  std::string name;
  int number;
  CmlAddress address;
  // Element objects by name ("fan0", "slot3" ...); owned.
  std::map<std::string, Fan*> fans;
  std::map<std::string, Slot*> slots;
  std::map<std::string, Door*> doors;
  std::map<std::string, Alarm*> alarms;
  std::map<std::string, TempSensor*> tempSensors;
  std::map<std::string, PowerSupply*> powerSupplies;
  // An element list (or number) that could not be read: what it was, for
  // the line that names it, and the library's failure.
  struct Unlisted {
    std::string what;
    element::KeptFailure failure;
  };
  // Those of the discovery, by the kind's name prefix ("fan", "slot",
  // "pwrs", "temp"): the kind's table and count are not known. Each is
  // named, and fails the run, where a command depends on that kind.
  std::map<std::string, Unlisted> unlisted;

 private:
  [[nodiscard]] bool listingFailed(const char* kind, const char* what);
  // When the kind's list could not be read: its line ("Error: Cannot get
  // fan ID list from API") and the failure named ("The fan ID list of
  // /c0/e0 could not be read: ..."); the run fails.
  void nameUnlisted(const char* kind) const;
  // The same for every kind, in the discovery's order (the alarms only
  // withAlarms).
  void nameEveryUnlisted(bool withAlarms) const;
  // A count of a kind of elements as a listing cell: empty when its list
  // could not be read.
  std::string countCell(const char* kind, size_t count, int width) const;
  std::string drivesCell() const;
  // The element of a table by its name; `kind` names the table's list.
  template <class Element>
  Element* lookUp(const std::map<std::string, Element*>& table, const std::string& name, unsigned code,
                  const char* kind) const;
  // A kind's table, after the failure of its list when it could not be read.
  template <class Element>
  void showKind(const std::map<std::string, Element*>& table, const char* kind) const;
  // Each fills its kind's table; false when its list could not be read
  // whole (kept in `unlisted`).
  [[nodiscard]] bool discoverFans();
  [[nodiscard]] bool discoverSlots();
  [[nodiscard]] bool discoverPowerSupplies();
  [[nodiscard]] bool discoverTempSensors();
  [[nodiscard]] bool discoverAlarms();
};

// The /eN enclosure of a generation 6 or 7 controller; its controller is
// found through the manager (CLI error 3 when it holds none of that id).
class EnclosureDunro : public Enclosure {
 public:
  EnclosureDunro(ControllerMgr& mgr, const std::string& name, int number, int controllerId,
                 CmlAddress address);
  ~EnclosureDunro() override;

 protected:
  EnclosureDunro(const std::string& name, int number) : Enclosure(name, number) {}
};

// The /cN/eN enclosure of a generation 8 or 10 controller.
class EnclosureFjorm : public Enclosure {
 public:
  EnclosureFjorm(Controller& controller, const std::string& name, int number, CmlAddress address);
  ~EnclosureFjorm() override;

 protected:
  // Its path with the controller, "/c0/e0", as the listing names it.
  std::string summaryName() const override;
};

#endif

// A controller /cN with its child objects. So far what the command front end
// needs: the identity, the four child tables and their lookups, and the
// operations the shell and the controller manager call; the generation
// classes supply the operations.
#ifndef OMBRIX_MODEL_CONTROLLER_CONTROLLER_H
#define OMBRIX_MODEL_CONTROLLER_CONTROLLER_H

#include <cstdint>
#include <map>
#include <sstream>
#include <string>

#include "ombrix/model/controller/BBU.h"
#include "ombrix/model/controller/Enclosure.h"
#include "ombrix/model/controller/Phy.h"
#include "ombrix/model/controller/Port.h"
#include "ombrix/model/unit/LogicalDisk.h"
#include "ombrix/model/unit/Object.h"

class Controller : public Object {
 public:
  // Deletes the battery, unit, port and PHY objects; the enclosures of the
  // enclosure table are not the controller's to delete.
  ~Controller() override;

  int getId() const { return number; }
  int getGeneration() const { return generation; }
  BBU* getBbu() const { return bbu; }
  std::string getName() const { return name; }

  // Child objects by their exact key ("u1", "p3", "phy0", "e2"); an absent
  // key raises CLI error 6, 9, 136 or 112. The tables are not changed.
  LogicalDisk* getUnit(const std::string& name) const;
  Port* getPort(const std::string& name) const;
  Phy* getPhy(const std::string& name) const;
  Enclosure* getEnclosure(const std::string& name) const;

  // Names of a drive status byte, a unit status byte and a unit type code
  // in the controller's reports; "UNKNOWN" for a code not listed.
  static std::string driveStatusName(uint8_t status);
  static std::string unitStatusName(uint8_t status);
  static std::string unitTypeName(unsigned type);

  // base to the power exponent in 32-bit arithmetic (1 for an exponent
  // below 1).
  static int power(int base, int exponent);

  // Listings.
  virtual void showAlarms() = 0;
  virtual void showAlarmsReverse() = 0;
  virtual void showRebuildSchedule() = 0;
  virtual void showVerifySchedule() = 0;
  virtual void showSelftestSchedule() = 0;
  virtual void showSummaryRow() = 0;
  virtual int showDiag() = 0;
  virtual int getPortCount() = 0;
  virtual std::string getModel() = 0;

  // Commands; each reads its own words from the stream.
  virtual int rebuildScheduleCommand(std::stringstream& words) = 0;
  virtual int verifyScheduleCommand(std::stringstream& words) = 0;
  virtual int selftestScheduleCommand(std::stringstream& words) = 0;
  virtual int infoCommand(std::stringstream& words) = 0;
  virtual int createUnitCommand(std::stringstream& words) = 0;
  virtual int flushCommand(std::stringstream& words) = 0;
  virtual int removeCommand(std::stringstream& words) = 0;
  virtual int deleteUnitCommand(std::stringstream& words) = 0;
  virtual int mediaScanCommand(std::stringstream& words) = 0;
  virtual int setRebuildRate(std::stringstream& words) = 0;
  virtual int setVerifyRate(std::stringstream& words) = 0;
  // warning: 1 to print the update warning (the first controller of a run).
  virtual int updateCommand(std::stringstream& words, int warning) = 0;
  virtual int commitCommand() = 0;
  // makeOsAware: 1 to tell the operating system what the rescan finds.
  virtual int rescan(int makeOsAware) = 0;

 protected:
  Controller(const std::string& name, int number);

  std::string name;
  int number;
  int generation = 0;
  BBU* bbu = nullptr;
  std::map<std::string, LogicalDisk*> units;
  std::map<std::string, Port*> ports;
  std::map<std::string, Phy*> phys;
  std::map<std::string, Enclosure*> enclosures;
};

#endif

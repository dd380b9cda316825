// The battery backup unit /cN/bbu of a controller: its commands (enable,
// disable, show, test), the battery table and the battery column of the
// controller's summary row. Every value is read from the battery module
// through the management library.
#ifndef OMBRIX_MODEL_CONTROLLER_BBU_H
#define OMBRIX_MODEL_CONTROLLER_BBU_H

#include <sstream>
#include <string>
#include <vector>

#include "ombrix/model/unit/Object.h"

class Controller;

class BBU : public Object {
 public:
  // Keeps the owner (not owned); on generation 4 and later reads the
  // module's online state and, when it is on, whether a module is fitted.
  explicit BBU(Controller* owner);

  // enable, disable [quiet], show [attributes], test [q|quiet], help.
  int processCommand(std::stringstream& rest) override;

  // The battery table of the controller's "show"; nothing unless the
  // module is on and fitted.
  virtual void printTable();
  // The text of the battery column of the controller's summary row.
  virtual std::string getSummaryStatus();

  // With cached true the flag read before; with false a fresh read (a
  // failed read is thrown; the battery's answers false when no module is
  // fitted).
  bool isModulePresent(bool cached);
  bool isBatteryPresent(bool cached);

  // Value texts of the battery table and the "show" attributes. The online
  // state is "On", "Off", or "-" for a controller without the battery's
  // parameter table; another failed read is thrown. The text getters below
  // answer "-" where the library says there is nothing to read (no module,
  // no battery, the module off); a read that fails otherwise gives an empty
  // text, its reason on standard error, and fails the run.
  virtual std::string getOnlineState();
  std::string getStatus();
  std::string getReady();
  std::string getFirmwareVersion();
  std::string getSerialNumber();
  std::string getBootloaderVersion();
  std::string getPcbRevision();
  std::string getLastCapacityTest();
  std::string getInstallationDate();
  std::string getBackupCapacity();
  std::string getTemperatureStatus();
  std::string getVoltageStatus();
  // Degrees Celsius; a failed read is thrown.
  [[nodiscard]] int getTemperature();

  // What guards a write cache turned on now, read afresh: no module (none
  // on this generation, none fitted, none switched on), or a fitted module
  // that is ready or not. A battery that cannot be read is neither absent
  // nor ready: the failed read is thrown.
  enum class CacheGuard { kNone, kReady, kNotReady };
  CacheGuard readCacheGuard();

 private:
  // "The <value> of /cN/bbu": what a failed read names.
  std::string valueOf(const char* value) const;
  void enableCommand(std::stringstream& words);
  void disableCommand(std::stringstream& words);
  void testCommand(std::stringstream& words);
  void showCommand(std::stringstream& words);
  void showAttribute(const std::string& word);
  // The battery's own yes/no dialogue: false when the answer is no.
  bool confirm(const std::string& warning) const;
  // Whether a module is fitted, for the commands that need one: the flag
  // read at construction, else a fresh read where the module answers.
  bool moduleAnswersPresent();
  bool newerGeneration() const;

  Controller* owner;
  std::string onlineStateText;
  bool modulePresent = false;
  bool batteryPresent = false;
};

#endif

// The help texts of ombrix on standard output: the help command, the object
// syntax printers of the shell, controllers, units, ports, PHYs, the battery,
// enclosures and their elements, and the older-syntax printers. A word a
// printer does not accept raises CLI error 13; what was printed stays.
#ifndef OMBRIX_HELP_H
#define OMBRIX_HELP_H

#include <sstream>
#include <string>

// The version text of the tool, in the general help and in "show ver".
inline constexpr char kCliVersion[] = "2.00.11.016esxi";

class Help {
 public:
  // Reads OMBRIX_STYLE: the older output style only when it equals "OLD",
  // whatever the case.
  Help();
  virtual ~Help() = default;

  // The help command: the topic words of the request after "help" or "?";
  // the mode word "focus" adds the focus line to the general page.
  void printHelp(std::stringstream& request, const std::string& mode);
  void printGeneralHelp(const std::string& mode);
  void printErrorList();

  // Object syntax; each takes one command word ("all" for everything).
  void printShellHelp(const std::string& word);
  void printControllerHelp(const std::string& word);
  void printControllerShowHelp();
  void printUnitHelp(const std::string& word);
  void printUnitStartHelp(const std::string& word);
  void printUnitStopHelp(const std::string& word);
  void printUnitMigrateHelp();
  void printUnitSetHelp();
  void printUnitDelHelp();
  void printUnitRemoveHelp();
  void printUnitFlushHelp();
  void printUnitPauseHelp();
  void printUnitResumeHelp();
  void printPortHelp(const std::string& word);
  void printPortShowHelp(const std::string& word);
  void printPortSetHelp(const std::string& word);
  void printPhyHelp(const std::string& word);
  void printBbuHelp(const std::string& word);

  // Enclosures and their elements.
  void printEnclosureHelp(const std::string& word);
  void printExHelp(const std::string& word);
  void printSlotHelp(const std::string& word);
  void printExSlotHelp(const std::string& word);
  void printSlotShowHelp();
  void printSlotSetHelp();
  void printExSlotShowHelp();
  void printExSlotSetHelp();
  void printFanHelp(const std::string& word);
  void printExFanHelp(const std::string& word);
  void printTempHelp(const std::string& word);
  void printExTempHelp(const std::string& word);
  void printPowerSupplyHelp(const std::string& word);
  void printEnclosureAlarmHelp(const std::string& word);
  void printDoorHelp(const std::string& word);

  // Older syntax; never refuse.
  void printInfoHelp();
  void printAlarmsHelp();
  void printSetHelp();
  void printMaintHelp();
  void printSchedHelp();
  void printQuitHelp();
  void printMaintCreateunitHelp();

  bool isNewOutputStyle() const { return newOutputStyle; }

 private:
  bool newOutputStyle;
};

#endif

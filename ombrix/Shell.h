// The shell of ombrix: the host object //<host>, the three ways of reading
// command lines (one-shot, command file, prompt), the execution of one line
// through object paths and focus, and the output helpers the objects share.
#ifndef OMBRIX_SHELL_H
#define OMBRIX_SHELL_H

#include <cstdint>
#include <set>
#include <sstream>
#include <string>

#include "ombrix/model/unit/Object.h"

class ControllerMgr;
class Help;
class ShellBackend;
class ShellPlatform;

class Shell : public Object {
 public:
  // Reads OMBRIX_STYLE, OMBRIX_INPUT_STYLE and OMBRIX_LOG, creates the help
  // and the audit logger (theAuditLog) and looks up the host name; raises
  // QZ_Exception on failure.
  Shell(ShellBackend& backend, ShellPlatform& platform);
  ~Shell() override;

  // Raises CLI error 1 unless the real user is root.
  bool checkRoot();
  std::string getHostName(bool shortName) const;
  std::string getFocus() const { return focus; }
  // The focus followed by "> ".
  std::string getPrompt() const { return focus + "> "; }
  bool isInteractive() const { return interactive; }
  bool setInteractive(bool on) { return interactive = on; }
  bool isNewInputStyle() const { return newInputStyle; }
  bool isNewOutputStyle() const { return newOutputStyle; }
  Help* getHelp() const { return help; }
  static std::string auditLogPath();

  // A command that reported failures itself without raising one (say, one
  // unit of several it worked on) notes it, so that a one-shot command or a
  // command file still ends with status 1. A failure noted while a line's
  // controllers and enclosures are gathered (one that cannot be read,
  // elements that cannot be listed) is no failure of the line's command:
  // the run still ends with status 1, and a command file goes on.
  void noteFailure() { (gathering ? gatheringFailureNoted : failureNoted) = true; }
  bool hasFailed() const { return failureNoted || gatheringFailureNoted; }
  // Whether a command (not the gathering before it) noted a failure.
  bool commandFailed() const { return failureNoted; }

  // Every command line builds its controllers afresh; a controller left out
  // for a reason already reported in this run is not reported again. True
  // the first time the key (the controller's address and the reason) is
  // seen.
  bool firstLeftOutReport(const std::string& key) { return leftOutReports.insert(key).second; }

  // Command input.
  // Spacing around '=', single blanks, no outer blanks or tabs.
  static void normalizeLine(std::string& line);
  // Lower-cases every word except the value of a word holding "name=" and
  // what follows a leading "fw"; the result is normalised.
  static void prepareWords(std::string& line);
  // The one-shot command of the program's arguments (from argv[1] on).
  void runOneShot(int argc, char** argv);
  int runInteractive();
  int runCommandFile(const char* path);

  // One command line: false only for a quit word.
  bool executeLine(std::stringstream& line);
  void qualifyLine(std::string& line) const;
  Object* resolvePath(ControllerMgr* mgr, const std::string& path);
  void changeFocus(std::stringstream& line);
  int processCommand(std::stringstream& rest) override;
  void showCommand(ControllerMgr* mgr, std::stringstream& line);
  void flushCommand(ControllerMgr* mgr, std::stringstream& line);
  void rescanCommand(ControllerMgr* mgr, std::stringstream& line);
  void commitCommand(ControllerMgr* mgr, std::stringstream& line);
  void updateCommand(ControllerMgr* mgr, std::stringstream& line);
  void infoCommand(ControllerMgr* mgr, std::stringstream& line);
  void maintCommand(ControllerMgr* mgr, std::stringstream& line);

  // Output helpers of the objects.
  // A text longer than width becomes its first width-1 characters and a
  // blank; a shorter one is filled with blanks. Numbers are never cut.
  std::string padColumn(const std::string& text, int width) const;
  std::string padColumn(const char* text, int width) const;
  std::string padColumn(unsigned long long value, int width) const;
  std::string padColumn(unsigned long value, int width) const;
  std::string padColumn(long value, int width) const;
  // Prints the warning and asks "Do you want to continue ? Y|N [N]: " until
  // the answer is y, yes, n or no; n, no and an empty answer abort, and an
  // aborted command fails the run.
  bool confirm(const std::string& warning);
  bool confirm(std::stringstream& warning);
  // One answer line from standard input, at most 254 characters; a longer
  // answer is read to its end and comes back as a text no question accepts.
  static std::string readAnswer();
  static void lowerCaseWord(std::string& word);
  // The name of an older-family unit status byte into 31 bytes.
  [[nodiscard]] int unitModeName(uint8_t status, char* buffer) const;
  // The name of a unit type code into 63 bytes.
  [[nodiscard]] int unitTypeName(unsigned type, char* buffer) const;
  // "%d.%02d %s" of a count of 512-byte sectors in MB, GB or TB, into a
  // buffer of at least 20 bytes.
  [[nodiscard]] int formatCapacity(uint64_t sectors, char* buffer) const;
  // "Linux " and the kernel release.
  std::string osDescription() const;
  // Every occurrence of the character becomes a blank.
  static void replaceWithBlank(std::string& text, char character);

 private:
  void lookupHostName();
  ControllerMgr* newControllerMgr();
  bool dispatchOlderWord(ControllerMgr* mgr, const std::string& word, std::stringstream& line);
  std::string hostLevel() const;

  ShellBackend& backend;
  ShellPlatform& platform;

  std::string hostName;
  ControllerMgr* controllerMgr = nullptr;
  std::string focus;
  bool interactive = false;
  bool newOutputStyle = true;
  bool newInputStyle = true;
  bool auditEnabled = true;
  std::string auditLogFile;
  Help* help = nullptr;
  bool failureNoted = false;
  bool gathering = false;
  bool gatheringFailureNoted = false;
  std::set<std::string> leftOutReports;
};

// The process's shell, set by the program's entry right after construction.
extern Shell* theShell;

// The program: runs the mode its arguments choose and returns the exit status
// (0, or 1 when an error escapes or a command noted a failure).
[[nodiscard]] int runOmbrix(int argc, char** argv, ShellBackend& backend, ShellPlatform& platform);

#endif

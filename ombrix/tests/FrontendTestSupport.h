// Helpers for the front end's tests: captured standard streams, a platform
// with a chosen user and host, and a small tree of recording objects behind
// a controller manager, so that a test sees which object received which
// words.
#ifndef OMBRIX_TESTS_FRONTEND_TEST_SUPPORT_H
#define OMBRIX_TESTS_FRONTEND_TEST_SUPPORT_H

#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ombrix/ControllerMgr.h"
#include "ombrix/ShellBackend.h"
#include "ombrix/ShellPlatform.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/controller/Enclosure.h"
#include "ombrix/tests/ModelTestSupport.h"

namespace fetest {

// Swaps standard input, output and error for strings while it lives.
class CapturedStreams {
 public:
  explicit CapturedStreams(const std::string& input = "");
  ~CapturedStreams();
  std::string out() const { return out_.str(); }
  std::string err() const { return err_.str(); }

 private:
  std::istringstream in_;
  std::ostringstream out_, err_;
  std::streambuf* oldIn_;
  std::streambuf* oldOut_;
  std::streambuf* oldErr_;
};

class FakePlatform : public ShellPlatform {
 public:
  unsigned userId = 0;
  std::string host = "myhost";
  int hostError = 0;
  std::string release = "6.7.0";
  bool unameFails = false;

  unsigned realUserId() override { return userId; }
  int hostName(char* buffer, size_t size) override;
  bool kernelRelease(std::string* text) override;
};

// Sets (or, with null, removes) an environment variable while it lives.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();

 private:
  std::string name_;
  bool had_;
  std::string old_;
};

// Every call a recording object receives, as "<object>.<operation> <words>"
// (the words left in the stream, blank-separated).
std::vector<std::string>& events();
std::string restOf(std::stringstream& words);

// Operations named here ("c0.commitCommand", "u1.setAutoVerify") raise this
// CLI error instead of recording.
std::map<std::string, unsigned>& failures();

class RecordingUnit : public modeltest::BareUnit {
 public:
  explicit RecordingUnit(std::string label) : BareUnit(nullptr), label(std::move(label)) {}
  int processCommand(std::stringstream& rest) override;
  int runVerifyCommand(std::stringstream& words) override;
  int runRebuildCommand(std::stringstream& words) override;
  int setIgnoreEcc(bool on) override;
  int setWriteCache(bool on, const std::string& quietWord) override;
  int setAutoVerify(bool on) override;
  std::string label;
};

// A port, PHY, battery or enclosure element that records its commands.
template <class Base>
class Recording : public Base {
 public:
  // Further arguments go to the object's own constructor.
  template <class... Args>
  explicit Recording(std::string label, Args&&... args)
      : Base(std::forward<Args>(args)...), label(std::move(label)) {}
  int processCommand(std::stringstream& rest) override {
    events().push_back(label + ".processCommand " + restOf(rest));
    return 0;
  }
  std::string label;
};

class RecordingEnclosure : public EnclosureDunro {
 public:
  // Elements named as the enclosure's discovery names them.
  RecordingEnclosure(const std::string& name, int number, const std::vector<std::string>& elements);
  int processCommand(std::stringstream& rest) override;
  void printSummary(bool withHeader) override;
  void printSummaryWithoutAlarms(bool withHeader) override;
};

struct ControllerLayout {
  int id = 0;
  int generation = 8;
  std::string model = "9750-8i";
  // The failure a read of the model gives, when it cannot be read.
  std::optional<QZ_Exception> modelFailure;
  int portCount = 8;
  std::vector<std::string> units;
  std::vector<std::string> ports;
  std::vector<std::string> phys;
  std::map<std::string, std::vector<std::string>> enclosures;  // name -> elements
  bool battery = true;
};

class RecordingController : public modeltest::BareController {
 public:
  explicit RecordingController(const ControllerLayout& layout);
  ~RecordingController() override;
  int processCommand(std::stringstream& rest) override;
  void showAlarms() override;
  void showAlarmsReverse() override;
  void showRebuildSchedule() override;
  void showVerifySchedule() override;
  void showSelftestSchedule() override;
  void showSummaryRow() override;
  int showDiag() override;
  int getPortCount() override;
  std::string getModel() override;
  std::string readModel() override;
  int rebuildScheduleCommand(std::stringstream& words) override;
  int verifyScheduleCommand(std::stringstream& words) override;
  int selftestScheduleCommand(std::stringstream& words) override;
  int infoCommand(std::stringstream& words) override;
  int createUnitCommand(std::stringstream& words) override;
  int flushCommand(std::stringstream& words) override;
  int removeCommand(std::stringstream& words) override;
  int deleteUnitCommand(std::stringstream& words) override;
  int mediaScanCommand(std::stringstream& words) override;
  int setRebuildRate(std::stringstream& words) override;
  int setVerifyRate(std::stringstream& words) override;
  int updateCommand(std::stringstream& words, int warning) override;
  int commitCommand() override;
  int rescan(int makeOsAware) override;

 private:
  void record(const std::string& operation, const std::string& words = "");
  ControllerLayout layout;
};

struct SystemLayout {
  std::vector<ControllerLayout> controllers;
  // /eN enclosures: name -> elements.
  std::map<std::string, std::vector<std::string>> numberedEnclosures;
  // Enclosures of the listing only, key "/cN/eN".
  std::vector<std::string> listedEnclosures;
  // Listed controllers left out, by name, with the failure that left them out.
  std::map<std::string, QZ_Exception> leftOut;
  // Of those, what could not be read where a read of its make-up left it
  // out.
  std::map<std::string, std::string> leftOutWhat;
};

class RecordingMgr : public ControllerMgr {
 public:
  explicit RecordingMgr(const SystemLayout& layout);
};

// Builds a fresh manager of the system for every command line.
class RecordingBackend : public ShellBackend {
 public:
  SystemLayout system;
  bool refuse = false;  // newControllerMgr gives null
  // newControllerMgr reports a failure of its own while it gathers, as one
  // for a controller that cannot be read.
  bool failWhileGathering = false;
  int managersBuilt = 0;
  ControllerMgr* newControllerMgr() override;
  std::string apiVersion() override { return "2.08.00.017"; }
};

// Runs the program with the arguments after its name and the standard
// input given; its status and what it wrote.
struct ProgramRun {
  int status = 0;
  std::string out;
  std::string err;
};
ProgramRun runProgram(ShellBackend& backend, ShellPlatform& platform,
                      std::vector<std::string> arguments, const std::string& input = "");

// The system most tests use: c0 (generation 8) with units u0 and u1, ports
// p0 and p1, phy0, enclosure e0 with slot0, fan0, temp0, pwrs0 and alm0;
// c1 (generation 3) with u0; /e0 and /e1 of generation 6 controllers.
SystemLayout smallSystem();

}  // namespace fetest

#endif

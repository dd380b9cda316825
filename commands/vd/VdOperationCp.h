// "/cx/vx start|stop|pause|resume <operation>": background operations of
// virtual drives (initialization, consistency check, background
// initialization, erase, migration) started, stopped, paused and resumed on
// one, several or all virtual drives, with one Detailed Status row per
// virtual drive and one summary.
//
// The four processors share one frame (VdOperationCp::runFrame): the RAID
// manager, adapter and virtual-drive count, the selection of the virtual
// drives, the rows and the summary; each supplies its texts and its
// operation branches.
#pragma once

#include <cstdint>
#include <string>

#include "cli/services/ArrayList.h"
#include "cli/services/DocumentTree.h"
#include "cli/services/FirstFailure.h"
#include "cli/framework/RVCliRootCp.h"

class CmdObject;
class KeyValueLookup;
class PhysicalDevice;
class VirtualDisk;

class VdOperationCp : public RVCliRootCp {
 public:
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // The texts and rules in which the four commands differ.
  struct FrameTexts {
    const char* verb;              // "Start": the summary's first word
    const char* noManager;         // description without a RAID manager
    const char* adapterFailed;     // the controller's records could not be read
    const char* vdCountFailed;
    const char* vdListFailed;
    bool rowShowsStatus;           // a failed call's row shows its status (else -1)
    bool suspendResumeGate;        // the controller must offer suspend and resume
    const char* targetCheck = "Start";  // the operation named by the target check
  };

 protected:
  // One virtual drive of the loop.
  struct VdStep {
    VirtualDisk* vd = nullptr;
    int number = 0;
    json::Object row;
  };
  // How a branch ends its virtual drive.
  enum class Next { kContinue, kStop };

  // A JBOD or emulated drive of the wrong kind: a refused row.
  void addTargetKindRow(int number, const std::string& operation, int code, const std::string& message) override;
  virtual const FrameTexts& texts() const = 0;
  // Runs the branch of the command's operation for one virtual drive;
  // kStop ends the loop and the command with *result.
  virtual Next runBranch(CpController* controller, KeyValueLookup& options, VdStep& step, int* result) = 0;

  // Rows of Detailed Status. A failed model call (status kept as the last
  // status) shows the error text of the status, else the fixed message.
  void addRow(VdStep& step, const char* operation, int code, const std::string& message);
  // The same row, its failure left for the caller to note.
  void putRow(VdStep& step, const char* operation, int code, const std::string& message);
  void successRow(VdStep& step, const char* operation);
  void refuseRow(VdStep& step, const char* operation, const char* message);
  void failedCallRow(VdStep& step, const char* operation, int status, const char* message);
  // The row of a failed read: it says what could not be read, whatever the
  // firmware's text of the status (that text is its reason for a refused
  // change).
  void failedReadRow(VdStep& step, const char* operation, int status, const std::string& message);
  // Without force, whether the drive's partitions refuse the operation:
  // true after its row (the refusal, or the failed check named).
  bool refusedForPartitions(VdStep& step, const char* operation, KeyValueLookup& options);
  // Reports a read of the frame (before any drive) that failed: the
  // command's text, what could not be read and the status; the run's exit.
  [[nodiscard]] int frameReadFailed(const char* partText, const char* what, int status);
  // Keeps a model call's status as the last status and answers it.
  int kept(int status);
  // Asks the step's drive whether the operation may run (an allowed-
  // operations query); false after its row: a failed read's (naming the
  // allowed-operations word) or a refusal's. A word that cannot be read lets
  // nothing run.
  bool isAllowed(VdStep& step, const char* operation, int (VirtualDisk::*allowed)(std::uint8_t*),
                 const char* refusedText);

  std::string description_;
  std::string operationName_;
  bool failed_ = false;
  int lastStatus_ = 0;
  // The status of the first failed row (a refusal's -1 among them), which
  // the command exits with: later drives do not replace it.
  FirstFailure firstFailure_;

 private:
  [[nodiscard]] int runFrame(CpController* controller, CmdObject* command);
};

class StartVdOpCp : public VdOperationCp {
 public:
  explicit StartVdOpCp(unsigned short controllerType = 0);
  ~StartVdOpCp() override;
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  // Spins up the spun-down drives of the lists: 0 when none needed it or
  // all came up; the RAID manager's status; -1 when fewer came up than
  // needed or without a RAID manager.
  [[nodiscard]] int spinUpDrives(CpController* controller, ArrayList<ArrayList<PhysicalDevice*>*>* lists);

  // The 8-bit value of an erase pattern of binary digits; false for a text
  // longer than 8 characters or with any other character.
  static bool parseErasePattern(const std::string& text, std::uint8_t* value);

 protected:
  const FrameTexts& texts() const override;
  Next runBranch(CpController* controller, KeyValueLookup& options, VdStep& step, int* result) override;

 private:
  Next startInit(KeyValueLookup& options, VdStep& step);
  Next startCc(KeyValueLookup& options, VdStep& step);
  Next startErase(KeyValueLookup& options, VdStep& step);
  Next startMigration(CpController* controller, KeyValueLookup& options, VdStep& step, int* result);
};

class StopVdOpCp : public VdOperationCp {
 public:
  explicit StopVdOpCp(unsigned short controllerType = 0);
  ~StopVdOpCp() override;
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

 protected:
  const FrameTexts& texts() const override;
  Next runBranch(CpController* controller, KeyValueLookup& options, VdStep& step, int* result) override;
};

// Pause and resume: the same branches with the opposite direction.
class SuspendResumeVdOpCp : public VdOperationCp {
 protected:
  explicit SuspendResumeVdOpCp(bool resume) : resume_(resume) {}
  const FrameTexts& texts() const override;
  Next runBranch(CpController* controller, KeyValueLookup& options, VdStep& step, int* result) override;

 private:
  bool resume_;
};

class SuspendVdOpCp : public SuspendResumeVdOpCp {
 public:
  explicit SuspendVdOpCp(unsigned short controllerType = 0);
  ~SuspendVdOpCp() override;
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
};

class ResumeVdOpCp : public SuspendResumeVdOpCp {
 public:
  explicit ResumeVdOpCp(unsigned short controllerType = 0);
  ~ResumeVdOpCp() override;
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
};

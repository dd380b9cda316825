#include "commands/vd/VdOperationCp.h"

#include <cstring>
#include <new>

#include "cli/services/ProcessExit.h"
#include "model/element/Adapter.h"
#include "cli/frontend/CmdObject.h"
#include "cli/framework/CpController.h"
#include "model/element/RaidElementId.h"
#include "model/manager/RaidManager.h"
#include "cli/frontend/TokenCodes.h"
#include "cli/services/TypedNumber.h"
#include "commands/vd/VdCommandSupport.h"
#include "model/element/VirtualDisk.h"

using namespace vdcmd;

namespace {

ArrayList<unsigned short>* idList(unsigned short id) {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids != nullptr) ids->add(id);
  return ids;
}

// The virtual-drive progress record's running bits (first u32).
constexpr std::uint32_t kRunningErase = 0x10;

}  // namespace

// ---- the frame ----

int VdOperationCp::kept(int status) {
  lastStatus_ = status;
  return status;
}

void VdOperationCp::putRow(VdStep& step, const char* operation, int code, const std::string& message) {
  fillVdOperationRow(static_cast<std::uint8_t>(step.number & 0xFF), operation != nullptr ? operation : "",
                     static_cast<std::uint32_t>(code), message, step.row);
  // A number beyond a target id is shown as typed.
  if (step.number < 0 || step.number > 255) step.row[targetLabel()] = report::number(step.number);
  detailedStatus->insert(step.row);
  if (code != 0) {
    failed_ = true;
    description_.clear();
  }
}

void VdOperationCp::addRow(VdStep& step, const char* operation, int code, const std::string& message) {
  putRow(step, operation, code, message);
  if (code != 0) firstFailure_.note(code);
}

void VdOperationCp::successRow(VdStep& step, const char* operation) { addRow(step, operation, 0, ""); }

// The frame notes the row's failure: a kind that could not be read fails
// with the read's status.
void VdOperationCp::addTargetKindRow(int number, const std::string& operation, int code, const std::string& message) {
  VdStep step;
  step.number = number;
  putRow(step, operation.c_str(), code, message);
}

void VdOperationCp::refuseRow(VdStep& step, const char* operation, const char* message) {
  addRow(step, operation, -1, message);
}

void VdOperationCp::failedCallRow(VdStep& step, const char* operation, int status, const char* message) {
  const std::string errorText = getErrorText(status);
  // The call's status is the failure, also where the row shows -1; its
  // text carries it.
  firstFailure_.note(status);
  addRow(step, operation, texts().rowShowsStatus ? status : -1,
         report::failedWith(errorText.empty() ? std::string(message) : errorText, status));
}

void VdOperationCp::failedReadRow(VdStep& step, const char* operation, int status, const std::string& message) {
  firstFailure_.note(status);
  addRow(step, operation, texts().rowShowsStatus ? status : -1, report::failedWith(message, status));
}

bool VdOperationCp::refusedForPartitions(VdStep& step, const char* operation, KeyValueLookup& options) {
  if (has(options, kKeyForce)) return false;
  std::uint8_t found = 0;
  // A check that cannot be made is no drive found empty: the row names it.
  if (const int read = kept(step.vd->readOsPartitions(&found)); read != 0) {
    failedReadRow(step, operation, read, kPartitionsUnread);
    return true;
  }
  if (found != 0) refuseRow(step, operation, "VD has OS/FS, use force");
  return found != 0;
}

int VdOperationCp::frameReadFailed(const char* partText, const char* what, int status) {
  const int failure = status != 0 ? status : -1;
  report(failure, report::failedWith(std::string(partText) + ": " + what + " could not be read", status));
  return processExitStatus(failure);
}

bool VdOperationCp::isAllowed(VdStep& step, const char* operation, int (VirtualDisk::*allowed)(std::uint8_t*),
                              const char* refusedText) {
  std::uint8_t answer = 0;
  const int status = kept((step.vd->*allowed)(&answer));
  if (status != 0) {
    // The permission word is a read: the row names it.
    failedReadRow(step, operation, status, kVdAllowedOpsUnread);
    return false;
  }
  if (answer == 0) {
    refuseRow(step, operation, refusedText);
    return false;
  }
  return true;
}

int VdOperationCp::process(CpController* controller, ParsedObject* command) {
  auto* cmd = dynamic_cast<CmdObject*>(command);
  if (cmd == nullptr || controller == nullptr) {
    report(-1, texts().noManager);
    return -1;
  }
  return runFrame(controller, cmd);
}

int VdOperationCp::runFrame(CpController* controller, CmdObject* command) {
  const FrameTexts& t = texts();
  description_.clear();
  operationName_.clear();
  failed_ = false;
  lastStatus_ = 0;
  firstFailure_ = FirstFailure();
  KeyValueLookup options(command->getKeyValues());

  Controller* ctrl = controller->getController();
  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  if (manager == nullptr) {
    report(-1, t.noManager);
    return -1;
  }
  Adapter* adapter = nullptr;
  int status = kept(manager->getAdapter(&adapter));
  // A read before the operation that fails is named: the operation was not
  // sent, and the run ends with the read's status.
  if (status != 0 || adapter == nullptr) return frameReadFailed(t.adapterFailed, "the controller information", status);
  if (t.suspendResumeGate) {
    std::uint8_t supported = 0;
    status = kept(adapter->isSuspendResumeBgOpsSupported(&supported));
    if (status != 0) return frameReadFailed(t.adapterFailed, "the controller's properties", status);
    if (supported != 1) {
      report(-1, "Not supported by FW");
      return -1;
    }
  }
  bool vdTarget = true;
  bool all = false;
  bool ended = false;
  if (const int stop = checkVdJbodEpdTarget(controller, options, t.targetCheck, &vdTarget, &all, &ended); stop != 0 || ended)
    return stop;
  const std::uint16_t key = targetKey(vdTarget);
  const bool epdWording = isEpdWording(options);
  std::uint16_t vdCount = 0;
  status = kept(manager->getVdCount(&vdCount));
  if (status != 0) return frameReadFailed(t.vdCountFailed, "the VD count", status);
  const int selected = all ? vdCount : static_cast<int>(options.getKeyCount(key));
  if (vdCount == 0) {
    // Nothing to do for "all"; a virtual drive named on a controller
    // without any does not exist.
    report(all ? 0 : -1, "No VDs have been configured");
    return all ? 0 : -1;
  }
  ArrayList<VirtualDisk*>* vds = nullptr;
  const int listed = manager->getVirtualDisks(&vds);
  if (listed != 0 || vds == nullptr) return frameReadFailed(t.vdListFailed, "the VD list", listed);
  (void)manager->sortVdList(vds);  // sorts in place; fails only for a null list
  // Every drive the command names is looked up before any is sent its
  // operation: a number that names none leaves all of them as they are.
  std::vector<NamedVd> named;
  const bool everyNamedExists = all || lookUpNamedVds(manager, vds, options, key, vdTarget, &named);
  // Where the drives left alone are left for a read that could not be made,
  // that read's status is the run's, whatever row comes first.
  for (const NamedVd& target : named) {
    const int read = target.unread != 0 ? kept(target.unread) : target.kindUnread;
    if (read == 0) continue;
    firstFailure_.note(read);
    break;
  }

  for (int i = 0; i < selected; ++i) {
    VdStep step;
    if (all) {
      // The count and the list come from two reads; the loop stays within
      // the list.
      if (i >= vds->getCount()) break;
      step.vd = vds->get(static_cast<std::uint16_t>(i));
      step.number = targetIdOf(step.vd);
    } else {
      const NamedVd& target = named[static_cast<std::size_t>(i)];
      step.number = target.number;
      if (target.unread != 0) {
        failedReadRow(step, "", kept(target.unread), std::string("Failed to get ") + targetLabel() + " information");
        continue;
      }
      step.vd = target.vd;
      if (step.vd == nullptr) {
        refuseRow(step, "", (std::string("Invalid ") + targetLabel() + " number").c_str());
        continue;
      }
    }
    // A kind the look-up could not read is not read again.
    int kindRead = 0;
    const int kind = checkStepTargetKind(step.vd, all ? nullptr : &named[static_cast<std::size_t>(i)], step.number,
                                         vdTarget, epdWording, &kindRead);
    if (kind != 0) {
      // A drive of the other kind is passed over in silence only with all.
      if (kind == kTargetKindUnread) firstFailure_.note(kindRead);
      else if (!all) firstFailure_.note(-1);
      continue;
    }
    if (!everyNamedExists) {
      refuseRow(step, "", namedMissingRow(targetLabel(), named).c_str());
      continue;
    }
    int result = 0;
    if (runBranch(controller, options, step, &result) == Next::kStop) return processExitStatus(result);
  }

  if (!failed_) {
    description_ = std::string(t.verb) + " " + (operationName_.empty() ? "VD" : operationName_) + " Operation Success";
  }
  report(failed_ ? 1 : 0, description_);
  // The report's verdict decides the exit status: the first failed drive's,
  // also when a later one succeeded or failed otherwise (a refused drive
  // fails the command with -1).
  if (failed_) return processExitStatus(firstFailure_.get() != 0 ? firstFailure_.get() : -1);
  return processExitStatus(lastStatus_);
}

// ---- start ----

namespace {

const VdOperationCp::FrameTexts kStartTexts = {"Start", "Memory Allocation Failed", "Failed to communicate with the controller",
                                               "Failed to get VD Information", "Start Vd Operation failed", true,
                                               false};

}  // namespace

StartVdOpCp::StartVdOpCp(unsigned short /*controllerType*/) {}
StartVdOpCp::~StartVdOpCp() = default;
CommandProcessor* StartVdOpCp::create(unsigned short controllerType) {
  return new (std::nothrow) StartVdOpCp(controllerType);
}
[[gnu::hot]] ArrayList<unsigned short>* StartVdOpCp::getRegistrationIds() { return idList(TOKEN_CPID_START_VD_OPERATION); }
const VdOperationCp::FrameTexts& StartVdOpCp::texts() const { return kStartTexts; }

VdOperationCp::Next StartVdOpCp::runBranch(CpController* controller, KeyValueLookup& options, VdStep& step,
                                           int* result) {
  if (has(options, kKeyInit)) return startInit(options, step);
  if (has(options, kKeyCc)) return startCc(options, step);
  if (has(options, kKeyErase)) return startErase(options, step);
  if (has(options, kKeyMigrate)) return startMigration(controller, options, step, result);
  return Next::kContinue;
}

VdOperationCp::Next StartVdOpCp::startInit(KeyValueLookup& options, VdStep& step) {
  static constexpr const char* kOp = "INIT";
  operationName_ = kOp;
  VirtualDisk* vd = step.vd;
  if (!isAllowed(step, kOp, &VirtualDisk::isInitAllowed, "Start FGI not possible"))
    return Next::kContinue;
  if (refusedForPartitions(step, kOp, options)) return Next::kContinue;
  int status = 0;
  if (has(options, TOKEN_FULL)) {
    if (!isAllowed(step, kOp, &VirtualDisk::isFullInitAllowed, "Start FGI not possible"))
      return Next::kContinue;
    status = kept(vd->startFullInit());
  } else {
    status = kept(vd->startFastInit());
  }
  if (status != 0) failedCallRow(step, kOp, status, "Failed to start Init");
  else successRow(step, kOp);
  return Next::kContinue;
}

VdOperationCp::Next StartVdOpCp::startCc(KeyValueLookup& options, VdStep& step) {
  static constexpr const char* kOp = "CC";
  operationName_ = kOp;
  VirtualDisk* vd = step.vd;
  if (!isAllowed(step, kOp, &VirtualDisk::isConsistencyCheckAllowed, "Start CC not possible"))
    return Next::kContinue;
  std::uint8_t consistent = 0;
  int status = kept(vd->isConsistent(&consistent));
  if (status != 0) {
    failedReadRow(step, kOp, status, kVdInfoUnread);
    return Next::kContinue;
  }
  if (consistent == 0 && !has(options, kKeyForce)) {
    refuseRow(step, kOp, "VD not Initialized");
    return Next::kContinue;
  }
  status = kept(vd->startConsistencyCheck());
  if (status != 0) failedCallRow(step, kOp, status, "Failed to start CC");
  else successRow(step, kOp);
  return Next::kContinue;
}

bool StartVdOpCp::parseErasePattern(const std::string& text, std::uint8_t* value) {
  return readBitPattern(text, value) == BitPatternReading::kTaken;
}

VdOperationCp::Next StartVdOpCp::startErase(KeyValueLookup& options, VdStep& step) {
  static constexpr const char* kOp = "ERASE";
  operationName_ = kOp;
  VirtualDisk* vd = step.vd;
  // Neither a progress record nor a permission word that cannot be read
  // lets an erase start.
  std::uint8_t progress[36] = {};
  int status = kept(vd->getProgress(progress));
  if (status != 0) {
    failedReadRow(step, kOp, status, kVdProgressUnread);
    return Next::kContinue;
  }
  std::uint32_t running = 0;
  std::memcpy(&running, progress, sizeof running);
  if ((running & kRunningErase) != 0) {
    refuseRow(step, kOp, "Erase in progress");
    return Next::kContinue;
  }
  if (!isAllowed(step, kOp, &VirtualDisk::isEraseAllowed, "Start ERASE not possible"))
    return Next::kContinue;
  std::uint8_t state = 0;
  if (const int read = kept(vd->getState(&state)); read != 0) {
    failedReadRow(step, kOp, read, kVdInfoUnread);
    return Next::kContinue;
  }
  if (state == 0) {
    refuseRow(step, kOp, "Invalid VD state");
    return Next::kContinue;
  }
  std::uint8_t type = 255;
  if (has(options, TOKEN_SIMPLE)) type = 0;
  else if (has(options, TOKEN_NORMAL)) type = 1;
  else if (has(options, TOKEN_THOROUGH)) type = 2;
  else if (has(options, TOKEN_STANDARD)) type = 0x80;
  if (type == 255) {
    refuseRow(step, kOp, "Invalid Erase option");
    return Next::kContinue;
  }
  std::uint8_t patterns[2] = {0, 0};
  const int keys[2] = {TOKEN_ERASEPATTERN_A, TOKEN_ERASEPATTERN_B};
  for (int k = 0; k < 2; ++k) {
    if (!has(options, keys[k])) continue;
    // Eight binary digits make the pattern byte; anything else is no pattern.
    if (!parseErasePattern(textValue(options, keys[k]), &patterns[k])) {
      refuseRow(step, kOp, "Erase pattern exceeds 8 bits");
      return Next::kContinue;
    }
  }
  if (refusedForPartitions(step, kOp, options)) return Next::kContinue;
  status = kept(vd->startErase(type, 0, patterns[0], patterns[1]));
  if (status != 0) failedCallRow(step, kOp, status, "Failed to start ERASE");
  else successRow(step, kOp);
  return Next::kContinue;
}

// ---- stop ----

namespace {

const VdOperationCp::FrameTexts kStopTexts = {"Stop", "Memory allocation Failed", "Stop Vd Operation failed",
                                              "Stop Vd Operation failed", "Stop Vd Operation", true, false};

}  // namespace

StopVdOpCp::StopVdOpCp(unsigned short /*controllerType*/) {}
StopVdOpCp::~StopVdOpCp() = default;
CommandProcessor* StopVdOpCp::create(unsigned short controllerType) { return new (std::nothrow) StopVdOpCp(controllerType); }
[[gnu::hot]] ArrayList<unsigned short>* StopVdOpCp::getRegistrationIds() { return idList(TOKEN_CPID_STOP_VD_OPERATION); }
const VdOperationCp::FrameTexts& StopVdOpCp::texts() const { return kStopTexts; }

VdOperationCp::Next StopVdOpCp::runBranch(CpController* /*controller*/, KeyValueLookup& options, VdStep& step,
                                          int* /*result*/) {
  VirtualDisk* vd = step.vd;
  // One row per virtual drive: the running test, the allowed test, the stop.
  struct Branch {
    int key;
    const char* op;
    int (VirtualDisk::*running)(std::uint8_t*);
    const char* notRunning;
    int (VirtualDisk::*allowed)(std::uint8_t*);  // null: no allowed test (BGI)
    const char* notAllowed;
    int (VirtualDisk::*stop)();
    const char* stopFailedText;
  };
  static const Branch kBranches[] = {
      {TOKEN_INIT, "INIT", &VirtualDisk::isInitInProgress, "Init not in progress", &VirtualDisk::isStopInitAllowed,
       "Stop Init not possible", &VirtualDisk::stopInit, "Failed to stop Init"},
      {kKeyCc, "CC", &VirtualDisk::isCcInProgress, "CC not in progress", &VirtualDisk::isStopConsistencyCheckAllowed,
       "Stop CC not possible", &VirtualDisk::stopConsistencyCheck, "Failed to stop CC"},
      {kKeyBgi, "BGI", &VirtualDisk::isBgiInProgress, "BGI not in progress", nullptr, nullptr,
       &VirtualDisk::stopConsistencyCheck, "Failed to stop BGI"},
      {kKeyErase, "ERASE", &VirtualDisk::isEraseInProgress, "ERASE not in progress", &VirtualDisk::isStopEraseAllowed,
       "Stop ERASE not possible", &VirtualDisk::stopErase, "Failed to stop ERASE"},
  };
  for (const Branch& b : kBranches) {
    if (!has(options, b.key)) continue;
    operationName_ = b.op;
    std::uint8_t running = 0;
    int status = kept((vd->*b.running)(&running));
    if (status != 0) {
      failedReadRow(step, b.op, status, kVdProgressUnread);
      return Next::kContinue;
    }
    if (running == 0) {
      refuseRow(step, b.op, b.notRunning);
      return Next::kContinue;
    }
    if (b.allowed != nullptr && !isAllowed(step, b.op, b.allowed, b.notAllowed))
      return Next::kContinue;
    status = kept((vd->*b.stop)());
    if (status != 0) failedCallRow(step, b.op, status, b.stopFailedText);
    else successRow(step, b.op);
    return Next::kContinue;
  }
  return Next::kContinue;
}

// ---- pause and resume ----

namespace {

const VdOperationCp::FrameTexts kPauseTexts = {"Pause", "Memory Allocation Failed", "Pause Vd Operation failed",
                                               "Pause Vd Operation failed", "Pause Vd Operation failed", false, true,
                                               "Pause"};
const VdOperationCp::FrameTexts kResumeTexts = {"Resume", "Memory Allocation Failed", "Resume Vd Operation failed",
                                                "Resume Vd Operation failed", "Resume Vd Operation failed", false,
                                                true};

}  // namespace

const VdOperationCp::FrameTexts& SuspendResumeVdOpCp::texts() const { return resume_ ? kResumeTexts : kPauseTexts; }

VdOperationCp::Next SuspendResumeVdOpCp::runBranch(CpController* /*controller*/, KeyValueLookup& options,
                                                   VdStep& step, int* /*result*/) {
  struct Branch {
    int key;
    const char* name;
    const char* op;
    int (VirtualDisk::*allowed)(std::uint8_t*);
    int (VirtualDisk::*operation)();
    const char* failedText;
    const char* notPossible;
  };
  static const Branch kPause[] = {
      {kKeyCc, "CC", "CC", &VirtualDisk::isSuspendCcBgiAllowed, &VirtualDisk::suspendBackgroundOperation,
       "Failed to Pause CC", "Pause CC not possible"},
      {kKeyBgi, "BGI", "BGI", &VirtualDisk::isSuspendCcBgiAllowed, &VirtualDisk::suspendBackgroundOperation,
       "Failed to Pause BGI", "Pause BGI not possible"},
      {kKeyMigrate, "MIGRATE", "Migrate", &VirtualDisk::isSuspendReconstructionAllowed,
       &VirtualDisk::suspendReconstruction, "Failed to Pause Migrate", "Pause Migrate not possible"},
  };
  static const Branch kResume[] = {
      {kKeyCc, "CC", "CC", &VirtualDisk::isResumeCcBgiAllowed, &VirtualDisk::resumeBackgroundOperation,
       "Failed to Resume CC", "Resume CC not possible"},
      {kKeyBgi, "BGI", "BGI", &VirtualDisk::isResumeCcBgiAllowed, &VirtualDisk::resumeBackgroundOperation,
       "Failed to resume BGI", "Resume BGI not possible"},
      {kKeyMigrate, "MIGRATE", "Migrate", &VirtualDisk::isResumeReconstructionAllowed,
       &VirtualDisk::resumeReconstruction, "Failed to resume Migrate", "Resume Migrate not possible"},
  };
  for (const Branch& b : resume_ ? kResume : kPause) {
    if (!has(options, b.key)) continue;
    operationName_ = b.name;
    if (!isAllowed(step, b.op, b.allowed, b.notPossible)) return Next::kContinue;
    const int status = kept((step.vd->*b.operation)());
    if (status != 0) failedCallRow(step, b.op, status, b.failedText);
    else successRow(step, b.op);
    return Next::kContinue;
  }
  return Next::kContinue;
}

SuspendVdOpCp::SuspendVdOpCp(unsigned short /*controllerType*/) : SuspendResumeVdOpCp(false) {}
SuspendVdOpCp::~SuspendVdOpCp() = default;
CommandProcessor* SuspendVdOpCp::create(unsigned short controllerType) {
  return new (std::nothrow) SuspendVdOpCp(controllerType);
}
[[gnu::hot]] ArrayList<unsigned short>* SuspendVdOpCp::getRegistrationIds() { return idList(TOKEN_CPID_SUSPEND_VD_OPERATION); }

ResumeVdOpCp::ResumeVdOpCp(unsigned short /*controllerType*/) : SuspendResumeVdOpCp(true) {}
ResumeVdOpCp::~ResumeVdOpCp() = default;
CommandProcessor* ResumeVdOpCp::create(unsigned short controllerType) {
  return new (std::nothrow) ResumeVdOpCp(controllerType);
}
[[gnu::hot]] ArrayList<unsigned short>* ResumeVdOpCp::getRegistrationIds() { return idList(TOKEN_CPID_RESUME_VD_OPERATION); }

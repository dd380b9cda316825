#include "commands/vd/SetVdPropCp.h"

#include <cstring>
#include <new>

#include "cli/services/ProcessExit.h"
#include "cli/services/BuildVariant.h"
#include "model/element/Adapter.h"
#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "model/request/DcmdQdxDpParams.h"
#include "model/manager/RaidManager.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/vd/VdCommandSupport.h"
#include "model/element/VirtualDisk.h"
#include "qdx/QdxLdRecords.h"

using report::number;
using report::text;
using namespace vdcmd;

namespace {

constexpr std::uint32_t kOpMfcDefaults = 0x010E0201;
constexpr std::uint32_t kOemAlwaysWriteBackIsForced = 2;

// The keys that name a property; other items behind the path (the
// cache-bypass mode, read with its size) are no property of their own.
constexpr int kPropertyKeys[] = {TOKEN_WRITE_CACHE, TOKEN_HOSTACCESS, TOKEN_RC,          TOKEN_IOPOLICY,
                                 TOKEN_ACCPOLICY,   kKeyPdCache,      kKeyName,          kKeyDs,
                                 kKeyAutoBgi,       TOKEN_SSDCACHING, TOKEN_SECURITY,    TOKEN_HIDE,
                                 TOKEN_BOOTDRIVE,   TOKEN_PI,         kKeyCbSize,        kKeyEmulationType};

bool isPropertyKey(int key) {
  for (int k : kPropertyKeys)
    if (k == key) return true;
  return false;
}

constexpr const char* kRecordUnread = "Not applied: the properties record could not be read";
constexpr const char* kEarlierFailed = "Not applied: a request before it failed";
constexpr const char* kPutBack = "The properties set before a failed request were put back";
constexpr const char* kPutBackRow = "Not applied: put back when a later request failed";

// The Property label each property's own row carries.
const char* propertyLabel(int key) {
  switch (key) {
    case TOKEN_WRITE_CACHE: return "wrCache";
    case TOKEN_HOSTACCESS: return "HostAccess";
    case TOKEN_RC: return "rdCache";
    case TOKEN_IOPOLICY: return "IoPolicy";
    case TOKEN_ACCPOLICY: return "AccPolicy";
    case kKeyPdCache: return "PdCac";
    case kKeyName: return "Name";
    case kKeyDs: return "DS";
    case kKeyAutoBgi: return "AutoBGI";
    case TOKEN_SSDCACHING: return "SSDCaching";
    case TOKEN_SECURITY: return "Security";
    case TOKEN_HIDE: return "Hidden";
    case TOKEN_BOOTDRIVE: return "Boot Drive";
    case TOKEN_PI: return "Data Protection";
    case kKeyCbSize: return "Cachebypass";
    case kKeyEmulationType: return "Emulation Type";
    default: return "";
  }
}

}  // namespace

CommandProcessor* SetVdPropCp::create(unsigned short /*controllerType*/) { return new (std::nothrow) SetVdPropCp; }

[[gnu::hot]] ArrayList<unsigned short>* SetVdPropCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids != nullptr) ids->add(TOKEN_CPID_SET_VD_PROPERTY);
  return ids;
}

void SetVdPropCp::fillPropertyRow(std::uint8_t vd, const std::string& property, const std::string& value, int status,
                                  const std::string& errorText, json::Object& row, const char* label) {
  row[label] = number(vd);
  row["Property"] = text(property.empty() ? "-" : property);
  row["Value"] = text(value.empty() ? "-" : value);
  row["Status"] = text(status != 0 ? "Failed" : "Success");
  row["ErrCd"] = number(status);
  row["ErrMsg"] = text(status != 0 ? errorText : "-");
}

int SetVdPropCp::kept(int status) {
  lastStatus_ = status;
  return status;
}

int SetVdPropCp::valueOf(Step& step, int key) { return intValue(*step.options, key); }

void SetVdPropCp::addRow(Step& step, const std::string& property, const std::string& value, int status,
                         const std::string& errorText) {
  fillPropertyRow(static_cast<std::uint8_t>(step.vdNumber & 0xFF), property, value, status, errorText, *step.row,
                  targetLabel_);
  if (step.vdNumber < 0 || step.vdNumber > 255) (*step.row)["VD"] = number(step.vdNumber);
  detailedStatus->insert(*step.row);
  if (status != 0) {
    anyRowFailed_ = true;
    description_.clear();
  }
}

void SetVdPropCp::refuse(Step& step, const std::string& property, const std::string& value, const char* message) {
  addRow(step, property, value, -1, message);
}

void SetVdPropCp::failedRow(Step& step, const std::string& property, const std::string& value, int status,
                            const char* fallback) {
  const std::string errorText = getErrorText(status);
  failedRowText(step, property, value, status,
                report::failedWith(errorText.empty() ? std::string(fallback) : errorText, status));
}

void SetVdPropCp::failedRead(Step& step, const std::string& property, const std::string& value, int status,
                             const std::string& text) {
  failedRowText(step, property, value, status, text);
}

void SetVdPropCp::failedRowText(Step& step, const std::string& property, const std::string& value, int status,
                                const std::string& text) {
  description_ = text;
  firstFailure_.note(status);
  addRow(step, property, value, status, description_);
  if (stopText_ == nullptr) stopText_ = kEarlierFailed;
}

void SetVdPropCp::failedWrite(Step& step, const std::string& property, const std::string& value, int status,
                              const char* fallback) {
  failedRow(step, property, value, status, fallback);
  stoppedAll_ = true;
}

void SetVdPropCp::notAppliedRows(Step& step, int fromItem, const char* why) {
  for (int l = fromItem; l < static_cast<int>(step.options->size()); ++l) {
    KeyValue* item = step.options->getItemAt(l);
    if (item == nullptr || !isPropertyKey(item->getKey())) continue;
    addRow(step, propertyLabel(item->getKey()), "", -1, why);
  }
}

void SetVdPropCp::unreadRows(Step& step, int fromItem, int status, const std::string& text) {
  firstFailure_.note(status);
  for (int l = fromItem; l < static_cast<int>(step.options->size()); ++l) {
    KeyValue* item = step.options->getItemAt(l);
    if (item == nullptr || !isPropertyKey(item->getKey())) continue;
    addRow(step, propertyLabel(item->getKey()), "", status, text);
  }
}

void SetVdPropCp::changeSequence(Step& step, int setterStatus, const std::string& property, const std::string& value,
                                 const char* setterText, const char* writeText, const std::string& successValue) {
  if (kept(setterStatus) != 0) {
    failedRow(step, property, value, setterStatus, setterText);
    return;
  }
  const int written = kept(step.vd->endUpdate());
  if (written != 0) {
    failedWrite(step, property, value, written, writeText);
    stopText_ = "Not applied: the properties record could not be written";
    return;
  }
  wroteRecord_ = true;
  addRow(step, property, successValue, 0, description_);
}

void SetVdPropCp::putBack(Step& step, bool saved, const QdxVdProperties& original) {
  if (!wroteRecord_) return;
  wroteRecord_ = false;
  const int undone = saved ? step.vd->writeProperties(original) : -1;
  if (undone == 0) {
    // The rows of the drive's properties written before said what was set:
    // they now say that it was put back, and the description says so too.
    putBackDone_ = true;
    std::int32_t index = 0;
    for (json::UnknownElement& element : *detailedStatus) {
      if (index++ < rowsOfDrive_) continue;
      json::Object& row = element;
      if (report::memberText(row, "Status") != "Success") continue;
      row["Status"] = text("Failed");
      row["ErrCd"] = number(-1);
      row["ErrMsg"] = text(kPutBackRow);
    }
    return;
  }
  // What is left of the drive's set is named: its earlier properties stay
  // written.
  firstFailure_.note(undone);
  addRow(step, "-", "", undone,
         report::failedWith("The properties written before could not be put back", saved ? undone : -1));
}

SetVdPropCp::Next SetVdPropCp::dispatch(int key, Step& step) {
  switch (key) {
    case TOKEN_WRITE_CACHE: return setWriteCache(step);
    case TOKEN_HOSTACCESS: return setHostAccess(step);
    case TOKEN_RC: return setReadCache(step);
    case TOKEN_IOPOLICY: return setIoPolicy(step);
    case TOKEN_ACCPOLICY: return setAccessPolicy(step);
    case kKeyPdCache: return setDriveCache(step);
    case kKeyName: return setName(step);
    case kKeyDs: return setPowerSaving(step);
    case kKeyAutoBgi: return setAutoBgi(step);
    case TOKEN_SSDCACHING: return setSsdCaching(step);
    case TOKEN_SECURITY: return setSecurity(step);
    case TOKEN_HIDE: return setHidden(step);
    // Each item runs the branch of its own keyword: a command that sets the
    // boot drive with other properties sets those too.
    case TOKEN_BOOTDRIVE: return setBootDrive(step);
    case TOKEN_PI: return setDataProtection(step);
    case kKeyCbSize: return setCacheBypass(step);
    case kKeyEmulationType: return setEmulationType(step);
    default: return Next::kNextProperty;
  }
}

void SetVdPropCp::addTargetKindRow(int number, const std::string& operation, int code, const std::string& message) {
  if (holdKindRow_) {
    heldKindRow_ = message;
    return;
  }
  json::Object row;
  fillPropertyRow(static_cast<std::uint8_t>(number & 0xFF), "-", operation, code, message, row, targetLabel_);
  detailedStatus->insert(row);
  anyRowFailed_ = true;
}

int SetVdPropCp::process(CpController* controller, ParsedObject* command) {
  auto* cmd = dynamic_cast<CmdObject*>(command);
  if (cmd == nullptr || controller == nullptr) {
    report(-1, "Memory Allocation Failed");
    return -1;
  }
  KeyValueLookup options(cmd->getKeyValues());
  showDetailAlways = 1;
  description_.clear();
  anyRowFailed_ = false;
  refusedWithoutRow_ = false;
  stopText_ = nullptr;
  stoppedAll_ = false;
  putBackDone_ = false;
  lastStatus_ = 0;
  firstFailure_ = FirstFailure();

  Controller* ctrl = controller->getController();
  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  if (manager == nullptr) {
    report(-1, "Memory Allocation Failed");
    return -1;
  }
  Adapter* adapter = nullptr;
  int status = manager->getAdapter(&adapter);
  if (status != 0 || adapter == nullptr) {
    report(status != 0 ? status : -1, report::failedWith("Failed to get the controller information", status));
    return status != 0 ? status : -1;
  }
  if (has(options, TOKEN_WRITE_CACHE) && !kOlderBuild) {
    // The edition decides which forced write-back word is refused: only a
    // write-cache property needs it.
    std::uint32_t oem = 0;
    status = adapter->getOem(&oem);
    if (status != 0) {
      report(status, report::failedWith(kOemUnread, status));
      return status;
    }
    const int value = intValue(options, TOKEN_WRITE_CACHE);
    if (value == (oem == kOemAlwaysWriteBackIsForced ? kKeyAwb : kKeyFwb)) {
      report(-1, "Unsupported writecache option");
      return -1;
    }
  }
  bool vdTarget = true;
  bool all = false;
  bool ended = false;
  if (const int stop = checkVdJbodEpdTarget(controller, options, "Start", &vdTarget, &all, &ended); stop != 0 || ended)
    return stop;
  const std::uint16_t key = targetKey(vdTarget);
  const bool epdWording = isEpdWording(options);
  std::uint16_t vdCount = 0;
  status = manager->getVdCount(&vdCount);
  if (status != 0) {
    report(status, report::failedWith("Failed to get VD information", status));
    return status;
  }
  const int selected = all ? vdCount : static_cast<int>(options.getKeyCount(key));
  if (has(options, TOKEN_BOOTDRIVE) && (all || selected > 1)) {
    report(-1, "Only one virtual drive can be set as Boot Drive.");
    return -1;
  }
  std::memset(mfcDefaults_, 0, sizeof mfcDefaults_);
  mfcRead_ = 0;
  if (has(options, kKeyEmulationType)) {
    DcmdQdxDpParams read(kOpMfcDefaults, 0, 0, 0, mfcDefaults_, sizeof mfcDefaults_);
    mfcRead_ = lastStatus_ = ctrl->execute(&read);
    // The drive's properties are one change: when a property of the set
    // rests on the defaults (power saving, emulation type 0), a read that
    // fails ends the set before anything is written.
    const bool needed = has(options, kKeyDs) || intValue(options, kKeyEmulationType) == 0;
    if (mfcRead_ != 0 && needed) {
      report(mfcRead_, report::failedWith(kDefaultsUnread, mfcRead_));
      return processExitStatus(mfcRead_);
    }
  }
  if (vdCount == 0) {
    // Nothing to change for "all"; a virtual drive named on a controller
    // without any does not exist.
    report(all ? 0 : -1, "No VDs have been configured");
    return all ? 0 : -1;
  }
  ArrayList<VirtualDisk*>* vds = nullptr;
  status = manager->getVirtualDisks(&vds);
  if (status != 0 || vds == nullptr) {
    report(status != 0 ? status : -1, report::failedWith("Failed to get VD Information", status));
    return status != 0 ? status : -1;
  }
  (void)manager->sortVdList(vds);  // sorts in place; fails only for a null list
  firstSscVdNumber_ = 255;
  // A drive not known to be the cache drive or not leaves every property as
  // it is: the checks against the cache drive would rest on it.
  VirtualDisk* cache = nullptr;
  if (const int read = VirtualDisk::findSsdCacheVd(vds, &cache)) {
    report(read, report::failedWith("Failed to get VD Information", read));
    return read;
  }
  if (cache != nullptr) firstSscVdNumber_ = targetIdOf(cache);

  // Every drive the command names is looked up before any is changed: a
  // number that names none leaves all of them as they are.
  std::vector<NamedVd> named;
  const bool everyNamedExists = all || lookUpNamedVds(manager, vds, options, key, vdTarget, &named);

  const int firstProperty = options.getKeyCount(TOKEN_OBJ_CONTROLLER) + options.getKeyCount(key);
  for (int j = 0; j < selected; ++j) {
    stopText_ = nullptr;
    json::Object row;
    Step step;
    step.controller = controller;
    step.options = &options;
    step.manager = manager;
    step.adapter = adapter;
    step.row = &row;
    if (all) {
      // The count and the list come from two reads; the loop stays within
      // the list.
      if (j >= vds->getCount()) break;
      step.vd = vds->get(static_cast<std::uint16_t>(j));
      step.vdNumber = targetIdOf(step.vd);
    } else {
      step.vdNumber = named[static_cast<std::size_t>(j)].number;
    }
    // After a refused write the command makes no more changes: the drives
    // behind it are named, none of theirs applied.
    if (stoppedAll_) {
      notAppliedRows(step, firstProperty, kEarlierFailed);
      continue;
    }
    if (!all) {
      // A drive whose presence cannot be read fails alone: each drive's
      // properties are a record of its own.
      if (const int read = named[static_cast<std::size_t>(j)].unread; read != 0) {
        failedRead(step, "", "", kept(read), std::string("Failed to get ") + targetLabel_ + " information");
        continue;
      }
      step.vd = named[static_cast<std::size_t>(j)].vd;
      if (step.vd == nullptr) {
        refuse(step, "", "", (std::string("Invalid ") + targetLabel_ + " number").c_str());
        continue;
      }
    }
    // A drive whose kind cannot be read fails in the rows of its properties,
    // each naming the read with its status; one of the other kind keeps
    // the kind check's row.
    int kindRead = 0;
    holdKindRow_ = true;
    heldKindRow_.clear();
    // A kind the look-up could not read is not read again.
    const int kind = checkStepTargetKind(step.vd, all ? nullptr : &named[static_cast<std::size_t>(j)], step.vdNumber,
                                         vdTarget, epdWording, &kindRead);
    holdKindRow_ = false;
    if (kind == kTargetKindUnread) {
      unreadRows(step, firstProperty, kindRead, heldKindRow_);
      continue;
    }
    if (kind != 0) {
      if (!heldKindRow_.empty()) addTargetKindRow(step.vdNumber, "", -1, heldKindRow_);
      continue;
    }
    if (!everyNamedExists) {
      notAppliedRows(step, firstProperty, namedMissingRow(targetLabel_, named).c_str());
      continue;
    }
    // The drive's properties are one change: when a request of a later
    // property fails, the record the earlier ones wrote is put back.
    wroteRecord_ = false;
    rowsOfDrive_ = detailedStatus->size();
    bool saved = false;
    QdxVdProperties original{};
    for (int l = firstProperty; l < static_cast<int>(options.size()); ++l) {
      step.item = options.getItemAt(l);
      if (step.item == nullptr || !isPropertyKey(step.item->getKey())) continue;
      // A drive that cannot be read ends its properties: the checks that
      // refuse the drive's whole set (a cache bypass out of range) were not
      // made, so none of the rest may be written. The drives after it have
      // records of their own, and go on.
      status = kept(step.vd->beginUpdate());
      if (status != 0) {
        failedRead(step, "", "", status, "Failed to get VD properties");
        notAppliedRows(step, l, kRecordUnread);
        stopText_ = nullptr;
        putBack(step, saved, original);
        break;
      }
      if (!saved) saved = step.vd->copyProperties(&original) == 0;
      status = kept(step.vd->getDefaultCachePolicy(&step.cachePolicy));
      if (status != 0) {
        failedRead(step, "", "", status, "Failed to get Cache Policy");
        notAppliedRows(step, l, kRecordUnread);
        stopText_ = nullptr;
        putBack(step, saved, original);
        break;
      }
      const Next next = dispatch(step.item->getKey(), step);
      if (next == Next::kStopCommand) return -1;
      if (stopText_ != nullptr) {
        // The drive's later properties are not set on what a failed request
        // left behind: a refused write's change is still in the record held
        // (the next write would send it as made), and a failed read leaves
        // the drive's set part-checked (a bypass out of range refuses the
        // whole set). A refused write stops the later drives too.
        notAppliedRows(step, l + 1, stopText_);
        stopText_ = nullptr;
        putBack(step, saved, original);
        break;
      }
      if (next == Next::kNextVd) break;
    }
  }
  const bool failed = anyRowFailed_ || refusedWithoutRow_;
  if (putBackDone_ && description_.empty()) description_ = kPutBack;
  report(failed ? 1 : 0, description_);
  // The report's verdict decides the exit status: a refused property fails
  // the command even when the last model call succeeded.
  const int exitWith = firstFailure_.get() != 0 ? firstFailure_.get() : lastStatus_;
  if (failed && exitWith == 0) return -1;
  return failed ? processExitStatus(exitWith) : 0;
}

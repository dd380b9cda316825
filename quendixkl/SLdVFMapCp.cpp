#include "quendixkl/SLdVFMapCp.h"

#include <cstring>
#include <new>

#include "cli/framework/CpController.h"
#include "cli/frontend/CmdObject.h"
#include "cli/frontend/KeyValue.h"
#include "cli/frontend/TokenCodes.h"
#include "cli/services/DocumentTree.h"
#include "commands/controller/CtrlCommand.h"
#include "commands/vd/VdCommandSupport.h"
#include "model/element/Adapter.h"
#include "model/element/ReportValues.h"
#include "model/element/VirtualDisk.h"
#include "model/manager/RaidManager.h"

using report::memberText;
using report::number;
using report::text;
using vdcmd::targetIdOf;

namespace {

constexpr const char* kNoManager = "Failed to get RAID Manager Instance.";
constexpr const char* kMapFailed = "Show VD-VF mapping Operation failed";
// Reads that failed: the whole map, and one drive's entry of it.
constexpr const char* kVfMapUnread = "Failed to get the VD-VF mapping";
constexpr const char* kVfEntryUnread = "Failed to get the VD's VF mapping";
constexpr const char* kSetRow = "Set VD VF Mapping";
constexpr const char* kResponseKey = "VD VF Mapping ";
constexpr const char* kOperation = "VF Mapping on";
constexpr std::size_t kMapHeader = 16;
constexpr std::size_t kEntryCodes = 15;

// The first request that failed gives the command's status, with what
// failed as the report's description; a refusal of this tool (-1) is the
// status only when no request failed.
struct Outcome {
  int status = 0;
  std::string description;
  void fail(int s, const std::string& what = std::string()) {
    if (status > 0 || (status != 0 && s <= 0)) return;
    status = s != 0 ? s : -1;
    if (s > 0) description = what;
  }
};

// A read of what the command works on that failed, named with its status;
// the command ends with that status.
[[nodiscard]] int readFailed(RVCliRootCp* cp, int status, const std::string& what) {
  const int answer = status != 0 ? status : -1;
  cp->report(answer, report::failedWith(what, answer));
  return answer;
}

std::uint32_t read32(const std::uint8_t* p) {
  std::uint32_t v = 0;
  std::memcpy(&v, p, 4);
  return v;
}

const VfMapEntry* entryOf(const std::vector<VfMapEntry>& entries, std::uint8_t targetId) {
  for (const VfMapEntry& e : entries)
    if (e.targetId == targetId) return &e;
  return nullptr;
}

json::Object mapRow(const std::vector<std::uint8_t>& map, const VfMapEntry& entry) {
  json::Object row;
  row["VD"] = number(entry.targetId);
  for (std::size_t k = 0; k < entry.codeCount; ++k) {
    const std::string name = k == 0 ? std::string("PF") : "VF" + std::to_string(k);
    row[name] = text(vfAccessText(map[entry.codesAt + k]));
  }
  return row;
}

// The virtual drive of that target id in the sorted list, or null.
VirtualDisk* vdOf(ArrayList<VirtualDisk*>* vds, int number) {
  for (std::uint16_t k = 0; k < vds->getCount(); ++k)
    if (targetIdOf(vds->get(k)) == number) return vds->get(k);
  return nullptr;
}

// 0 when the number names a drive of the configuration; otherwise its row
// is added to the list and the failure answered: -1 for a drive that does
// not exist, or the status of the read that could not tell.
int refuseAbsent(int number, int read, bool present, const std::string& label, json::Array* detailed) {
  if (read == 0 && present) return 0;
  json::Object row;
  SLdVFMapCp::addVfMapRow(number, read != 0 ? read : -1,
                          read != 0 ? "Failed to get " + label + " information" : label + " doesnot exist", row);
  if (read != 0) row["ErrMsg"] = text(report::failedWith("Failed to get " + label + " information", read));
  detailed->insert(row);
  return read != 0 ? read : -1;
}

// The same for a number not looked up yet: its presence is read now.
int refuseAbsent(RaidManager* manager, int number, const std::string& label, json::Array* detailed) {
  bool present = false;
  const int read = RVCliRootCp::namedVdPresent(manager, number, 0, &present);
  return refuseAbsent(number, read, present, label, detailed);
}

// The description of a drive whose kind could not be read.
std::string kindUnread(const char* label, int status) {
  return report::failedWith(std::string("Failed to get ") + label + " information", status);
}

}  // namespace

const char* vfAccessText(std::uint8_t code) {
  switch (code) {
    case 0: return "R-W";
    case 2: return "Read";
    case 3: return "Blocked";
    case 15: return "Hidden";
    default: return "N/A";
  }
}

std::vector<VfMapEntry> vfMapEntries(const std::vector<std::uint8_t>& map) {
  std::vector<VfMapEntry> out;
  if (map.size() < kMapHeader) return out;
  std::size_t at = kMapHeader;
  for (std::size_t n = 0; n < map[4]; ++n) {
    if (map.size() - at < kEntryCodes) break;
    const std::uint32_t size = read32(map.data() + at);
    if (size < kEntryCodes || size > map.size() - at) break;
    VfMapEntry e;
    e.targetId = map[at + 4];
    e.codesAt = at + kEntryCodes;
    e.codeCount = std::min<std::size_t>(map[at + 8], size - kEntryCodes);
    out.push_back(e);
    at += size;
  }
  return out;
}

CommandProcessor* SLdVFMapCp::create(unsigned short /*controllerType*/) { return new (std::nothrow) SLdVFMapCp; }

[[gnu::hot]] ArrayList<unsigned short>* SLdVFMapCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids != nullptr) ids->add(TOKEN_CPID_LD_VFMAP);
  return ids;
}

void SLdVFMapCp::addVfMapRow(int targetId, int status, const std::string& operation, json::Object& row) {
  row["VDID"] = number(targetId);
  row["Status"] = text(status != 0 ? "Failed" : "Success");
  row["Operation"] = text(operation);
  if (status != 0) {
    row["ErrCd"] = number(status);
    // A refusal the controller gave carries its status beside its text.
    std::string reason = getErrorText(status);
    if (reason.empty()) reason = operation + " failed";
    row["ErrMsg"] = text(status == -1 ? std::string("-") : report::failedWith(reason, status));
  }
}

void SLdVFMapCp::addTargetKindRow(int targetId, const std::string& /*operation*/, int code,
                                  const std::string& message) {
  json::Object row;
  addVfMapRow(targetId, -1, message, row);
  // The row's text is the message, which names a read's status itself.
  if (code != -1) row["ErrCd"] = number(code);
  detailedStatus->insert(row);
}

int SLdVFMapCp::process(CpController* controller, ParsedObject* command) {
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  if (ctrl == nullptr || RaidManager::getInstance(ctrl) == nullptr) {
    report(-1, kNoManager);
    return -1;
  }
  auto* cmd = dynamic_cast<CmdObject*>(command);
  if (cmd == nullptr) {
    report(-1, "Dynamic Cast failed.");
    return -1;
  }
  KeyValueLookup options(cmd->getKeyValues());
  if (cmd->getCommandId() == TOKEN_SHOW) return showVfMap(controller, options);
  if (cmd->getCommandId() == TOKEN_SET) return setVfMap(controller, options);
  return 0;
}

int SLdVFMapCp::showVfMap(CpController* controller, KeyValueLookup& options) {
  RaidManager* manager = RaidManager::getInstance(controller->getController());
  if (manager == nullptr) {
    report(-1, kNoManager);
    return -1;
  }
  std::uint16_t vdCount = 0;
  if (const int read = manager->getVdCount(&vdCount))
    return readFailed(this, read, "Failed to get the VD count on the adapter");
  bool vdTarget = true;
  bool all = false;
  bool ended = false;
  if (const int stop = checkVdJbodEpdTarget(controller, options, kOperation, &vdTarget, &all, &ended); stop != 0 || ended)
    return stop;
  const std::uint16_t key = targetKey(vdTarget);
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int listed = manager->getVirtualDisks(&vds); listed != 0 || vds == nullptr)
    return readFailed(this, listed, std::string(kMapFailed) + ": the VD list could not be read");
  // Sorting a list that is there does not fail.
  (void)manager->sortVdList(vds);
  auto* snapshot = dynamic_cast<SnapShotRaidManager*>(manager);
  if (snapshot == nullptr) {
    report(-1, kNoManager);
    return -1;
  }
  std::vector<std::uint8_t> map;
  if (const int status = snapshot->ldDcmd031502(&map, vdCount)) return readFailed(this, status, kVfMapUnread);
  const std::vector<VfMapEntry> entries = vfMapEntries(map);
  json::Array list;
  Outcome outcome;
  if (all) {
    for (std::uint16_t i = 0; i < vds->getCount(); ++i) {
      VirtualDisk* vd = vds->get(i);
      int kindRead = 0;
      if (const int kind =
              checkTargetKind(vd, vdTarget, kOperation, true, targetIdOf(vd), isEpdWording(options), &kindRead)) {
        // A drive whose information cannot be read is a failure.
        if (kind == kTargetKindUnread) outcome.fail(kindRead, kindUnread(targetLabel(), kindRead));
        continue;
      }
      if (const VfMapEntry* e = entryOf(entries, targetIdOf(vd))) list.insert(mapRow(map, *e));
    }
  } else {
    for (int n = 0; n < options.getKeyCount(key); ++n) {
      const int number = keyValueToInt(options.getKeyValue(key, n));
      json::Object row;
      if (const int absent = refuseAbsent(manager, number, targetLabel(), detailedStatus); absent != 0) {
        outcome.fail(absent, kindUnread(targetLabel(), absent));
        continue;
      }
      int kindRead = 0;
      if (const int kind =
              checkTargetKind(vdOf(vds, number), vdTarget, kOperation, false, number, isEpdWording(options), &kindRead)) {
        outcome.fail(kind == kTargetKindUnread ? kindRead : -1, kindUnread(targetLabel(), kindRead));
        continue;
      }
      const VfMapEntry* e = entryOf(entries, static_cast<std::uint8_t>(number));
      if (e == nullptr) {
        addVfMapRow(number, -1, std::string(targetLabel()) + " VF mapping not present", row);
        detailedStatus->insert(row);
        outcome.fail(-1);
        continue;
      }
      list.insert(mapRow(map, *e));
    }
  }
  if (!list.isEmpty()) (*responseObject)[kResponseKey] = list;
  report(outcome.status, outcome.description);
  return outcome.status;
}

int SLdVFMapCp::setVfMap(CpController* controller, KeyValueLookup& options) {
  RaidManager* manager = RaidManager::getInstance(controller->getController());
  if (manager == nullptr) {
    report(-1, kNoManager);
    return -1;
  }
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
    report(-1, "Failed to communicate with the controller.");
    return -1;
  }
  // The functions a drive's map entry has room for.
  std::uint8_t functions = 0;
  if (const int read = adapter->getMaxFunctionCount(&functions))
    return readFailed(this, read, "Failed to get the controller's function count");
  std::uint16_t vdCount = 0;
  if (const int read = manager->getVdCount(&vdCount))
    return readFailed(this, read, "Failed to get the VD/EPD count on the adapter");
  bool vdTarget = true;
  bool all = false;
  bool ended = false;
  if (const int stop = checkVdJbodEpdTarget(controller, options, kOperation, &vdTarget, &all, &ended); stop != 0 || ended)
    return stop;
  const std::uint16_t key = targetKey(vdTarget);
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int listed = manager->getVirtualDisks(&vds); listed != 0 || vds == nullptr)
    return readFailed(this, listed, std::string(kMapFailed) + ": the VD list could not be read");
  // Sorting a list that is there does not fail.
  (void)manager->sortVdList(vds);
  auto* snapshot = dynamic_cast<SnapShotRaidManager*>(manager);
  if (snapshot == nullptr) {
    report(-1, kNoManager);
    return -1;
  }
  std::vector<std::uint8_t> map;
  if (const int status = snapshot->ldDcmd031502(&map, vdCount)) return readFailed(this, status, kVfMapUnread);

  // The function: pf, or the virtual function typed (checked whole, never
  // cut to a byte) against the map's function count.
  std::size_t function = 0;
  if (options.getKeyCount(TOKEN_PF) == 0) {
    const KeyValue* vf = options.getKeyValue(TOKEN_VF, 0);
    long long typed = 0;
    const int mapFunctions = map[5];
    if (vf == nullptr || !ctrlcmd::parseWhole(vf->getText(), &typed) || typed < 1 || typed >= mapFunctions) {
      json::Object row;
      ctrlcmd::fillFailedPropertyRow(row, getControllerIndex(), kSetRow,
                                     ctrlcmd::format("Valid range for VF ID is 1 <= vfID <= %d", mapFunctions - 1), -1);
      detailedStatus->insert(row);
      report(-1, "");
      return -1;
    }
    function = static_cast<std::size_t>(typed);
  }
  std::uint8_t code = 0;
  const KeyValue* access = options.getKeyValue(TOKEN_ACCESS, 0);
  const int word = access != nullptr ? keyValueToInt(access) : -1;
  if (word == TOKEN_ACCESS_RW) code = 0;
  else if (word == TOKEN_ACCESS_RO) code = 2;
  else if (word == TOKEN_ACCESS_BLK) code = 3;
  else if (word == TOKEN_HIDE) code = 15;
  else {
    report(-1, "Invalid access policy.");
    return -1;
  }

  json::Array list;
  Outcome outcome;
  if (all) {
    const std::vector<VfMapEntry> entries = vfMapEntries(map);
    for (std::uint16_t i = 0; i < vds->getCount(); ++i) {
      VirtualDisk* vd = vds->get(i);
      int kindRead = 0;
      if (const int kind =
              checkTargetKind(vd, vdTarget, kOperation, true, targetIdOf(vd), isEpdWording(options), &kindRead)) {
        if (kind == kTargetKindUnread) outcome.fail(kindRead, kindUnread(targetLabel(), kindRead));
        continue;
      }
      const VfMapEntry* e = entryOf(entries, targetIdOf(vd));
      if (e != nullptr && function < e->codeCount) map[e->codesAt + function] = code;
    }
    const int status = snapshot->ldDcmd031504(&map);
    json::Object row;
    addVfMapRow(0, status, kSetRow, row);
    row["VDID"] = text("all");
    list.insert(row);
    if (status != 0) outcome.fail(status, memberText(row, "ErrMsg"));
  } else {
    std::vector<std::uint8_t> entry(kMapHeader + functions);
    // Every drive the command names is looked up before any map entry is
    // written: a number that names none leaves all of them as they are.
    std::vector<NamedVd> named;
    const bool everyNamedExists = lookUpNamedVds(manager, vds, options, key, vdTarget, &named);
    for (int n = 0; n < options.getKeyCount(key); ++n) {
      const NamedVd& looked = named[static_cast<std::size_t>(n)];
      const int number = looked.number;
      json::Object row;
      // A presence the look-up could not read is not read again.
      const int absent = looked.unread != 0 ? refuseAbsent(number, looked.unread, false, targetLabel(), detailedStatus)
                                            : refuseAbsent(manager, number, targetLabel(), detailedStatus);
      if (absent != 0) {
        outcome.fail(absent, kindUnread(targetLabel(), absent));
        continue;
      }
      int kindRead = 0;
      if (const int kind = checkNamedTargetKind(vdOf(vds, number), looked, vdTarget, kOperation, isEpdWording(options),
                                                &kindRead)) {
        outcome.fail(kind == kTargetKindUnread ? kindRead : -1, kindUnread(targetLabel(), kindRead));
        continue;
      }
      if (!everyNamedExists) {
        addTargetKindRow(number, "", -1, namedMissingRow(targetLabel(), named));
        outcome.fail(-1);
        continue;
      }
      std::fill(entry.begin(), entry.end(), 0);
      const auto size = static_cast<std::uint32_t>(entry.size());
      std::memcpy(entry.data(), &size, 4);
      const auto target = static_cast<std::uint8_t>(number);
      int status = snapshot->ldDcmd031501(entry.data(), size, target);
      const bool unread = status != 0;
      if (status == 0) {
        // The function must lie within the drive's entry.
        if (kEntryCodes + function >= entry.size()) {
          status = -1;
        } else {
          entry[kEntryCodes + function] = code;
          status = snapshot->ldDcmd031503(entry.data(), size, target, 0);
        }
      }
      addVfMapRow(number, status, kSetRow, row);
      // The firmware's text is its reason for a refused write; a failed read
      // of the drive's entry is named.
      if (unread) row["ErrMsg"] = text(report::failedWith(kVfEntryUnread, status));
      if (status == 0) {
        list.insert(row);
      } else {
        outcome.fail(status, memberText(row, "ErrMsg"));
        detailedStatus->insert(row);
      }
    }
  }
  if (!list.isEmpty()) (*responseObject)[kResponseKey] = list;
  report(outcome.status, outcome.description);
  return outcome.status;
}

#include "commands/cache/BbmtCp.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "model/element/Adapter.h"
#include "commands/cache/CacheCommandSupport.h"
#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "model/request/DcmdQdxDpParams.h"
#include "model/manager/RaidManager.h"
#include "model/element/ReportValues.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"
#include "commands/vd/VdCommandSupport.h"
#include "cli/frontend/TokenCodes.h"

using report::number;
using report::text;
using namespace cachecmd;

namespace {

constexpr unsigned short kCpidBbmt = TOKEN_CPID_BBMT;
constexpr std::uint32_t kOpLogList = 0x030E0200;
constexpr std::uint32_t kOpLog = 0x030E0100;
constexpr int kStatusNotSupported = 1;
constexpr int kStatusNoDevice = 12;

// The log list: u32 count, u32 reserved, one 32-byte log per target id.
constexpr std::size_t kLogSize = 32;
constexpr std::size_t kListHeader = 8;
constexpr std::size_t kListTargets = 8192;
constexpr std::size_t kListSize = kListHeader + kListTargets * kLogSize;
static_assert(kListSize == 262152);

const char* const kNotEnabled = "LD bad block management is not enabled.";

struct Log {
  std::uint64_t corrected = 0;
  std::uint64_t uncorrected = 0;
};

Log logAt(const std::uint8_t* record) {
  Log log;
  std::memcpy(&log.corrected, record, 8);
  std::memcpy(&log.uncorrected, record + 8, 8);
  return log;
}

VirtualDisk* findByTarget(ArrayList<VirtualDisk*>* vds, unsigned target) {
  for (std::uint16_t i = 0; i < vds->getCount(); ++i)
    if (vds->get(i) != nullptr && vdcmd::targetIdOf(vds->get(i)) == target) return vds->get(i);
  return nullptr;
}

std::uint32_t referenceOf(VirtualDisk* vd) {
  const auto* id = dynamic_cast<const VdIdQdx*>(vd->getId());
  const std::uint32_t target = id != nullptr ? (id->getTargetId() & 0xFFu) : 0xFFu;
  const std::uint32_t sequence = id != nullptr ? id->getSequence() : 0xFFFFu;
  return target | sequence << 16;
}

// A count of the log without decimals, all 64 bits of it.
json::TrivialType_T<double> count(std::uint64_t value) {
  return json::TrivialType_T<double>(static_cast<double>(value), 2);
}

}  // namespace

CommandProcessor* BbmtCp::create(unsigned short /*controllerType*/) { return new (std::nothrow) BbmtCp; }

[[gnu::hot]] ArrayList<unsigned short>* BbmtCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids != nullptr) ids->add(kCpidBbmt);
  return ids;
}

void BbmtCp::fillStatusRow(int controller, int target, int status, const std::string& message, json::Object& row) {
  row["Ctrl"] = number(controller);
  row["VD"] = number(target);
  row["Status"] = text(status != 0 ? "Failed" : "Success");
  row["ErrCd"] = number(status);
  row["ErrMsg"] = text(status != 0 ? message : "-");
}

void BbmtCp::addRow(std::uint8_t target, VirtualDisk* vd, std::uint64_t corrected, std::uint64_t uncorrected) {
  const char* name = nullptr;
  if (vd->getName(&name) != 0 || name == nullptr) name = "";
  json::Object row;
  row["VD"] = number(target);
  row["Name"] = text(std::string(name, strnlen(name, 16)));
  row["Corrected entries"] = count(corrected);
  row["Un-Corrected entries"] = count(uncorrected);
  responseArray->insert(row);
}

int BbmtCp::finish(bool failed, const std::string& description, int lastStatus) {
  const int reported = failed ? 1 : 0;
  report(reported, description);
  return exitStatusOf(reported, lastStatus);
}

int BbmtCp::process(CpController* controller, ParsedObject* command) {
  auto* cmd = dynamic_cast<CmdObject*>(command);
  RaidManager* manager =
      controller != nullptr && cmd != nullptr ? RaidManager::getInstance(controller->getController()) : nullptr;
  if (manager == nullptr) return report(-1, "Memory allocation failed");
  KeyValueLookup options(cmd->getKeyValues());
  std::uint16_t vdCount = 0;
  const int countStatus = manager->getVdCount(&vdCount);
  if (countStatus != 0) return report(countStatus, report::withStatus(kVdCountUnread, countStatus));
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr)
    return report(-1, "Failed to communicate with the adapter.");
  if (vdCount == 0) return report(0, "No VDs have been configured");
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int read = manager->getVirtualDisks(&vds); read != 0) return report(read, report::withStatus(kVdListUnread, read));
  if (vds == nullptr) return report(-1, "Could not get list of VD's.");
  (void)manager->sortVdList(vds);  // sorts in place; fails only for a null list
  if (cmd->getCommandId() == kVerbShow) {
    return firstIsAll(options, kKeyVd) ? showAll(controller, vds) : showListed(controller, vds, options);
  }
  return clearLogs(adapter, vds, options);
}

int BbmtCp::showAll(CpController* controller, ArrayList<VirtualDisk*>* vds) {
  std::unique_ptr<std::uint8_t[]> list(new (std::nothrow) std::uint8_t[kListSize]);
  if (!list) return report(-1, "Memory allocation failed");
  std::memset(list.get(), 0, kListSize);
  DcmdQdxDpParams request(kOpLogList, 0, 0, 0, list.get(), kListSize);
  const int status = controller->getController()->execute(&request);
  if (status == kStatusNotSupported) {
    report(-1, kNotEnabled);
    return status;
  }
  if (status != 0) {
    const std::string why = report::withStatus("Get LD BBM Log List Failed.", status);
    json::Object row;
    row["Ctrl"] = number(getControllerIndex());
    row["VD"] = text("-");
    row["Status"] = text("Failed");
    row["ErrCd"] = number(status);
    row["ErrMsg"] = text(why);
    detailedStatus->insert(row);
    return finish(true, why, status);
  }
  std::uint32_t listed = 0;
  std::memcpy(&listed, list.get(), sizeof listed);
  bool invalid = false;
  for (std::uint32_t i = 0; i < vds->getCount() && i < listed; ++i) {
    VirtualDisk* vd = vds->get(static_cast<std::uint16_t>(i));
    const std::uint8_t target = vdcmd::targetIdOf(vd);
    if (vd == nullptr || target == 255) {
      report(-1, "In valid VD Number");
      invalid = true;
      continue;
    }
    const Log log = logAt(list.get() + kListHeader + target * kLogSize);
    addRow(target, vd, log.corrected, log.uncorrected);
  }
  // The report printed for an invalid number stands; the exit status
  // follows it.
  return invalid ? -1 : finish(false, "", 0);
}

int BbmtCp::showListed(CpController* controller, ArrayList<VirtualDisk*>* vds, KeyValueLookup& options) {
  const int controllerIndex = getControllerIndex();
  // Each failure has its drive's row and is named in the description; the
  // first is the run's exit.
  NamedFailures named;
  int first = 0;
  auto fail = [&](int target, int status, const std::string& why) {
    json::Object row;
    fillStatusRow(controllerIndex, target, status, why, row);
    detailedStatus->insert(row);
    named.add(why);
    if (first == 0) first = status;
  };
  // Every drive named is looked up before any log is asked for: a number
  // that names none, or whose presence cannot be read, reads no log.
  std::vector<NamedVd> targets;
  if (!lookUpNamedVds(currentRaidManager, vds, options, kKeyVd, true, &targets)) {
    for (const NamedVd& target : targets) {
      const int unread = target.unread != 0 ? target.unread : target.kindUnread;
      if (unread != 0) {
        fail(target.number, unread, report::failedWith(kVdInfoUnread, unread));
      } else if (target.vd == nullptr) {
        fail(target.number, -1, "Invalid VD number");
      } else {
        json::Object row;
        fillStatusRow(controllerIndex, target.number, -1, namedMissingRow("VD", targets), row);
        detailedStatus->insert(row);
      }
    }
    return finish(true, named.joined(), first);
  }
  for (const NamedVd& target : targets) {
    VirtualDisk* vd = target.vd;
    std::uint8_t record[kLogSize] = {};
    DcmdQdxDpParams request(kOpLog, referenceOf(vd), 0, 0, record, sizeof record);
    const int status = controller->getController()->execute(&request);
    // A refusal of the whole feature ends the listing, but does not take
    // the place of an earlier drive's failure: that stays named and the exit.
    if (status == kStatusNotSupported && first != 0) {
      fail(target.number, status, kNotEnabled);
      break;
    }
    if (status == kStatusNotSupported) {
      report(-1, kNotEnabled);
      return status;
    }
    if (status != 0) {
      // Only this drive's log is refused: its row names the refusal with
      // its status, and the other drives are shown.
      fail(target.number, status,
           status == kStatusNoDevice ? std::string("Invalid VD Number.")
                                     : report::withStatus("Get LD BBM Log Failed.", status));
      continue;
    }
    const Log log = logAt(record);
    addRow(vdcmd::targetIdOf(vd), vd, log.corrected, log.uncorrected);
  }
  return finish(first != 0, named.joined(), first);
}

int BbmtCp::clearLogs(Adapter* adapter, ArrayList<VirtualDisk*>* vds, KeyValueLookup& options) {
  // A switch that cannot be read is no "not enabled": the logs it decides
  // are not cleared, and the read is named.
  std::uint8_t enabled = 0;
  const int enabledRead = adapter->isLdBbmEnabled(&enabled);
  const bool all = firstIsAll(options, kKeyVd);
  const std::uint8_t controllerIndex = getControllerIndex();
  bool failed = false, cleared = false;
  int lastStatus = 0;
  // The first count or clear that failed, and the failures named.
  int firstFailure = 0;
  NamedFailures named;
  std::vector<json::Object> emptyLogs;

  std::vector<VirtualDisk*> targets;
  if (all) {
    for (std::uint16_t i = 0; i < vds->getCount(); ++i) targets.push_back(vds->get(i));
  } else {
    for (int i = 0; i < options.getKeyCount(kKeyVd); ++i) {
      std::uint64_t typed = 0;
      bool present = false;
      if (numberValue(options, kKeyVd, i, 255, &typed)) {
        const int read = namedVdPresent(currentRaidManager, static_cast<long long>(typed), 0, &present);
        if (read != 0) return report(read, report::failedWith(kVdInfoUnread, read));
      }
      if (!present) {
        json::Object row;
        fillVdOperationRow(static_cast<std::uint8_t>(typedValue(options, kKeyVd, i)), "", static_cast<std::uint32_t>(-1),
                           "Invalid VD number", row);
        detailedStatus->insert(row);
        failed = true;
        continue;
      }
      targets.push_back(findByTarget(vds, static_cast<unsigned>(typed)));
    }
    // A number that names no drive clears no log: every drive named is
    // looked up before any is cleared.
    if (failed) {
      for (VirtualDisk* vd : targets) {
        if (vd == nullptr) continue;
        json::Object row;
        fillVdOperationRow(vdcmd::targetIdOf(vd), "", static_cast<std::uint32_t>(-1), namedMissingRow("VD"), row);
        detailedStatus->insert(row);
      }
      return finish(true, "", lastStatus);
    }
  }
  for (VirtualDisk* vd : targets) {
    if (vd == nullptr) continue;
    if (enabledRead != 0) return report(enabledRead, report::failedWith(kCtrlInfoUnread, enabledRead));
    if (enabled == 0) return report(-1, kNotEnabled);
    const int target = vdcmd::targetIdOf(vd);
    json::Object row;
    std::uint8_t entries = 0;
    const int countStatus = vd->getBadBlockCount(&entries);
    if (countStatus != 0) {
      // The count that could not be read is named in the drive's row and
      // the description; the first such failure is the run's exit.
      const std::string why = report::failedWith("Failed to read the bad block count", countStatus);
      fillStatusRow(controllerIndex, target, countStatus, why, row);
      detailedStatus->insert(row);
      named.add(why);
      failed = true;
      if (firstFailure == 0) firstFailure = countStatus;
      continue;
    }
    if (entries == 0) {
      fillStatusRow(controllerIndex, target, -1, "There is no Bad Block to clear.", row);
      if (all) {
        emptyLogs.push_back(row);
      } else {
        detailedStatus->insert(row);
        failed = true;
      }
      continue;
    }
    lastStatus = vd->clearBadBlockTable();
    if (lastStatus != 0) {
      const std::string why = report::failedWith("Failed to Clear BBM log.", lastStatus);
      fillStatusRow(controllerIndex, target, lastStatus, why, row);
      detailedStatus->insert(row);
      named.add(why);
      failed = true;
      if (firstFailure == 0) firstFailure = lastStatus;
    } else {
      cleared = true;
    }
  }
  // A drive named on its own whose log is empty is a failure; with "all",
  // drives without entries are passed over once another drive's log was
  // cleared.
  if (!cleared) {
    for (const json::Object& row : emptyLogs) detailedStatus->insert(row);
    if (!emptyLogs.empty()) failed = true;
  }
  // A drive whose log was cleared does not hide another's failure.
  std::string description = named.joined();
  if (cleared) description = description.empty() ? "Successfully cleared BBM Log." : description;
  return finish(failed, description, firstFailure != 0 ? firstFailure : lastStatus);
}

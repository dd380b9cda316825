#include "commands/cache/MirrorCp.h"

#include <new>
#include <vector>

#include "model/element/Adapter.h"
#include "model/element/Array.h"
#include "commands/cache/CacheCommandSupport.h"
#include "cli/frontend/CmdObject.h"
#include "cli/framework/CpController.h"
#include "model/element/DiskGroup.h"
#include "model/manager/RaidManager.h"
#include "model/element/ReportValues.h"
#include "model/element/VirtualDisk.h"
#include "commands/vd/VdCommandSupport.h"
#include "cli/frontend/TokenCodes.h"

using report::number;
using report::text;
using namespace cachecmd;

namespace {

constexpr unsigned short kCpidDgMirror = TOKEN_CPID_DG_MIRROR;

}  // namespace

CommandProcessor* MirrorCp::create(unsigned short /*controllerType*/) { return new (std::nothrow) MirrorCp; }

[[gnu::hot]] ArrayList<unsigned short>* MirrorCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids != nullptr) ids->add(kCpidDgMirror);
  return ids;
}

void MirrorCp::fillStatusRow(int driveGroup, int status, const std::string& description, json::Object& row) {
  row.clear();
  row["DG"] = number(driveGroup);
  row["Status"] = text(status != 0 ? "Failed" : "Success");
  row["Description"] = text(description);
}

int MirrorCp::setResult(int status, const std::string& message) {
  // A description given says what failed; without one the status's own
  // text stands.
  std::string description = message;
  if (status != 0) {
    if (description.empty()) {
      const std::string errorText = getErrorText(status);
      description = errorText.empty() ? "Split Mirror Failed" : errorText;
    }
  } else if (description.empty()) {
    description = "Split mirror Succeeded";
  }
  setStatus(status, description);
  return status;
}

int MirrorCp::process(CpController* controller, ParsedObject* command) {
  auto* cmd = dynamic_cast<CmdObject*>(command);
  RaidManager* manager =
      controller != nullptr && cmd != nullptr ? RaidManager::getInstance(controller->getController()) : nullptr;
  if (manager == nullptr) return setResult(-1, "");
  currentRaidManager = manager;
  currentCpController = controller;
  KeyValueLookup options(cmd->getKeyValues());
  Adapter* adapter = nullptr;
  std::uint8_t supported = 0;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr || adapter->isBreakMirrorSupported(&supported) != 0 ||
      supported != 1)
    return setResult(-1, "Break Mirror feature is not supported");
  // Groups that cannot be read are no controller without groups: each
  // number named would be a group not found. Nothing is joined, and the
  // read's status ends the command.
  ArrayList<DiskGroup*> groups(4);
  if (int status = manager->getNumberedDiskGroups(&groups))
    return setResult(status, report::failedWith(kGroupsUnread, status));
  const int groupCount = groups.getCount();

  const bool join = cmd->getCommandId() == kVerbAdd;
  std::uint8_t mode = 0;
  if (join) {
    // The source is checked in its full range: 258 is no 2.
    std::uint64_t source = 0;
    if (!numberValue(options, kKeySource, 0, 2, &source)) return setResult(-1, "Invalid SRC Value Specified");
    if (source == 1 && !has(options, kKeyForce)) return setResult(-1, "This will change Data on Source VD. Use Force.\n");
    mode = static_cast<std::uint8_t>(source);
  }

  std::vector<int> targets;
  if (firstIsAll(options, kKeyDg)) {
    for (int i = 0; i < groupCount; ++i) targets.push_back(i);
  } else {
    for (int i = 0; i < options.getKeyCount(kKeyDg); ++i) {
      std::uint64_t index = 0;
      targets.push_back(numberValue(options, kKeyDg, i, 255, &index) ? static_cast<int>(index)
                                                                     : typedValue(options, kKeyDg, i));
    }
  }

  std::string statusText;
  bool failed = false;
  int firstFailure = 0;
  json::Object row;
  auto addRow = [&](int group, int status, const std::string& message) {
    statusText = message;
    fillStatusRow(group, status, message, row);
    detailedStatus->insert(row);
    if (status != 0 && !failed) firstFailure = status;
    if (status != 0) failed = true;
  };
  for (int index : targets) {
    if (index < 0 || index >= groupCount) {
      addRow(index, -1, "Drive group not Found");
      continue;
    }
    // A group that cannot be read is a failed row under its number; the
    // others named are still asked.
    ArrayList<Array*>* arrays = nullptr;
    DiskGroup* group = groups.get(static_cast<std::uint16_t>(index));
    const int read = group != nullptr ? group->getArrays(&arrays) : -1;
    if (read != 0 || arrays == nullptr) {
      if (read != 0) addRow(index, read, report::failedWith("Failed to read the drive group", read));
      else addRow(index, -1, "Failed to read the drive group");
      continue;
    }
    if (!join) {
      addRow(index, -1, "Inavlid Operation. Break mirror is an offline operation.");
      continue;
    }
    ArrayList<VirtualDisk*>* vds = nullptr;
    VirtualDisk* vd = nullptr;
    // The group's drives that cannot be read are no group without a
    // mirror: nothing is joined on them.
    if (arrays->getCount() > 0 && arrays->get(0) != nullptr) {
      if (const int listed = arrays->get(0)->getVirtualDisks(&vds)) {
        addRow(index, listed, report::failedWith(kVdInfoUnread, listed));
        continue;
      }
    }
    if (vds != nullptr && vds->getCount() > 0) vd = vds->get(0);
    std::uint8_t mirrored = 0;
    int status = vd != nullptr ? vd->isJoinMirrorAllowed(&mirrored) : 0;
    if (status != 0) {
      // A permission word that cannot be read joins nothing.
      addRow(index, status, report::failedWith(vdcmd::kVdAllowedOpsUnread, status));
      continue;
    }
    if (vd == nullptr || mirrored != 1) {
      addRow(index, -1, "DG does not have mirror or join mirror is not supported");
      continue;
    }
    status = vd->joinMirror(mode);
    if (status != 0) {
      addRow(index, status, report::failedWith("Failed to Join the mirror", status));
    } else {
      addRow(index, 0, "Join mirror Succeeded");
    }
  }
  report(failed ? 1 : 0, statusText);
  if (failed) {
    // The run's first failure is its exit status.
    setResult(-1, "Some of the mentioned drive groups doesn't support specified property");
    return firstFailure;
  }
  return setResult(0, "");
}

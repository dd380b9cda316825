#include "commands/cache/SetDgCp.h"

#include <new>
#include <vector>

#include "model/element/Adapter.h"
#include "model/element/Array.h"
#include "commands/cache/CacheCommandSupport.h"
#include "cli/frontend/CmdObject.h"
#include "cli/framework/CpController.h"
#include "model/element/DiskGroup.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "model/element/ReportValues.h"
#include "model/element/Spare.h"
#include "model/element/VirtualDisk.h"
#include "cli/frontend/TokenCodes.h"

using report::number;
using report::text;
using namespace cachecmd;

namespace {

constexpr unsigned short kCpidSetDgProperty = TOKEN_CPID_SET_DG_PROPERTY;

// The first virtual drive of the group's first array and that array, in
// *vd and *firstArray (*vd null when the group has none); the status of a
// read that fails.
[[nodiscard]] int firstVdOf(DiskGroup* group, Array** firstArray, VirtualDisk** vd) {
  *vd = nullptr;
  if (group == nullptr) return -1;
  ArrayList<Array*>* arrays = nullptr;
  if (int status = group->getArrays(&arrays)) return status;
  if (arrays == nullptr || arrays->getCount() == 0 || arrays->get(0) == nullptr) return 0;
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (int status = arrays->get(0)->getVirtualDisks(&vds)) return status;
  if (vds == nullptr || vds->getCount() == 0) return 0;
  *firstArray = arrays->get(0);
  *vd = vds->get(0);
  return 0;
}

// Whether the array has a dedicated spare kept for its enclosure only, in
// *out; the status of a read that fails (the transport mode depends on it).
[[nodiscard]] int hasExclusiveSpare(Array* array, bool* out) {
  *out = false;
  ArrayList<Spare*>* spares = nullptr;
  if (int status = array->getDedicatedSpares(&spares)) return status;
  for (std::uint16_t i = 0; spares != nullptr && i < spares->getCount(); ++i) {
    Spare* spare = spares->get(i);
    if (spare == nullptr) continue;
    PhysicalDevice* drive = nullptr;
    if (int status = spare->getPhysicalDevice(&drive)) return status;
    if (drive == nullptr) continue;
    std::uint8_t affinity = 0;
    if (int status = spare->hasEnclosureAffinity(&affinity)) return status;
    if (affinity != 0) {
      *out = true;
      return 0;
    }
  }
  return 0;
}

// The row's text of a refused request: the controller's reason for the
// status, else what failed, with the status.
std::string failureText(int status, const char* fallback) {
  const std::string errorText = RVCliRootCp::getErrorText(status);
  return report::failedWith(errorText.empty() ? fallback : errorText, status);
}

}  // namespace

CommandProcessor* SetDgCp::create(unsigned short /*controllerType*/) { return new (std::nothrow) SetDgCp; }

[[gnu::hot]] ArrayList<unsigned short>* SetDgCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids != nullptr) ids->add(kCpidSetDgProperty);
  return ids;
}

void SetDgCp::fillPropertyRow(int driveGroup, const std::string& property, const std::string& value, int status,
                              const std::string& description, json::Object& row) {
  row.clear();
  row["DG"] = number(driveGroup);
  row["Property"] = text(property.empty() ? "-" : property);
  row["Value"] = text(value.empty() ? "-" : value);
  row["Status"] = text(status != 0 ? "Failed" : "Success");
  row["Description"] = text(description);
}

int SetDgCp::setResult(int status, const std::string& message) {
  // A description given says what failed; without one the status's own
  // text stands.
  std::string description = message;
  if (status != 0) {
    if (description.empty()) description = failureText(status, "Set Security Failed");
  } else if (description.empty()) {
    description = "Set Security Succeeded";
  }
  setStatus(status, description);
  return status;
}

int SetDgCp::transportMode(int exclusive, int shared, bool exclusiveSparesPresent) {
  const bool neither = exclusive == 0 && shared == 0;
  const bool exclusiveOn = neither || exclusive == kValueOn;
  const bool sharedOn = neither || shared == kValueOn;
  if (sharedOn) return exclusiveSparesPresent ? -1 : 0;
  return exclusiveOn ? 2 : 1;
}

int SetDgCp::process(CpController* controller, ParsedObject* command) {
  auto* cmd = dynamic_cast<CmdObject*>(command);
  RaidManager* manager =
      controller != nullptr && cmd != nullptr ? RaidManager::getInstance(controller->getController()) : nullptr;
  if (manager == nullptr) return setResult(255, "");
  currentRaidManager = manager;
  KeyValueLookup options(cmd->getKeyValues());
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr)
    return setResult(-1, "Failed to communicate with the Controller.");
  // Groups that cannot be read are no controller without groups: nothing
  // is set, and the read's status ends the command.
  ArrayList<DiskGroup*> groups(4);
  if (int status = manager->getNumberedDiskGroups(&groups))
    return setResult(status, report::failedWith(kGroupsUnread, status));
  const int groupCount = groups.getCount();

  // The targets: every group for "all", else the numbers as typed; a
  // number that is no group index (past 255 too) names no group.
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
  const int security = has(options, kKeySecurity) ? typedValue(options, kKeySecurity, 0) : 0;
  const int hidden = has(options, kKeyHidden) ? typedValue(options, kKeyHidden, 0) : 0;
  const int transport = has(options, kKeyTransport) ? typedValue(options, kKeyTransport, 0) : 0;
  const int exclusiveOption = has(options, kKeyExclusiveSpares) ? typedValue(options, kKeyExclusiveSpares, 0) : 0;
  const int sharedOption = has(options, kKeySharedSpares) ? typedValue(options, kKeySharedSpares, 0) : 0;

  std::string statusText;
  // The description of the first failed row: the report's description when
  // a row failed.
  std::string firstFailureText;
  bool failed = false, securityFailed = false;
  // The first status the controller answered for a failed row: the run's
  // exit status.
  int firstStatus = 0;
  json::Object row;
  auto addRow = [&](int group, const std::string& property, const std::string& value, int status,
                    const std::string& description) {
    fillPropertyRow(group, property, value, status, description, row);
    detailedStatus->insert(row);
    if (status != 0 && !failed) firstFailureText = description;
    if (status != 0) failed = true;
    if (status != 0 && status != -1 && firstStatus == 0) firstStatus = status;
  };

  for (int index : targets) {
    if (index < 0 || index >= groupCount) {
      addRow(index, "Property", "-", -1, "Drive group not exist");
      statusText = "Drive group not exist";
      continue;
    }
    Array* firstArray = nullptr;
    VirtualDisk* vd = nullptr;
    if (int status = firstVdOf(groups.get(static_cast<std::uint16_t>(index)), &firstArray, &vd)) {
      addRow(index, "Property", "-", status, report::failedWith("Failed to read the drive group", status));
      statusText.clear();
      continue;
    }
    if (vd == nullptr) continue;

    if (security == kValueOn) {
      const int status = vd->makeSecure();
      if (status != 0) {
        addRow(index, "Security", "On", status, failureText(status, "Failed to enable security"));
        securityFailed = true;
        statusText.clear();
      } else {
        statusText = "Success";
        addRow(index, "Security", "On", 0, "Success");
      }
    } else if (security == kValueOff) {
      addRow(index, "Security", "Off", -1, "disabling security is not supported");
      statusText.clear();
    } else if (security != 0) {
      // A value other than on and off changes nothing.
    } else if (hidden == kValueOn || hidden == kValueOff) {
      const bool hide = hidden == kValueOn;
      std::uint8_t hideable = 0;
      if (const int read = adapter->isVdHideSupported(&hideable)) {
        addRow(index, "Hidden", hide ? "On" : "Off", read, report::failedWith(kCtrlInfoUnread, read));
      } else if (hideable == 0) {
        addRow(index, "Hidden", hide ? "on" : "off", -1,
               hide ? "Hide Drive group not Supported" : "UnHide Drive group not Supported");
      } else {
        const int status = hide ? vd->hideDriveGroup() : vd->unhideDriveGroup();
        if (status != 0) {
          addRow(index, "Hidden", hide ? "On" : "Off", status,
                 failureText(status, hide ? "Failed to hide" : "Failed to unhide"));
        } else {
          addRow(index, "Hidden", hide ? "On" : "Off", 0, hide ? "hide success" : "unhide success");
          showDetailAlways = 1;
        }
      }
      statusText.clear();
    } else if (hidden != 0) {
    } else if (transport == kValueOn || transport == kValueOff) {
      std::uint8_t transportable = 0;
      if (const int read = adapter->isDriveGroupTransportSupported(&transportable)) {
        addRow(index, "Transport", transport == kValueOn ? "ON" : "OFF", read, report::failedWith(kCtrlInfoUnread, read));
      } else if (transportable == 0) {
        addRow(index, "Transport", "-", -1, "Transport of Disk group is not Supported");
      } else if (transport == kValueOn) {
        // Exclusive spares count for the group they belong to only.
        bool exclusiveSpares = false;
        const int spareRead = hasExclusiveSpare(firstArray, &exclusiveSpares);
        const int mode = transportMode(exclusiveOption, sharedOption, exclusiveSpares);
        if (spareRead != 0) {
          addRow(index, "Transport", "ON", spareRead, report::failedWith("Failed to read the hot spares", spareRead));
        } else if (mode < 0) {
          addRow(index, "Transport", "ON", -1, "Invalid option given, Exclusive hotspares present.");
        } else {
          const int status = vd->setTransportReady(static_cast<std::uint8_t>(mode));
          if (status != 0) {
            addRow(index, "Transport", "ON", status, failureText(status, "Failed to transport Drive Group"));
          } else {
            addRow(index, "Transport", "ON", 0, "Transport Drive Group success");
            showDetailAlways = 1;
          }
        }
      } else {
        const int status = vd->clearTransportReady();
        if (status != 0) {
          addRow(index, "Transport", "OFF", status, failureText(status, "Failed to clear Transport "));
        } else {
          addRow(index, "Transport", "OFF", 0, "Transport Clear success");
          showDetailAlways = 1;
        }
      }
      statusText.clear();
    }
  }
  const int reported = failed ? 1 : 0;
  report(reported, failed ? firstFailureText : statusText);
  if (firstStatus != 0) return firstStatus;
  if (securityFailed) return setResult(-1, "Some of the mentioned drive groups doesn't support specified property");
  setResult(0, "");
  return reported;
}

#include "commands/vd/CpShowDgrp.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "model/element/Adapter.h"
#include "model/element/Array.h"
#include "cli/framework/CpController.h"
#include "cli/services/FirstFailure.h"
#include "commands/vd/CpShowFreeSpc.h"
#include "data/drive/DrivePlace.h"
#include "data/drive/PdDataQdx.h"
#include "model/element/DiskGroup.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "model/element/Spare.h"
#include "commands/vd/VdCommandSupport.h"
#include "model/element/VirtualDisk.h"

using report::memberElement;
using report::number;
using report::text;
using namespace vdcmd;

namespace {

constexpr unsigned short kCpidShowDg = 3;
// The drive groups come from the configuration record.

// The first virtual drive of a group's first array; null when it has none.
VirtualDisk* firstVdOf(DiskGroup* group) {
  ArrayList<Array*>* arrays = nullptr;
  if (group == nullptr || group->getArrays(&arrays) != 0 || arrays == nullptr || arrays->getCount() == 0 ||
      arrays->get(0) == nullptr)
    return nullptr;
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (arrays->get(0)->getVirtualDisks(&vds) != 0 || vds == nullptr || vds->getCount() == 0) return nullptr;
  return vds->get(0);
}

// A failed read's status as a report status: the whole status, which the
// texts name (its low byte could be 0, or another firmware status); 255 for
// one that is none the controller gave (negative); 0 stays 0.
int reportStatus(int status) { return status < 0 ? 255 : status; }

// 0 when the group's arrays can be read; otherwise the read's status as a
// report status. The list read goes to *out when asked for.
[[nodiscard]] int arraysStatus(DiskGroup* group, ArrayList<Array*>** out = nullptr) {
  ArrayList<Array*>* arrays = nullptr;
  const int status = group != nullptr ? group->getArrays(&arrays) : -1;
  if (status == 0 && arrays != nullptr) {
    if (out != nullptr) *out = arrays;
    return 0;
  }
  return reportStatus(status != 0 ? status : -1);
}

// The line naming a drive whose record cannot be read.
std::string unreadDriveText(const PhysicalDevice* drive) { return driveInfoUnreadText(listedPlaceOf(drive)); }

// The drive-table row of a drive whose row could not be read whole: what
// was read of it, or else the address and device id the drive list gave
// it, the rest unread.
json::Object unreadRowOf(const json::Object& read, const PhysicalDevice* drive) {
  return unreadDriveTableRow(read.find("EID:Slt") != read.end() ? read : listedAddressCells(drive));
}

// The legend of the virtual-drive list: its write-back word is the OEM's.
// When the OEM id cannot be read the legend says so in that place, and
// *failed gets the read's status.
std::string vdListLegend(RaidManager* manager, VirtualDisk* vd, int* failed) {
  Adapter* adapter = nullptr;
  std::uint32_t oem = 0;
  int status = manager->getAdapter(&adapter);
  if (status == 0 && adapter == nullptr) status = -1;
  if (status == 0) status = adapter->getOem(&oem);
  *failed = status;
  return status == 0 ? vd->getVdTableLegend(oem) : vd->getVdTableLegendOemUnread();
}

}  // namespace

CommandProcessor* CpShowDgrp::create(unsigned short /*controllerType*/) { return new (std::nothrow) CpShowDgrp; }

[[gnu::hot]] ArrayList<unsigned short>* CpShowDgrp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids != nullptr) ids->add(kCpidShowDg);
  return ids;
}

int CpShowDgrp::setCommandStatus(int status, const std::string& message) {
  // A description given says what failed; without one the status's own
  // text stands.
  std::string description = message;
  if (status != 0) {
    if (description.empty()) {
      const std::string errorText = getErrorText(status);
      description = errorText.empty() ? "Show Diskgroup Failed" : errorText;
    }
  } else if (description.empty()) {
    description = "Show Diskgroup Succeeded";
  }
  setStatus(status, description);
  return status;
}

int CpShowDgrp::process(CpController* controller, ParsedObject* command) {
  auto* cmd = dynamic_cast<CmdObject*>(command);
  RaidManager* manager =
      controller != nullptr && cmd != nullptr ? RaidManager::getInstance(controller->getController()) : nullptr;
  if (manager == nullptr) return setCommandStatus(255, "");
  KeyValueLookup options(cmd->getKeyValues());
  currentRaidManager = manager;
  const bool allGroups = intValue(options, kKeyObjDg, 0, -1) == kAll;
  const bool tervalune = has(options, kKeyTervalune);
  const bool all = has(options, kKeyAll);
  if ((tervalune && !allGroups) || (tervalune && all)) return setCommandStatus(255, "");

  ArrayList<DiskGroup*> numbered(4);
  // A controller without drive groups has no list whose numbers a typed
  // group could miss; one whose groups cannot be read is not shown as one
  // without any.
  const int read = manager->getNumberedDiskGroups(&numbered);
  if (read != 0) {
    setStatus(read, report::failedWith(kGroupsUnread, read));
    return read;
  }
  const bool haveGroups = numbered.getCount() > 0;
  if (tervalune) return showTervaluneDgs(controller);
  if (has(options, kKeyMirror)) return showMirrors(controller, options);

  json::Object document;
  json::Array topology;
  // The show fails with its first failed read; what was read is shown all
  // the same. A read that no group's row names is named in the description.
  int unreadable = 0;
  // The status of the first failed read as it came, named with its text
  // (a failure of the tool's own, negative, names no status).
  int unreadStatus = 0;
  std::string unreadText;
  // Whether the first failure is named by the description alone (a row of
  // the caller's names the others).
  bool firstRowless = false;
  // Later failures of a section are named by a row of their own, as the
  // description names only the first.
  std::vector<std::string> named;
  auto failedRead = [&](int status, const std::string& what) {
    if (status == 0) return;
    if (unreadable == 0) {
      unreadable = reportStatus(status);
      unreadStatus = status;
      unreadText = what;
      named.push_back(what);
      firstRowless = true;
      return;
    }
    if (std::find(named.begin(), named.end(), what) != named.end()) return;
    named.push_back(what);
    json::Object row;
    row["DG"] = text("-");
    row["Status"] = text("Failed");
    row["ErrCd"] = number(reportStatus(status));
    row["ErrMsg"] = text(what);
    detailedStatus->insert(row);
  };
  // A failure a row of the caller's already names: the first one is the
  // description's, and a later read of the same is named by no other row.
  auto namedRead = [&](int status, const std::string& what) {
    if (unreadable == 0) {
      unreadable = reportStatus(status);
      unreadStatus = status;
      unreadText = what;
      firstRowless = false;
    }
    if (std::find(named.begin(), named.end(), what) == named.end()) named.push_back(what);
  };
  // A drive known by its device id alone stands nowhere because the drive
  // list could not be read: that read, made before any other the view
  // rests on, is named once with its status, before the first line naming
  // such a drive (under the group of a member that needs it), and is the
  // view's first failure. One met before it that the description alone
  // named keeps a row of its own.
  bool listNamed = false;
  auto nameListOf = [&](PhysicalDevice* drive, json::UnknownElement group) {
    if (listNamed || !namedByDeviceIdAlone(drive)) return;
    const int listStatus = manager->getDriveListReadStatus();
    if (listStatus == 0) return;
    listNamed = true;
    if (unreadable != 0 && firstRowless) {
      json::Object earlier;
      earlier["DG"] = text("-");
      earlier["Status"] = text("Failed");
      earlier["ErrCd"] = number(unreadable);
      earlier["ErrMsg"] = text(unreadText);
      detailedStatus->insert(earlier);
    }
    unreadable = 0;
    json::Object row;
    row["DG"] = group;
    row["Status"] = text("Failed");
    row["ErrCd"] = number(reportStatus(listStatus));
    row["ErrMsg"] = text(kDriveListUnread);
    detailedStatus->insert(row);
    namedRead(listStatus, kDriveListUnread);
  };
  // A group whose arrays cannot be read keeps its number, so that the
  // groups after it are not shown under another's: it gets a failed row.
  // So does a group whose table could be read only in part (its unread
  // values marked): a row for each of its drives that could not be read,
  // and one for the group's own values.
  for (std::uint16_t j = 0; j < numbered.getCount(); ++j) {
    if (!allGroups && !isDriveGroupSelected(j, &options)) continue;
    std::vector<TopologyUnread> unread;
    int failure = arraysStatus(numbered.get(j));
    if (failure == 0)
      failure = reportStatus(numbered.get(j)->showTopology(topology, static_cast<std::uint8_t>(j), 0, 0, &unread));
    if (failure == 0) continue;
    if (unread.empty()) unread.push_back(TopologyUnread{failure, nullptr, ""});
    std::vector<std::string> groupNamed;
    for (const TopologyUnread& each : unread) {
      const std::string what = topologyUnreadText(each);
      if (std::find(groupNamed.begin(), groupNamed.end(), what) != groupNamed.end()) continue;
      groupNamed.push_back(what);
      nameListOf(each.drive, number(j));
      json::Object row;
      row["DG"] = number(j);
      row["Status"] = text("Failed");
      row["ErrCd"] = number(reportStatus(each.status));
      row["ErrMsg"] = text(what);
      detailedStatus->insert(row);
      namedRead(each.status, what);
    }
  }
  bool notFound = false;
  if (!allGroups && haveGroups) {
    for (int i = 0; i < options.getKeyCount(kKeyObjDg); ++i) {
      const int value = intValue(options, kKeyObjDg, i);
      if (value >= 0 && value < numbered.getCount()) continue;
      json::Object row;
      row["DG"] = number(value);
      row["Status"] = text("Not found");
      detailedStatus->insert(row);
      notFound = true;
    }
  }
  ArrayList<Spare*>* spares = nullptr;
  const int sparesRead = manager->getSpares(&spares);
  failedRead(sparesRead, "Failed to read the hot spares");
  if (sparesRead == 0 && spares != nullptr) {
    for (std::uint16_t i = 0; i < spares->getCount(); ++i) {
      if (spares->get(i) == nullptr) continue;
      PhysicalDevice* drive = nullptr;
      json::Object driveRow;
      int read = spares->get(i)->getPhysicalDevice(&drive);
      if (read == 0) read = drive != nullptr ? drive->showDriveTableRow(driveRow) : -1;
      // A spare whose drive cannot be read keeps its row, which says so,
      // with the address the drive list gave it; the line names the drive
      // when the spare gave it.
      if (read != 0) nameListOf(drive, text("-"));
      failedRead(read, drive != nullptr ? unreadDriveText(drive) : "Failed to read the hot spares");
      const json::Object listed = read != 0 && drive != nullptr ? listedAddressCells(drive) : json::Object();
      const auto cell = [&](const char* name) {
        if (read == 0) return memberElement(driveRow, name);
        return listed.find(name) != listed.end() ? memberElement(listed, name) : json::UnknownElement(text("-"));
      };
      json::Object row;
      row["DG"] = text("-");
      row["Arr"] = text("-");
      row["Row"] = text("-");
      row["EID:Slot"] = cell("EID:Slt");
      row["DID"] = cell("DID");
      row["Type"] = text("DRIVE");
      row["State"] = read == 0 ? memberElement(driveRow, "State") : json::UnknownElement(text(report::kUnread));
      row["BT"] = text("-");
      row["Size"] = cell("Size");
      row["PDC"] = text("-");
      row["PI"] = text("-");
      row["SED"] = text("-");
      row["FSpace"] = text("-");
      topology.insert(row);
    }
  }
  if (!topology.isEmpty()) {
    document["TOPOLOGY"] = topology;
    document[json::kLegacyMessage] = text(DiskGroup::getTopologyLegend());
  } else {
    document[json::kLegacyMessage] = text("No diskgroups found");
  }
  if (all) {
    ArrayList<VirtualDisk*>* vds = nullptr;
    json::Array vdRows;
    const int vdsRead = manager->getVirtualDisks(&vds);
    failedRead(vdsRead, "Failed to read the virtual drives");
    if (vdsRead == 0 && vds != nullptr) {
      for (std::uint16_t i = 0; i < vds->getCount(); ++i) {
        if (!isVdInSelectedDriveGroups(vds->get(i), &options)) continue;
        json::Object row;
        const int rowRead = vds->get(i)->printVdTable(row);
        failedRead(rowRead, "Failed to read the virtual drives");
        if (rowRead == 0 || VirtualDisk::isWholeTableRow(row)) vdRows.insert(row);
      }
    }
    if (!vdRows.isEmpty()) {
      document["VD LIST"] = vdRows;
      int oemRead = 0;
      document[json::kLegacyMessage] = text(vdListLegend(manager, vds->get(0), &oemRead));
      failedRead(oemRead, kOemUnread);
      document["Total VD Count"] = number(vdRows.size());
    }
    ArrayList<PhysicalDevice*>* drives = nullptr;
    json::Array groupRows, otherRows;
    PhysicalDevice* firstDrive = nullptr;
    const int drivesRead = manager->getAllPds(&drives);
    failedRead(drivesRead, kDriveListUnread);
    if (drivesRead == 0 && drives != nullptr) {
      if (drives->getCount() > 0) firstDrive = drives->get(0);
      for (std::uint16_t i = 0; i < drives->getCount(); ++i) {
        PhysicalDevice* drive = drives->get(i);
        json::Object row;
        std::uint8_t type = 255;
        int rowRead = drive->showDriveTableRow(row);
        if (rowRead == 0) rowRead = drive->getScsiDeviceType(&type);
        if (rowRead != 0) nameListOf(drive, text("-"));
        failedRead(rowRead, unreadDriveText(drive));
        if (rowRead == 0 && type != 0) continue;
        // A drive whose row cannot be read keeps its place in its list,
        // marked unread: the group it is in is told without its record.
        if (rowRead != 0) row = unreadRowOf(row, drive);
        bool inGroups = false;
        const int placed = isDriveInSelectedDriveGroups(drive, &options, &inGroups);
        failedRead(placed, kGroupsUnread);
        if (placed != 0) continue;
        if (inGroups) groupRows.insert(row);
        else otherRows.insert(row);
      }
    } else if (drivesRead != 0) {
      // Without the controller's drive list the unconfigured drives are not
      // known, but the groups' drives are: the configuration names them, as
      // the topology shows.
      for (std::uint16_t j = 0; j < numbered.getCount(); ++j) {
        if (!allGroups && !isDriveGroupSelected(j, &options)) continue;
        ArrayList<Array*>* arrays = nullptr;
        if (arraysStatus(numbered.get(j), &arrays) != 0) continue;  // the group's own row names it
        for (std::uint16_t a = 0; a < arrays->getCount(); ++a) {
          ArrayList<PhysicalDevice*>* members = nullptr;
          if (arrays->get(a) == nullptr) continue;
          const int listed = arrays->get(a)->getPhysicalDevices(&members);
          failedRead(listed, kGroupsUnread);
          if (listed != 0 || members == nullptr) continue;
          for (std::uint16_t d = 0; d < members->getCount(); ++d) {
            PhysicalDevice* drive = members->get(d);
            if (drive == nullptr) continue;
            // A missing member has no drive to list.
            std::uint8_t unavailable = 0;
            int rowRead = drive->isInfoUnavailable(&unavailable);
            if (rowRead == 0 && unavailable == 1) continue;
            json::Object row;
            if (rowRead == 0) rowRead = drive->showDriveTableRow(row);
            if (rowRead != 0) nameListOf(drive, number(j));
            failedRead(rowRead, unreadDriveText(drive));
            if (rowRead != 0) row = unreadRowOf(row, drive);
            if (firstDrive == nullptr) firstDrive = drive;
            groupRows.insert(row);
          }
        }
      }
    }
    if (!groupRows.isEmpty()) {
      document["DG Drive LIST"] = groupRows;
      document[json::kLegacyMessage] = text(firstDrive->getDriveTableLegend());
      document["Total Drive Count"] = number(groupRows.size());
    }
    if (!otherRows.isEmpty() && allGroups) {
      document["UN-CONFIGURED DRIVE LIST"] = otherRows;
      document[json::kLegacyMessage] = text(firstDrive->getDriveTableLegend());
      document["Unconfigured Drive Count"] = number(otherRows.size());
    }
    CommandProcessor* created = CpShowFreeSpc::create(687);
    auto* freeSpace = dynamic_cast<CpShowFreeSpc*>(created);
    if (freeSpace != nullptr) {
      json::Array freeRows;
      int freeUnread = 0;
      const int total = freeSpace->addSelectedFreeSpaceRows(manager, freeRows, options, &freeUnread);
      failedRead(freeUnread, "Failed to read the free space");
      if (!freeRows.isEmpty()) {
        document["FREE SPACE DETAILS"] = freeRows;
        document[json::kLegacyMessage] = text(CpShowFreeSpc::getFreeSpaceLegend());
        document["Total Free Slots"] = number(total);
      }
    }
    delete created;
  }
  (*responseObject)["Response Data"] = document;
  // Every failed read comes with its text: the first one is the
  // description.
  if (unreadable != 0) {
    setStatus(unreadable, report::failedWith(unreadText, unreadStatus));
    return unreadable;
  }
  if (notFound) return setCommandStatus(-1, "Some of the mentioned drive groups doesn't exist");
  return setCommandStatus(0, "");
}

int CpShowDgrp::showTervaluneDgs(CpController* controller) {
  RaidManager* manager = RaidManager::getInstance(controller->getController());
  if (manager == nullptr) return setCommandStatus(255, "");
  ArrayList<DiskGroup*> groups(4);
  json::Array cacheRows;
  int count = 0;
  // Groups that cannot be read are not shown as a controller without
  // cache groups.
  if (int status = manager->getNumberedDiskGroups(&groups)) {
    setStatus(status, report::failedWith(kGroupsUnread, status));
    return status;
  }
  // A cache group whose table can be read only in part is shown with its
  // unread values marked, and fails the view.
  int unread = 0;
  // A group whose first drive's kind cannot be read may be a cache group:
  // the drive is named by a row, and the count of cache drives is not known.
  bool cacheListWhole = true;
  for (std::uint16_t i = 0; i < groups.getCount(); ++i) {
    if (int status = arraysStatus(groups.get(i)))
      return setCommandStatus(status, report::failedWith("Failed to read the drive group", status));
    VirtualDisk* vd = firstVdOf(groups.get(i));
    if (vd == nullptr) continue;
    std::uint8_t cacheVd = 0;
    if (const int status = reportStatus(vd->isSsdCacheVd(&cacheVd))) {
      json::Object failed;
      failed["VD"] = number(targetIdOf(vd));
      failed["Status"] = text("Failed");
      failed["ErrCd"] = number(status);
      failed["ErrMsg"] = text("Failed to read the virtual drive");
      detailedStatus->insert(failed);
      if (unread == 0) unread = status;
      cacheListWhole = false;
      continue;
    }
    if (cacheVd == 0) continue;
    const int shown = reportStatus(groups.get(i)->showTopology(cacheRows, static_cast<std::uint8_t>(i), 1, 0));
    if (unread == 0) unread = shown;
    ++count;
  }
  json::Array cachedRows;
  ArrayList<VirtualDisk*>* vds = nullptr;
  // What cannot be read of the cached drives is named by a row of its own;
  // the cache groups read are still shown.
  // The total counts the rows listed; with a cached drive's row withheld,
  // or a drive not known to be cached or not, the list is not whole and the
  // total is not known.
  bool cachedListWhole = true;
  auto unreadRow = [&](json::UnknownElement vd, int status, const char* what) {
    json::Object failed;
    failed["VD"] = vd;
    failed["Status"] = text("Failed");
    failed["ErrCd"] = number(status);
    failed["ErrMsg"] = text(what);
    detailedStatus->insert(failed);
    if (unread == 0) unread = status;
    cachedListWhole = false;
  };
  if (const int read = reportStatus(manager->getVirtualDisks(&vds))) {
    unreadRow(text("-"), read, "Failed to read the virtual drives");
  } else if (vds != nullptr) {
    for (std::uint16_t i = 0; i < vds->getCount(); ++i) {
      std::uint8_t associated = 0;
      if (const int status = reportStatus(manager->isVdSscAssociated(targetIdOf(vds->get(i)), &associated))) {
        unreadRow(number(targetIdOf(vds->get(i))), status, "Failed to read the Tervalune associations");
        continue;
      }
      if (associated == 0) continue;
      json::Object row;
      // A cached drive whose row cannot be read is named with the read's
      // status; the others are still listed, and so is a whole row with its
      // unread values marked.
      if (const int status = reportStatus(vds->get(i)->printVdTable(row))) {
        if (VirtualDisk::isWholeTableRow(row)) cachedRows.insert(row);
        else cachedListWhole = false;
        json::Object failed;
        failed["VD"] = number(targetIdOf(vds->get(i)));
        failed["Status"] = text("Failed");
        failed["ErrCd"] = number(status);
        failed["ErrMsg"] = text("Failed to read the virtual drive");
        detailedStatus->insert(failed);
        if (unread == 0) unread = status;
        continue;
      }
      cachedRows.insert(row);
    }
  }
  json::Object document;
  if (!cacheRows.isEmpty() || !cacheListWhole) {
    document["Tervalune Virtual Drives"] = cacheRows;
    if (cacheListWhole) document["Total Tervalune Virtual  Drives"] = number(count);
    else document["Total Tervalune Virtual  Drives"] = text(report::kUnread);
    document["Cached Virtual Drives"] = cachedRows;
    if (cachedListWhole) document["Total Cached Drives"] = number(cachedRows.size());
    else document["Total Cached Drives"] = text(report::kUnread);
  } else {
    document[json::kLegacyMessage] = text("Couldn't find any tervalune configuration");
  }
  (*responseObject)["Response Data"] = document;
  // The rows name each read that failed.
  if (unread != 0)
    return setCommandStatus(unread, report::failedWith("Failed to read the Tervalune configuration", unread));
  return setCommandStatus(0, "");
}

int CpShowDgrp::showMirrors(CpController* controller, KeyValueLookup& options) {
  RaidManager* manager = RaidManager::getInstance(controller->getController());
  if (manager == nullptr) return setCommandStatus(255, "");
  Adapter* adapter = nullptr;
  std::uint8_t supported = 0;
  if (manager->getAdapter(&adapter) == 0 && adapter != nullptr) {
    if (int status = adapter->isBreakMirrorSupported(&supported))
      return setCommandStatus(status, report::failedWith(kCtrlInfoUnread, status));
  }
  if (supported != 1) return setCommandStatus(-1, "Mirroring feature is not supported");
  // Groups that cannot be read are no controller without groups: each
  // number typed would be one not found.
  ArrayList<DiskGroup*> groups(4);
  if (int status = manager->getNumberedDiskGroups(&groups)) {
    setStatus(status, report::failedWith(kGroupsUnread, status));
    return status;
  }
  const std::uint16_t groupCount = groups.getCount();
  bool missing = false;
  const bool allGroups = intValue(options, kKeyObjDg, 0, -1) == kAll;
  if (!allGroups) {
    for (int i = 0; i < options.getKeyCount(kKeyObjDg); ++i) {
      const int value = intValue(options, kKeyObjDg, i);
      if (value >= 0 && value < groupCount) continue;
      json::Object row;
      row["DG"] = number(value);
      row["Status"] = text("Not found");
      detailedStatus->insert(row);
      missing = true;
    }
  }
  json::Array mirrorRows;
  // The status of the first drive read that failed, of the first VD whose
  // type could not be read, and of the first group whose permission word
  // could not be read (named in its own row; the other groups are still
  // shown). Each kind is named once, in the order met, and the first met
  // is the result.
  int driveUnread = 0;
  int vdUnread = 0;
  int groupUnread = 0;
  FirstFailure first;
  std::string named;
  const auto name = [&first, &named](int* kept, int status, const char* what) {
    if (*kept != 0) return;
    *kept = status;
    first.note(status);
    named += (named.empty() ? "" : "; ") + report::failedWith(what, status);
  };
  for (std::uint16_t j = 0; j < groupCount; ++j) {
    DiskGroup* group = groups.get(j);
    if (!allGroups && !isDriveGroupSelected(j, &options)) continue;
    std::uint8_t foreign = 0;
    // A member whose record cannot be read may be the foreign one: the
    // group's state is then not known.
    int foreignUnread = 0;
    if (int status = group->hasForeignDrive(&foreign, &foreignUnread))
      return setCommandStatus(status, report::failedWith(kDriveInfoUnread, status));
    ArrayList<Array*>* arrays = nullptr;
    if (int status = arraysStatus(group, &arrays))
      return setCommandStatus(status, report::failedWith("Failed to read the drive group", status));
    VirtualDisk* vd = firstVdOf(group);
    std::uint8_t mirrored = 0;
    // A group whose permission word cannot be read is not shown as one
    // without a mirror.
    const int asked = vd != nullptr ? vd->isJoinMirrorAllowed(&mirrored) : 0;
    if (asked != 0) {
      json::Object row;
      row["DG"] = number(j);
      row["Status"] = text(report::failedWith(kVdAllowedOpsUnread, asked));
      detailedStatus->insert(row);
      name(&groupUnread, asked, kVdAllowedOpsUnread);
      continue;
    }
    if (vd == nullptr || mirrored != 1) {
      missing = true;
      continue;
    }
    json::Object row;
    row["DG"] = number(j);
    row["EID:Slot"] = text("-");
    row["DID"] = text("-");
    row["Type"] = text("-");  // its place; the VD's type is read after the members
    row["State"] = text(foreign != 0 ? "Frgn" : foreignUnread != 0 ? report::kUnread : "-");
    if (foreign == 0 && foreignUnread != 0) name(&driveUnread, foreignUnread, kDriveInfoUnread);
    row["Size"] = text("-");
    // A drive whose information cannot be read shows its values as
    // unread, and the report names the read.
    const auto unreadDrive = [&row, &driveUnread, &name](int status) {
      for (const char* column : {"EID:Slot", "DID", "Size"}) row[column] = text(report::kUnread);
      name(&driveUnread, status, kDriveInfoUnread);
    };
    // The members are read before the VD's type: their records were read
    // with the controller's drives, before any VD's, so a failure of theirs
    // is met first as it happened first.
    for (std::uint16_t a = 0; a < arrays->getCount(); ++a) {
      if (arrays->get(a) == nullptr) return -1;
      ArrayList<PhysicalDevice*>* drives = nullptr;
      if (const int listed = arrays->get(a)->getPhysicalDevices(&drives); listed != 0 || drives == nullptr) {
        if (listed != 0) unreadDrive(listed);
        continue;
      }
      for (std::uint16_t d = 0; d < drives->getCount(); ++d) {
        std::uint8_t unavailable = 0;
        int read = drives->get(d)->isInfoUnavailable(&unavailable);
        if (read == 0 && unavailable == 1) continue;
        json::Object driveRow;
        if (read == 0) read = drives->get(d)->showDriveTableRow(driveRow);
        if (read != 0) {
          unreadDrive(read);
          continue;
        }
        row["EID:Slot"] = memberElement(driveRow, "EID:Slt");
        row["DID"] = memberElement(driveRow, "DID");
        row["Size"] = memberElement(driveRow, "Size");
      }
    }
    json::Object vdRow;
    // Only the type is shown here: a value the row marks unread is none of
    // it, unless the type itself is.
    if (int status = vd->printVdTable(vdRow); status != 0) {
      if (!VirtualDisk::isWholeTableRow(vdRow))
        return setCommandStatus(first.end(status), named + (named.empty() ? "" : "; ") +
                                                        report::failedWith(kVdInfoUnread, status));
      if (report::memberText(vdRow, "TYPE") == report::kUnread) name(&vdUnread, status, kVdInfoUnread);
    }
    row["Type"] = memberElement(vdRow, "TYPE");
    mirrorRows.insert(row);
  }
  json::Object document;
  if (!mirrorRows.isEmpty()) {
    document["TOPOLOGY"] = mirrorRows;
    document[json::kLegacyMessage] = text(DiskGroup::getTopologyLegend());
  } else if (groupUnread == 0) {
    // Where a group could not be read, whether it has a mirror is not known.
    document[json::kLegacyMessage] = text("No mirrored diskgroups found");
  }
  (*responseObject)["Response Data"] = document;
  // Every failure is named; the first met is the result.
  if (missing) named += std::string(named.empty() ? "" : "; ") + "Some of the mentioned drive groups doesn't have mirror";
  const int result = first.get() != 0 ? first.get() : missing ? -1 : 0;
  return setCommandStatus(result, named);
}

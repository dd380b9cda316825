#include "commands/controller/CtrlReportSections.h"

#include <algorithm>
#include <string>
#include <utility>

#include "cli/services/ArrayList.h"
#include "cli/services/ProcessExit.h"
#include "data/drive/DrivePlace.h"
#include "data/drive/PdDataQdx.h"
#include "model/element/DiskGroup.h"
#include "model/element/PhysicalDevice.h"
#include "cli/framework/RVCliRootCp.h"
#include "model/manager/RaidManager.h"
#include "model/element/ReportValues.h"
#include "model/element/VirtualDisk.h"
#include "qdx/QdxStatus.h"

using report::number;
using report::text;

namespace {

int compareByPlace(const void* a, const void* b) {
  return compareDrivesByPlace(*static_cast<PhysicalDevice* const*>(a), *static_cast<PhysicalDevice* const*>(b));
}

}  // namespace

namespace ctrlreport {

void fillStatusRow(std::uint8_t controllerIndex, std::uint8_t status, const std::string& failureText,
                   json::Object& row) {
  row["Ctrl"] = number(controllerIndex);
  row["Status"] = text(status != 0 ? "Failed" : "Success");
  row["ErrCd"] = number(status);
  row["ErrMsg"] = text(status != 0 ? failureText : std::string("-"));
}

void addFailedReadRow(std::uint8_t controllerIndex, int status, const std::string& description,
                      json::Array& detailedStatus) {
  if (status <= 0) return;
  json::Object row;
  fillStatusRow(controllerIndex, static_cast<std::uint8_t>(failureExitStatus(status)),
                report::withStatus(description, status), row);
  detailedStatus.insert(row);
}

bool SectionOutcome::check(int status, const char* fallbackText) {
  if (status == 0) return false;
  // The row names what could not be read. A firmware status (a byte) is
  // shown as it is, with the firmware's text for it; a driver or library
  // status above a byte is no firmware status (its low byte would name
  // another failure): it is shown as 255 and its value follows the text.
  const auto code = static_cast<std::uint8_t>(failureExitStatus(status));
  const std::string failureText = RVCliRootCp::namedFailureText(fallbackText, status);
  // Every failed section keeps its row: a later failure does not hide what
  // an earlier section could not read. A row the list already holds (the
  // same status and text) is not repeated. The first failure decides the
  // exit status.
  failed_ = true;
  if (firstFailure_ == 0) firstFailure_ = code;
  for (const auto& [shownCode, shownText] : shown_)
    if (shownCode == code && shownText == failureText) return true;
  shown_.emplace_back(code, failureText);
  fillStatusRow(controllerIndex_, code, failureText, row_);
  detailedStatus_.insert(row_);
  return true;
}

void SectionOutcome::finish() {
  if (failed_) return;
  fillStatusRow(controllerIndex_, 0, "", row_);
  detailedStatus_.insert(row_);
}

void addTopology(RaidManager* manager, json::Object& response, SectionOutcome& outcome, const char* unreadText) {
  if (manager == nullptr) {
    outcome.check(-1, unreadText);
    return;
  }
  // The groups as the drive-group commands number them, so that a number
  // shown here names the group it is shown with.
  ArrayList<DiskGroup*> groups(4);
  // A group that cannot be told numbered or not leaves its own number and
  // those after it unknown: those groups are still shown, their numbers
  // marked unread, and the count with them.
  ArrayList<DiskGroup*> undecided(4);
  const int numbering = manager->getNumberedDiskGroups(&groups, &undecided);
  outcome.check(numbering, unreadText);
  if (groups.getCount() == 0 && undecided.getCount() == 0) return;
  json::Array rows;
  // A group whose table cannot be read whole is shown with its unread values
  // marked, and fails the section: a drive it could not read is named with
  // its read's status (each once), the group's own values by the section's
  // text.
  std::vector<std::string> namedDrives;
  const auto showGroup = [&](DiskGroup* group, std::uint8_t number) {
    std::vector<TopologyUnread> unread;
    const int shown = group != nullptr ? group->showTopology(rows, number, 0, 0, &unread) : -1;
    if (unread.empty()) outcome.check(shown, unreadText);
    for (const TopologyUnread& each : unread) {
      if (each.drive == nullptr) {
        outcome.check(each.status, unreadText);
        continue;
      }
      // A drive known by its device id alone stands nowhere because the
      // drive list could not be read: that earlier read is named first.
      if (namedByDeviceIdAlone(each.drive)) outcome.check(manager->getDriveListReadStatus(), kDriveListUnread);
      const std::string what = topologyUnreadText(each);
      if (std::find(namedDrives.begin(), namedDrives.end(), what) != namedDrives.end()) continue;
      namedDrives.push_back(what);
      outcome.check(each.status, what.c_str());
    }
  };
  for (std::uint16_t i = 0; i < groups.getCount(); ++i) showGroup(groups.get(i), static_cast<std::uint8_t>(i));
  for (std::uint16_t i = 0; i < undecided.getCount(); ++i) {
    DiskGroup* group = undecided.get(i);
    const std::size_t first = static_cast<std::size_t>(rows.size());
    showGroup(group, 0);
    for (std::size_t r = first; r < static_cast<std::size_t>(rows.size()); ++r) {
      json::Object& row = rows[r];
      row["DG"] = text(report::kUnread);
    }
  }
  if (undecided.getCount() != 0) response["Drive Groups"] = text(report::kUnread);
  else response["Drive Groups"] = number(groups.getCount());
  response["TOPOLOGY"] = std::move(rows);
  response[json::kLegacyMessage] = text(DiskGroup::getTopologyLegend());
}

[[nodiscard]] int addVdList(RaidManager* manager, json::Object& response, std::uint32_t legendVariant,
                            bool legendUnread) {
  if (manager == nullptr) return -1;
  ArrayList<VirtualDisk*>* vds = nullptr;
  int status = manager->getVirtualDisks(&vds);
  if (status != 0 || vds == nullptr) return status;
  json::Array rows;
  VirtualDisk* first = nullptr;
  for (std::uint16_t i = 0; i < vds->getCount(); ++i) {
    VirtualDisk* vd = vds->get(i);
    if (vd == nullptr) continue;
    if (first == nullptr) first = vd;
    json::Object row;
    // A drive whose row cannot be built fails the section; the others
    // are still listed.
    const int rowStatus = vd->printVdTable(row);
    if (status == 0) status = rowStatus;
    if (!row.isEmpty()) rows.insert(std::move(row));
  }
  if (!rows.isEmpty()) {
    response["Virtual Drives"] = number(vds->getCount());
    response["VD LIST"] = std::move(rows);
    response[json::kLegacyMessage] =
        text(legendUnread ? first->getVdTableLegendOemUnread() : first->getVdTableLegend(legendVariant));
  }
  return status;
}

[[nodiscard]] int addPdList(RaidManager* manager, json::Object& response) {
  if (manager == nullptr) return -1;
  ArrayList<PhysicalDevice*>* listed = nullptr;
  int status = manager->getAllPds(&listed);
  if (status != 0 || listed == nullptr) return status;
  // Sorted in a copy: the snapshot keeps the controller's order. A drive
  // whose record cannot be read stands where the drive list places it.
  ArrayList<PhysicalDevice*> drives(*listed);
  drives.sort(&compareByPlace);
  json::Array rows;
  PhysicalDevice* first = nullptr;
  for (std::uint16_t i = 0; i < drives.getCount(); ++i) {
    PhysicalDevice* drive = drives.get(i);
    if (drive == nullptr) continue;
    if (first == nullptr) first = drive;
    json::Object row;
    // A drive whose row cannot be read fails the section; the others are
    // still listed. A drive that is gone (a missing row of a drive group)
    // has no row.
    const int rowStatus = drive->showDriveTableRow(row);
    if (status == 0 && rowStatus != kQdxStatDeviceNotFound) status = rowStatus;
    // A drive whose record cannot be read keeps its row at its place, with
    // its address and device id from the drive list, its state unread.
    if (rowStatus != 0 && rowStatus != kQdxStatDeviceNotFound && row.isEmpty()) row = unreadDriveRowAtPlace(drive);
    if (!row.isEmpty()) rows.insert(std::move(row));
  }
  std::uint16_t count = 0;
  const int counted = manager->getUnconfiguredPdCount(&count);
  if (status == 0) status = counted;
  if (!rows.isEmpty()) {
    if (counted != 0) response["Physical Drives"] = text(report::kUnread);
    else response["Physical Drives"] = number(count);
    response["PD LIST"] = std::move(rows);
    response[json::kLegacyMessage] = text(first->getDriveTableLegend());
  }
  return status;
}

}  // namespace ctrlreport

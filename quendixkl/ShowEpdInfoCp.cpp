#include "quendixkl/ShowEpdInfoCp.h"

#include <new>

#include "cli/framework/CpController.h"
#include "cli/frontend/CmdObject.h"
#include "cli/frontend/KeyValue.h"
#include "cli/frontend/TokenCodes.h"
#include "cli/services/DocumentTree.h"
#include "model/element/Adapter.h"
#include "commands/vd/VdCommandSupport.h"
#include "model/element/ReportValues.h"
#include "model/element/VirtualDisk.h"
#include "model/manager/RaidManager.h"
#include "quendixkl/BehaviorMode.h"

using report::number;
using report::text;

using vdcmd::targetIdOf;

CommandProcessor* ShowEpdInfoCp::create(unsigned short /*controllerType*/) { return new (std::nothrow) ShowEpdInfoCp; }

[[gnu::hot]] ArrayList<unsigned short>* ShowEpdInfoCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids != nullptr) ids->add(TOKEN_CPID_SHOW_EPD_INFO);
  return ids;
}

int ShowEpdInfoCp::process(CpController* controller, ParsedObject* command) {
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  if (manager == nullptr) {
    report(-1, "Failed to get Raid Manager instance.");
    return -1;
  }
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
    report(-1, "Failed communicating with adapter.");
    return -1;
  }
  auto* cmd = dynamic_cast<CmdObject*>(command);
  if (cmd == nullptr) {
    report(-1, "Dynamic Cast failed.");
    return -1;
  }
  KeyValueLookup options(cmd->getKeyValues());
  const bool epdWording = isEpdWording(options);
  const char* label = epdWording ? "EPD" : "JBOD";
  // The count and the list are read from the controller: what could not be
  // read is named with the read's status, which the command ends with.
  std::uint16_t vdCount = 0;
  if (const int status = manager->getVdCount(&vdCount)) {
    report(status, std::string("Show ") + label + " Operation failed: " +
                       report::failedWith("the VD count could not be read", status));
    return status;
  }
  bool vdTarget = false;
  bool all = false;
  bool ended = false;
  if (const int stop = checkVdJbodEpdTarget(controller, options, "Show", &vdTarget, &all, &ended); stop != 0 || ended)
    return stop;
  const int count = all ? vdCount : options.getKeyCount(TOKEN_OBJ_EPD);
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int listed = manager->getVirtualDisks(&vds); listed != 0 || vds == nullptr) {
    const int status = listed != 0 ? listed : -1;
    report(status, std::string("Show ") + label + " Operation failed: " +
                       report::failedWith("the VD list could not be read", status));
    return status;
  }
  // Sorting a list that is there does not fail.
  (void)manager->sortVdList(vds);

  json::Array list;
  VirtualDisk* legendDrive = nullptr;
  int firstFailure = 0;
  std::string description;
  auto fail = [&](int status, const std::string& message) {
    if (firstFailure == 0) firstFailure = status != 0 ? status : -1;
    description = message;
  };
  for (int i = 0; i < count; ++i) {
    VirtualDisk* vd = nullptr;
    int numberGiven = 0;
    if (all) {
      // The count and the list come from two reads; the loop stays within
      // the list.
      if (i >= vds->getCount()) break;
      vd = vds->get(static_cast<std::uint16_t>(i));
      numberGiven = targetIdOf(vd);
    } else {
      numberGiven = keyValueToInt(options.getKeyValue(TOKEN_OBJ_EPD, i));
      bool present = false;
      if (const int read = namedVdPresent(manager, numberGiven, 0, &present); read != 0) {
        const std::string message = report::failedWith(std::string("Failed to get ") + label + " information", read);
        addTargetKindRow(numberGiven, "", read, message);
        fail(read, message);
        continue;
      }
      if (!present) {
        const std::string message = std::string("Invalid ") + label + " number";
        addTargetKindRow(numberGiven, "", -1, message);
        fail(-1, message);
        continue;
      }
      for (std::uint16_t k = 0; k < vds->getCount() && vd == nullptr; ++k)
        if (targetIdOf(vds->get(k)) == numberGiven) vd = vds->get(k);
      if (vd == nullptr) {
        report(-1, std::string("Show ") + label + " Operation failed");
        return -1;
      }
    }
    // A drive whose kind cannot be read keeps its place among the rows
    // (checkTargetKind's) and fails the show with the read's status, also
    // when every drive is shown.
    int kindRead = 0;
    if (const int kind = checkTargetKind(vd, vdTarget, "", all, numberGiven, epdWording, &kindRead); kind != 0) {
      if (kind == kTargetKindUnread)
        fail(kindRead, report::failedWith(std::string("Failed to get ") + targetLabel() + " information", kindRead));
      else if (!all) fail(-1, vdTarget ? std::string("Invalid VD number") : std::string("Invalid ") + label + " number");
      continue;
    }
    json::Object entry;
    json::Object row;
    const int status = vd->fillEpdEntry(entry);
    if (status != 0) {
      // The drive's records could not be read: the row names them with the
      // read's status, not only the firmware's word for it.
      const std::string message = report::failedWith(std::string("Failed to get ") + label + " information", status);
      fillVdOperationRow(static_cast<std::uint8_t>(numberGiven & 0xFF), "show", static_cast<std::uint32_t>(status),
                         message, row);
      detailedStatus->insert(row);
      fail(status, message);
      continue;
    }
    fillVdOperationRow(static_cast<std::uint8_t>(numberGiven & 0xFF), "Show", 0, "-", row);
    detailedStatus->insert(row);
    list.insert(entry);
    legendDrive = vd;
  }
  if (!list.isEmpty()) {
    (*responseObject)[epdWording ? "Emulated Physical Drives" : "JBOD List"] = list;
    (*responseObject)[json::kLegacyMessage] = text(legendDrive->getEpdTableLegend(epdWording));
  }
  // The first failed target's status is the command's, so that the exit
  // status follows a report that says Failure.
  report(firstFailure, firstFailure != 0 ? description : std::string());
  return firstFailure;
}

namespace {

// The members of a JBOD (emulated drive) entry, in their order.
constexpr const char* kEpdMembers[] = {"ID",   "EID:Slt", "DID",   "State",  "Intf", "Med",
                                       "Size", "SeSz",    "Model", "Vendor", "Port"};

// An entry whose read failed keeps its columns: what could not be read is
// marked, never left out.
void markUnreadMembers(json::Object& entry, int targetId) {
  if (entry.find("ID") == entry.end()) entry["ID"] = number(targetId);
  for (const char* member : kEpdMembers)
    if (entry.find(member) == entry.end()) entry[member] = text(report::kUnread);
}

}  // namespace

[[nodiscard]] int addEpdList(RaidManager* manager, bool epdWording, json::Object& response) {
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (int status = manager->getVirtualDisks(&vds)) return status;
  if (vds == nullptr) return -1;
  // Sorting a list that is there does not fail.
  (void)manager->sortVdList(vds);
  json::Array list;
  VirtualDisk* first = nullptr;
  int status = 0;
  bool kindUnread = false;
  for (std::uint16_t i = 0; i < vds->getCount(); ++i) {
    VirtualDisk* vd = vds->get(i);
    // A drive whose kind, or whose entry, cannot be read may be one of the
    // list: it keeps its place with what was read (its id at least), and
    // the first such read's status is the section's.
    std::uint8_t epd = 0;
    const int kind = vd->isEpd(&epd);
    if (kind == 0 && epd != 1) continue;
    json::Object entry;
    const int filled = kind != 0 ? kind : vd->fillEpdEntry(entry);
    if (status == 0) status = filled;
    if (kind != 0) kindUnread = true;
    if (filled != 0) markUnreadMembers(entry, targetIdOf(vd));
    list.insert(entry);
    if (first == nullptr) first = vd;
  }
  if (!list.isEmpty()) {
    // A drive whose kind could not be read may or may not be one of them:
    // the count is not known then.
    const char* countName = epdWording ? "Emulated Physical Drives" : "JBOD Drives";
    if (kindUnread) response[countName] = text(report::kUnread);
    else response[countName] = number(list.size());
    response[epdWording ? "EPD LIST" : "JBOD LIST"] = list;
    response[json::kLegacyMessage] = text(first->getEpdTableLegend(epdWording));
  }
  return status;
}

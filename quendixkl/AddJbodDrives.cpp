// "/cx add jbod [drives=e:s|e:s-x|e:s-x,y|all]": drives become JBOD drives
// (emulated physical drives) while the controller's behaviour mode exposes
// JBOD drives.
#include <string>
#include <vector>

#include "cli/framework/CpController.h"
#include "cli/frontend/CmdObject.h"
#include "cli/frontend/KeyValue.h"
#include "cli/frontend/TokenCodes.h"
#include "cli/services/DocumentTree.h"
#include "data/drive/PdIdQdx.h"
#include "commands/vd/AddVDCp.h"
#include "model/element/Adapter.h"
#include "model/element/EnclSlotId.h"
#include "model/element/PhysicalDevice.h"
#include "model/element/ReportValues.h"
#include "model/manager/RaidManager.h"
#include "quendixkl/BehaviorMode.h"

using report::number;
using report::text;

namespace {

constexpr std::uint16_t kAskedEnclosure = 0xCCCC;  // "?" typed for the enclosure
constexpr std::uint16_t kNoEnclosure = 0xFFFF;

struct Candidate {
  PhysicalDevice* drive = nullptr;
  std::string path;      // "e:s", or ":s" without enclosure
  bool named = false;    // named on the command line
  int unread = 0;        // the status of a read of the drive that failed
};

std::string pathOf(std::uint16_t enclosure, int slot) {
  return (enclosure == kNoEnclosure ? std::string() : std::to_string(enclosure)) + ":" + std::to_string(slot);
}

// 0, or the status of the drive's information read.
[[nodiscard]] int positionOf(PhysicalDevice* drive, std::uint16_t* enclosure, std::uint8_t* slot) {
  std::uint8_t info[512] = {};
  if (const int status = drive->copyInfo(info)) return status;
  *enclosure = static_cast<std::uint16_t>(info[256] | (info[257] << 8));
  *slot = info[259];
  return 0;
}

}  // namespace

int AddVDCp::configureDrivesForPersonality(CpController* controller, CmdObject* command) {
  RaidManager* manager = currentRaidManager;
  Adapter* adapter = nullptr;
  if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr) return -1;
  std::uint8_t possible = 0;
  std::uint8_t piWarning = 0;
  int refusal = 0;
  const char* unread = nullptr;
  // A read that fails allows nothing, and is no "not allowed".
  if (const int possibleRead = manager->canCreateVd(&possible, &piWarning, &refusal, &unread)) {
    report(possibleRead, report::failedWith(unread, possibleRead));
    return possibleRead;
  }
  if (possible == 0) {
    report(-1, "Configuration not allowed");
    return -1;
  }
  std::uint8_t mode = kBehaviorNone;
  if (const int modeRead = readBehaviorMode(adapter, &mode)) {
    report(modeRead, report::failedWith(kBehaviorModeUnread, modeRead));
    return modeRead;
  }
  if (mode != kBehaviorJbod) {
    report(-1, "Requested operation is not supported in this personality or behavior.");
    return -1;
  }
  KeyValueLookup options(command->getKeyValues());
  std::vector<Candidate> candidates;
  const int named = options.getKeyCount(TOKEN_OBJ_PD);
  const bool implicit = named == 0 || keyValueToInt(options.getKeyValue(TOKEN_OBJ_PD, 0)) == TOKEN_OBJ_ALL;
  if (implicit) {
    ArrayList<PhysicalDevice*>* drives = nullptr;
    // A list that cannot be read is no "no configurable drives".
    if (const int listed = manager->getUnconfiguredPds(&drives)) {
      report(listed, report::failedWith("Failed to get the unconfigured drives", listed));
      return listed;
    }
    if (drives != nullptr) {
      for (std::uint16_t i = 0; i < drives->getCount(); ++i) {
        // A drive that cannot be read gets a failed row, under the address
        // the drive list gives it: it is not left out unsaid.
        std::uint16_t enclosure = kNoEnclosure;
        std::uint8_t slot = 0;
        const int status = positionOf(drives->get(i), &enclosure, &slot);
        if (status != 0) {
          const auto* id = dynamic_cast<const PdIdQdx*>(drives->get(i)->getId());
          candidates.push_back({drives->get(i), id != nullptr ? pathOf(id->getEnclosureDeviceId(), id->getSlot()) : "-",
                                false, status});
          continue;
        }
        candidates.push_back({drives->get(i), pathOf(enclosure, slot), false, 0});
      }
    }
  } else {
    for (int i = 0; i < named; ++i) {
      const int slot = keyValueToInt(options.getKeyValue(TOKEN_OBJ_PD, i));
      KeyValue* enclosureItem = options.getKeyValue(TOKEN_OBJ_ENCLOSURE, i);
      std::uint16_t enclosure = kNoEnclosure;
      // Only a "?" asks for the enclosure: a number typed is that number,
      // also the one "?" stands for inside.
      bool asked = false;
      if (enclosureItem != nullptr) {
        const std::string& typed = enclosureItem->getValueRef();
        asked = typed == "?";
        enclosure = asked ? kAskedEnclosure : static_cast<std::uint16_t>(keyValueToInt(enclosureItem));
      }
      if (asked && resolveEnclosureId(controller, &enclosure) != 0) continue;
      if (!asked && enclosure == kAskedEnclosure) continue;
      if (slot < 0 || slot > 255) continue;
      EnclSlotId position(enclosure, static_cast<std::uint8_t>(slot));
      PhysicalDevice* drive = nullptr;
      // A drive that cannot be looked up gets its row with the read's status.
      const int found = manager->getPdByEnclSlot(&position, &drive);
      if (found != 0) {
        candidates.push_back({nullptr, pathOf(enclosure, slot), true, found});
        continue;
      }
      if (drive == nullptr) continue;
      candidates.push_back({drive, pathOf(enclosure, slot), true, 0});
    }
  }
  if (candidates.empty()) {
    report(-1, "Couldn't find configurable PDs");
    return -1;
  }
  // The first request that failed gives the command's status and
  // description; a drive refused here (-1) fails the command only when no
  // request failed.
  int firstFailure = 0;
  std::string firstReason;
  auto fail = [&](int status, const std::string& reason) {
    if (firstFailure > 0 || (firstFailure != 0 && status <= 0)) return;
    firstFailure = status != 0 ? status : -1;
    firstReason = reason;
  };
  for (const Candidate& c : candidates) {
    std::uint8_t eligible = 0;
    const int read = c.unread != 0 ? c.unread : c.drive->canBeHotSpare(&eligible);
    json::Object row;
    row["Drive"] = text(c.path);
    // A drive whose eligibility cannot be read is not made a JBOD drive,
    // and its row says why.
    if (read != 0) {
      const std::string description = report::failedWith("Failed to get PD information", read);
      row["ErrCd"] = number(read);
      row["Status"] = text("Failed");
      row["Description"] = text(description);
      detailedStatus->insert(row);
      fail(read, description);
      continue;
    }
    if (eligible == 0) {
      if (!c.named) continue;
      row["ErrCd"] = number(-1);
      row["Status"] = text("Failed");
      row["Description"] = text("Not Configurable");
      detailedStatus->insert(row);
      fail(-1, "");
      continue;
    }
    const int status = c.drive->makeJbod();
    row["ErrCd"] = number(status);
    row["Status"] = text(status == 0 ? "Success" : "Failed");
    std::string description = "-";
    if (status != 0) {
      // The controller's refusal: its text and its status.
      description = getErrorText(status);
      if (description.empty()) description = "Configuration failed on PD";
      description = report::failedWith(description, status);
      fail(status, description);
    }
    row["Description"] = text(description);
    detailedStatus->insert(row);
  }
  // The rows say what was done; the next command reads the drives anew.
  (void)manager->refresh();
  if (firstFailure > 0) {
    setStatus(firstFailure, firstReason);
    return firstFailure;
  }
  return setResult(firstFailure, "");
}

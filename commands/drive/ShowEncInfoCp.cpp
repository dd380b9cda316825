/*
 * Shows enclosures in one of four forms: a table, full details, status pages or expander PHY
 * counters. process() picks the form, refreshes the enclosure lists, turns "all" into the listed
 * ids and then handles one requested enclosure after another. A problem with a single enclosure
 * adds a detailed status row and sets failed_, while a failure text reported through
 * reportFailureText() settles the exit status of the run. Members gather these outcomes during the
 * loop, and the end of process() derives the legend and exit status from them, so they must be
 * reset at the start of each run.
 */
#include "commands/drive/ShowEncInfoCp.h"

#include <cstring>
#include <memory>
#include <new>

#include "model/element/Adapter.h"
#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "cli/framework/CpRegistration.h"
#include "cli/services/DocumentTree.h"
#include "commands/drive/DriveCommandSupport.h"
#include "data/drive/DriveTexts.h"
#include "data/drive/ExtEnclList.h"
#include "cli/frontend/KeyValue.h"
#include "model/element/ReportValues.h"
#include "model/manager/RaidManager.h"
#include "qdx/QdxEnclosure.h"
#include "cli/frontend/TokenCodes.h"

namespace {

using Text = json::TrivialType_T<std::string>;

enum class Form { kList, kDetail, kStatus, kPhyCounters };

constexpr std::uint16_t kBackplaneId = 252;
constexpr std::uint8_t kSgpio = 3;
// Size of the first attempt; statusReport() grows the record when more is needed.
constexpr std::uint32_t kStatusRecordSize = 2048;

// A requested enclosure id as typed: ids beyond 16 bits name none.
struct Requested {
  std::uint32_t id;
  bool valid;
};

}  // namespace

CommandProcessor* ShowEncInfoCp::create(unsigned short controllerType) {
  static ArrayList<unsigned short> accepted(2);
  static const unsigned short kTypes[] = {kCpTypeRaid};
  // Null means either that the controller type was not accepted or that the allocation failed.
  if (!isControllerTypeAccepted(accepted, kTypes, controllerType)) return nullptr;
  return new (std::nothrow) ShowEncInfoCp;
}

[[gnu::hot]] ArrayList<unsigned short>* ShowEncInfoCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(1);
  if (ids != nullptr) ids->add(TOKEN_CPID_SHOW_ENCL_INFO);
  return ids;
}

int ShowEncInfoCp::reportFailureText(const std::string& text, int status, int readStatus) {
  // Must be tested before the flag is set below: only the first failure text stores its read
  // status, and later ones leave it alone.
  if (!reportedFailure_) reportedStatus_ = readStatus;
  reportedFailure_ = true;
  return report(status, text);
}

// The status pages of one enclosure into *out; a status record larger than
// the first one is read again into one that holds it.
int ShowEncInfoCp::statusReport(const QdxExtEnclEntry& entry, bool extended, CpController* controller,
                                json::Object* out, int* failure) {
  std::uint32_t size = kStatusRecordSize;
  for (int pass = 0; pass < 2; ++pass) {
    // The trailing parentheses zero the record, so bytes that a status call leaves unwritten read
    // as 0.
    std::unique_ptr<std::uint8_t[]> record(new (std::nothrow) std::uint8_t[size]());
    if (!record) return reportFailureText("Memory allocation Failed.");
    const int status = extended ? GetEnclExStatusFunc(getControllerIndex(), entry.deviceId, size, record.get(), controller)
                                : GetEnclStatusFunc(getControllerIndex(), entry.deviceId, size, record.get(), controller);
    if (status != 0) {
      *failure = status;
      // A failed read is handed back through failure with a result of 0, so the caller adds a row
      // and goes on. A non-zero result ends the whole command.
      return 0;
    }
    std::uint32_t needed = 0;
    // The record starts with the size it needs. Copying the bytes avoids reading the byte buffer
    // through an integer pointer.
    std::memcpy(&needed, record.get(), 4);
    // If 3000 bytes are needed, the second pass allocates 3000. Should the need have grown again
    // by then, the tables are built from what that pass holds, as size still bounds them.
    if (needed > size && pass == 0) {
      size = needed;
      continue;
    }
    if (extended) {
      showEnclExStatusTables(record.get(), size, *out);
    } else {
      showEnclStatusTables(record.get(), size, *out);
    }
    return 0;
  }
  return 0;
}

int ShowEncInfoCp::process(CpController* controller, ParsedObject* parsed) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  // Clears what an earlier run on the same object may have left, before the first return.
  failed_ = false;
  reportedFailure_ = false;
  reportedStatus_ = 0;
  rowReadStatus_ = 0;
  phyRows_ = false;
  bool legend = false;
  if (command == nullptr) return report(-1, "");
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  if (manager == nullptr) return report(-1, "Memory allocation failed");
  currentRaidManager = manager;
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
    return report(-1, "Failed to Communicate with the Controller");
  }
  std::uint32_t oem = 0;
  // An unreadable OEM value counts as 0, so it does not block the status form.
  if (adapter->getOem(&oem) != 0) oem = 0;

  Form form = Form::kList;
  bool extended = false;
  // The first matching key wins: "all" comes before "status", and that before the PHY counters.
  if (drivecmd::hasKey(command, TOKEN_ALL)) {
    form = Form::kDetail;
  } else if (drivecmd::hasKey(command, TOKEN_STATUS)) {
    if (oem == 2) return report(-1, "Unsupported command");
    form = Form::kStatus;
    extended = drivecmd::hasKey(command, TOKEN_EXTENDED);
  } else if (drivecmd::hasKey(command, TOKEN_PHY_ERROR_COUNTERS)) {
    form = Form::kPhyCounters;
  }

  KeyValueLookup options(command->getKeyValues());
  const int given = options.countKey(TOKEN_OBJ_ENCLOSURE);
  std::vector<Requested> requested;
  for (int n = 0; n < given; ++n) {
    std::uint32_t value = 0;
    const bool valid = drivecmd::keyNumber(command, TOKEN_OBJ_ENCLOSURE, n, 0xFFFF, &value);
    // A number that cannot be used stays in the list, so that it gets its own "Enclosure not
    // found" row and does not vanish.
    requested.push_back({valid ? value : 0xFFFFFFFFu, valid});
  }
  // Only the first id is checked for "all".
  const bool all = !requested.empty() && requested.front().valid && requested.front().id == TOKEN_OBJ_ALL;

  ExtEnclList* enclosures = ExtEnclList::getInstance(ctrl);
  if (enclosures == nullptr) return report(-1, "Memory allocation failed");
  // A list that cannot be read is no controller without enclosures.
  int listRead = enclosures->refreshSecond(ctrl);
  // The second refresh runs only after the first succeeds, so listRead keeps the status of
  // whichever failed.
  if (listRead == 0) listRead = enclosures->refresh(ctrl, form == Form::kPhyCounters);
  if (listRead != 0) return report(listRead, report::failedWith("Failed to get Enclosure Info", listRead));
  if (all) {
    // The "all" marker is removed before the real ids are added, or it would be looked up as an
    // enclosure itself.
    requested.erase(requested.begin());
    // With "all", an empty list is a success with a message, unlike a numbered enclosure that is
    // not found.
    if (enclosures->getCount() == 0) return report(0, "No Enclosure Found!");
    for (std::uint8_t e = 0; e < enclosures->getCount(); ++e) {
      std::uint16_t id = 0;
      if (enclosures->getEnclosureDeviceId(e, &id) == 0) requested.push_back({id, true});
    }
  }

  if (form == Form::kPhyCounters) {
    // The walk covers the whole controller, so it is done once ahead of the loop, and its failure
    // ends the command before any enclosure is handled.
    const int walk = DiscoverExpanderTopology(controller);
    if (walk != 0) return reportFailureText("Failed to retrieve Phy Error Counters ", walk);
  }

  for (const Requested& request : requested) {
    // A path names its enclosures by number: there is no "?" to resolve.
    const std::uint16_t id = static_cast<std::uint16_t>(request.id);
    QdxExtEnclEntry* entry = nullptr;
    // An invalid request is cut to 0xFFFF above. Checking valid here keeps it from matching a
    // listed device with that id.
    for (std::uint8_t e = 0; request.valid && e < enclosures->getSecondCount(); ++e) {
      // Indexes within the list's count: both answer 0.
      std::uint16_t listed = 0;
      (void)enclosures->getSecondEnclosureDeviceId(e, &listed);
      if (listed == id) (void)enclosures->getSecondEntry(e, &entry);
    }
    if (entry == nullptr) {
      json::Object row;
      fillDetailedStatusRow(getControllerIndex(), request.valid ? static_cast<std::uint16_t>(request.id) : std::uint16_t{0xFFFF}, -1,
                            "Enclosure not found", row);
      detailedStatus->insert(row);
      failed_ = true;
      continue;
    }
    const std::string section = drivetext::format("Enclosure /c%d/e%d ", getControllerIndex(), entry->deviceId);

    if (form == Form::kList) {
      // One call builds the rows of every enclosure, so after success the loop is left and not
      // repeated for each id.
      if (all) {
        json::Array rows;
        const int result = addAllEnclosureRows(controller, rows);
        if (result == -2) {
          failed_ = true;
          continue;
        }
        // Any other non-zero result ends the command at once, and the exit status comes from the
        // first failure text, or is 0 if none was recorded.
        if (result != 0) return reportedFailure_ ? reportedExit() : 0;
        *responseArray = rows;
        if (!responseArray->isEmpty()) {
          (*responseObject)["Properties"] = *responseArray;
          legend = true;
        }
        break;
      }
      // Rows pile up in responseArray over all requested enclosures, and "Properties" is set again
      // after each one to hold them all.
      const int result = addEnclosureRow(*entry, *responseArray, manager);
      if (result == -2) {
        failed_ = true;
        continue;
      }
      if (result != 0) return reportedFailure_ ? reportedExit() : 0;
      if (!responseArray->isEmpty()) {
        (*responseObject)["Properties"] = *responseArray;
        legend = true;
      }
    } else if (form == Form::kDetail) {
      json::Object detail;
      json::Array rows;
      int result = fillEnclosureDetails(*entry, detail, manager);
      // The row is built only if the details succeeded, so one result covers both steps. On
      // failure the section is left out entirely.
      if (result == 0) result = addEnclosureRow(*entry, rows, manager);
      if (result == -2) {
        failed_ = true;
        continue;
      }
      if (result != 0) return reportedFailure_ ? reportedExit() : 0;
      detail["Properties"] = rows;
      (*responseObject)[section] = detail;
      if (!rows.isEmpty()) legend = true;
    } else if (form == Form::kStatus) {
      if (entry->connectorIndex == kQdxEnclNoConnector) {
        // An enclosure without a connector gets a row only if it was asked for by number or is the
        // sole one. With "all" on a controller that has 252 and 8, 252 is passed over silently;
        // "/c0/e252" gets the row.
        if (entry->deviceId == kBackplaneId && (enclosures->getCount() == 1 || !all)) {
          json::Object row;
          fillDetailedStatusRow(getControllerIndex(), entry->deviceId, -1,
                                "Enclosure not found", row);
          detailedStatus->insert(row);
          failed_ = true;
        }
        continue;
      }
      json::Object tables;
      int failure = 0;
      const int result = statusReport(*entry, extended, controller, &tables, &failure);
      // The command has already been reported here, so nothing more is added.
      if (result != 0) return result;
      if (failure != 0) {
        json::Object row;
        fillDetailedStatusRow(getControllerIndex(), entry->deviceId, failure,
                              namedFailureText("Failed to get Enclosure status Information", failure), row);
        // Keeps the first failed read for the exit status, even if later enclosures fail
        // differently.
        noteRowRead(failure);
        detailedStatus->insert(row);
        failed_ = true;
        continue;
      }
      (*responseObject)[section] = tables;
    } else {
      if (entry->connectorIndex == kQdxEnclNoConnector) {
        // The same rule as for the status form, but chosen by enclosure type and not by device id.
        if (entry->enclType == kSgpio && (enclosures->getCount() == 1 || !all)) {
          json::Object row;
          fillDetailedStatusRow(getControllerIndex(), entry->deviceId, -1,
                                "Invalid command for requested device type", row);
          detailedStatus->insert(row);
          failed_ = true;
        }
        continue;
      }
      addEnclosurePhyCounters(entry->deviceId, 0, manager);
    }
  }

  // Both legends use the same key, so at most one is written.
  if (legend) {
    (*responseObject)[json::kLegacyMessage] = Text(getEnclosureLegend());
  } else if (phyRows_) {
    (*responseObject)[json::kLegacyMessage] = Text(getPhyErrorCounterLegend());
  }
  // The report is made in every case, even when one of the checks below replaces its status. A
  // failure text comes first, then the first failed read named by a row, then the report's own
  // status.
  const int status = report(failed_ ? 1 : 0, "");
  if (reportedFailure_) return reportedExit();
  // The exit follows the first failed read a row names (255 for one above a
  // byte); rows of enclosures that are not there keep the report's status.
  if (rowReadStatus_ != 0) return failureExitStatus(rowReadStatus_);
  return status;
}

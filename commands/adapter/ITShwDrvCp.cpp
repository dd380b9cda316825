#include "commands/adapter/ITShwDrvCp.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/services/ProcessExit.h"
#include "cli/framework/CpController.h"
#include "cli/frontend/CmdObject.h"
#include "cli/frontend/KeyValue.h"
#include "cli/frontend/TokenCodes.h"
#include "cli/services/DocumentTree.h"
#include "commands/adapter/ItDriveRow.h"
#include "commands/adapter/ItLibAccess.h"
#include "commands/adapter/ItPdDetails.h"
#include "data/drive/PdDataQdx.h"
#include "data/drive/PdIdQdx.h"
#include "model/controller/Controller.h"
#include "model/element/ReportValues.h"

namespace {

using Text = json::TrivialType_T<std::string>;

// The command status is the exit a failing status gives (255 for one that
// does not fit a byte, never its low byte, which may be 0 or another
// status). The first failure of the run is its exit; later ones stand in
// their rows.
void keepFailure(std::uint8_t* commandStatus, int status) {
  if (status == 0 || *commandStatus != 0) return;
  *commandStatus = static_cast<std::uint8_t>(failureExitStatus(status));
}

bool hasStatusRow(json::Array& rows, const std::string& path, const std::string& message) {
  for (json::UnknownElement& element : rows) {
    const json::Object& row = element;
    if (report::memberText(row, "Drive") == path && report::memberText(row, "ErrMsg") == message) return true;
  }
  return false;
}

// The description of a run with failed rows names the first, which is
// its exit, with its status (the rest stand in their rows); empty when no
// row failed.
std::string firstFailure(json::Array& rows) {
  for (json::UnknownElement& element : rows) {
    const json::Object& row = element;
    if (report::memberText(row, "Status") == "Success") continue;
    const std::string code = report::memberText(row, "ErrCd");
    char* end = nullptr;
    const long status = std::strtol(code.c_str(), &end, 10);
    if (code.empty() || *end != '\0' || status == 0) continue;
    return report::failedWith(report::memberText(row, "ErrMsg"), static_cast<int>(status));
  }
  return std::string();
}

}  // namespace

ITShwDrvCp::ITShwDrvCp() { *operationName = "Show Drive Information"; }

CommandProcessor* ITShwDrvCp::create(unsigned short controllerType) {
  return itcmd::createForAdapter<ITShwDrvCp>(controllerType);
}

[[gnu::hot]] ArrayList<unsigned short>* ITShwDrvCp::getRegistrationIds() {
  return itcmd::cpidList({TOKEN_CPID_SHOW_DRIVE_INFO});
}

int ITShwDrvCp::process(CpController* controller, ParsedObject* parsed) {
  std::uint8_t commandStatus = 0;
  auto* command = dynamic_cast<CmdObject*>(parsed);
  itcmd::AdapterRef adapter;
  if (command == nullptr || !itcmd::adapterOf(controller, &adapter)) return report(-1, "No drive found!");
  ArrayList<unsigned short> devices(16);
  std::vector<ItDrivePlace> places;
  const int selected = selectItDrives(controller, command, &devices, &places);
  if (selected != 0) {
    // Printed only when the selection has not reported; a read that failed
    // keeps its report and its status.
    const int refused = report(-1, "No drive found!");
    return (selected & 0xFF) != 0 && selected != -1 ? selected : refused;
  }
  if (detailedStatus->size() > 0) commandStatus = 255;

  KeyValueLookup options(command->getKeyValues());
  const bool all = options.getKeyCount(TOKEN_ALL) > 0;
  const int ctrl = getControllerIndex();
  Controller* model = controller->getController();
  json::Array table;
  for (std::uint32_t i = 0; i < devices.getCount(); ++i) {
    const std::uint16_t deviceId = devices.get(static_cast<std::uint16_t>(i));
    std::uint8_t info[itcmd::kPdInfoSize] = {};
    char path[32];
    std::uint8_t failedRead = 0;
    itcmd::ItPdPageReads pageReads;
    if (const int read = itcmd::getItPdInfo(adapter.type, adapter.libCtrlId, deviceId, info, &failedRead, &pageReads)) {
      // Named in its place from the drive list, with the read's status;
      // the other drives are shown. An enclosure's own device is no drive:
      // it is named as its enclosure (once, when the selection already
      // named that enclosure's page).
      const ItDrivePlace& place = places[i];
      const itcmd::UnreadDevice unread =
          itcmd::unreadListedDevice(static_cast<std::uint8_t>(ctrl), place.enclosure, place.slot, deviceId, failedRead,
                                    "Failed to get PD Info");
      if (!hasStatusRow(*detailedStatus, unread.path, unread.text)) addDriveStatusRow(unread.path, unread.text, read);
      keepFailure(&commandStatus, read);
      if (!all && !unread.enclosure) table.insert(itcmd::unreadItDriveRow(place.enclosure, place.slot, deviceId));
      continue;
    }
    // An enclosure's own device is named as its enclosure, as where its
    // record could not be read.
    if (itcmd::u16At(info, 256) == deviceId)
      std::snprintf(path, sizeof path, "/c%d/e%d", ctrl, static_cast<int>(deviceId));
    else
      std::snprintf(path, sizeof path, "/c%d/s%d", ctrl, info[259]);
    if (all) {
      // The details read the drive again: one that fails is named.
      itcmd::ItPdUnread unread;
      const int result = itcmd::printItPdDetails(model, *responseObject, deviceId, "", &unread);
      // A report shown with a value marked unread names that read.
      const int failure = result != 0 ? result : unread.status;
      if (result != 0 || failure == 0) addDriveStatusRow(path, result != 0 ? "Failed to get PD Info" : "-", failure);
      else
        for (const itcmd::DriveReadLine& line : unread.lines) addDriveStatusRow(path, line.text.c_str(), line.status);
      keepFailure(&commandStatus, failure);
      continue;
    }
    // The record just read fills the row: each drive is asked once.
    const bool isEnclosure = itcmd::u16At(info, 256) == deviceId;
    if (info[165] != 1 && !isEnclosure) {
      json::Object row;
      itcmd::fillItDriveRowFrom(info, deviceId, false, row, pageReads);
      table.insert(row);
    }
    // A row shown with values marked names each read they rest on; a
    // device that adds no row still names them (an enclosure's own as that
    // enclosure).
    const std::vector<itcmd::DriveReadLine> lines =
        isEnclosure ? itcmd::drivePagesUnread("enclosure " + std::to_string(deviceId), pageReads, "")
                    : itcmd::drivePagesUnread(path, pageReads);
    if (!lines.empty()) {
      for (const itcmd::DriveReadLine& line : lines) addDriveStatusRow(path, line.text.c_str(), line.status);
      keepFailure(&commandStatus, pageReads.first());
      continue;
    }
    if (info[165] == 1 || isEnclosure) continue;
    addDriveStatusRow(path, "-", 0);
  }
  if (table.size() > 0) {
    (*responseObject)["Drive Information"] = table;
    PdDataQdx legend(model, new PdIdQdx(0xFF, 0, 0, 0xFF));
    (*responseObject)[json::kLegacyMessage] = Text(legend.getDriveTableLegend());
  }
  return report(commandStatus, firstFailure(*detailedStatus));
}

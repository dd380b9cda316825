#include "commands/adapter/ItLocateCp.h"

#include <cstdio>
#include <string>
#include <vector>

#include "ambrisol/AbLibCommand.h"
#include "cli/frontend/CmdObject.h"
#include "cli/frontend/KeyValue.h"
#include "cli/frontend/TokenCodes.h"
#include "cli/services/DocumentTree.h"
#include "commands/adapter/ItLibAccess.h"

namespace {

constexpr std::uint8_t kStartLocate = 8, kStopLocate = 9;

struct LocateForm {
  std::uint8_t command;
  const char* success;
  const char* fallback;
};

constexpr LocateForm kStart{kStartLocate, "Start Drive Locate\n", "StartLocatePD : ProcessLibCommandCall failed\n"};
constexpr LocateForm kStop{kStopLocate, "Stop Drive Locate\n", "StopLocatePD : ProcessLibCommandCall failed\n"};

std::string failureText(int status, const LocateForm& form) {
  std::string text = RVCliRootCp::getErrorText(status);
  if (!text.empty()) return text;
  return status == AB_ERR_INVALID_CTRL ? std::string("Invalid controller\n") : std::string(form.fallback);
}

// Locate on every disk the path names. Every drive's request is sent before
// the outcome is reported, so a later drive's failure is what the report
// shows; drives after a failing request are not handled. A drive whose
// information cannot be read is named under its slot with the read's
// status, and the others are done; the run ends with the first failure.
[[nodiscard]] int runLocate(RVCliRootCp& cp, CpController* controller, ParsedObject* parsed, const LocateForm& form) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  itcmd::AdapterRef adapter;
  if (command == nullptr || !itcmd::adapterOf(controller, &adapter)) return cp.report(-1, "No drive found!");
  KeyValueLookup options(command->getKeyValues());
  if (options.getKeyCount(TOKEN_LOCATE) == 0) return 0;
  ArrayList<unsigned short> devices(16);
  std::vector<RVCliRootCp::ItDrivePlace> places;
  if (const int selected = cp.selectItDrives(controller, command, &devices, &places); selected != 0) {
    cp.report(-1, "No drive found!");  // printed only when the selection has not reported
    return (selected & 0xFF) != 0 && selected != -1 ? selected : -1;
  }
  bool sent = false;
  int firstFailure = 0;
  for (std::uint32_t i = 0; i < devices.getCount(); ++i) {
    const std::uint16_t deviceId = devices.get(static_cast<std::uint16_t>(i));
    std::uint8_t info[itcmd::kPdInfoSize] = {};
    // Only the drive's type is asked of its record: a record whole but for
    // its enclosure serves, and the locate, which rests on that enclosure,
    // names the page it lacks.
    itcmd::ItPdPageReads pageReads;
    // A record that lacks values of the drive's own reads is not taken for
    // the drive's: the locate is not sent, as for a record not read.
    int read = itcmd::getItPdInfo(adapter.type, adapter.libCtrlId, deviceId, info, nullptr, &pageReads);
    if (read == 0) read = pageReads.drive;
    if (read != 0) {
      char path[32];
      std::snprintf(path, sizeof path, "/c%d/s%d", cp.getControllerIndex(), places[i].slot);
      cp.addDriveStatusRow(path, "Failed to get PD Info", read);
      if (firstFailure == 0) firstFailure = read;
      continue;
    }
    if (info[165] != 0) continue;
    std::uint8_t failedRead = 0;
    const int status = itcmd::libraryChange(adapter.type, adapter.libCtrlId, AB_PD_CMD_TYPE, form.command, nullptr, 0,
                                            0, deviceId, &failedRead);
    if (status != 0) {
      // The slot's status is read before it is set: a read that failed is
      // named with its status, and the slot was left as it was.
      const char* read = itcmd::failedReadName(failedRead);
      cp.report(status, read != nullptr ? itcmd::readFailureText(read, status) + "; the locate was not changed."
                                        : failureText(status, form));
      return status;
    }
    sent = true;
  }
  cp.report(firstFailure, sent ? form.success : "");
  return firstFailure;
}

}  // namespace

CommandProcessor* ITDrlocateCp::create(unsigned short controllerType) {
  return itcmd::createForAdapter<ITDrlocateCp>(controllerType);
}
[[gnu::hot]] ArrayList<unsigned short>* ITDrlocateCp::getRegistrationIds() {
  return itcmd::cpidList({TOKEN_CPID_START_DRV_OPERATION, TOKEN_CPID_STOP_DRV_OPERATION});
}
int ITDrlocateCp::process(CpController* controller, ParsedObject* command) {
  return runLocate(*this, controller, command, kStart);
}

CommandProcessor* ITStopDrCp::create(unsigned short controllerType) {
  return itcmd::createForAdapter<ITStopDrCp>(controllerType);
}
[[gnu::hot]] ArrayList<unsigned short>* ITStopDrCp::getRegistrationIds() {
  return itcmd::cpidList({TOKEN_CPID_STOP_DRV_OPERATION});
}
int ITStopDrCp::process(CpController* controller, ParsedObject* command) {
  return runLocate(*this, controller, command, kStop);
}

CommandProcessor* ITRestartCp::create(unsigned short controllerType) {
  return itcmd::createForAdapter<ITRestartCp>(controllerType);
}
[[gnu::hot]] ArrayList<unsigned short>* ITRestartCp::getRegistrationIds() { return itcmd::cpidList({TOKEN_CPID_CTRL_RESTART}); }
int ITRestartCp::process(CpController* controller, ParsedObject*) {
  itcmd::AdapterRef adapter;
  if (!itcmd::adapterOf(controller, &adapter)) return report(-1, "Reset Controller failed !!\n");
  const int status = itcmd::libraryRequest(adapter.type, adapter.libCtrlId, AB_CTRL_CMD_TYPE, AB_CTRL_RESET, nullptr, 0);
  if (status != 0) {
    report(status, "Reset Controller failed !!\n");
    return status;
  }
  json::Object row;
  row["Ctrl"] = json::TrivialType_T<long>(static_cast<long>(getControllerIndex()));
  row["Property"] = json::TrivialType_T<std::string>("Adapter Restart");
  row["Value"] = json::TrivialType_T<long>(0L);
  detailedStatus->clear();
  detailedStatus->insert(row);
  showDetailAlways = 1;
  report(0, "Reset Controller successfull");
  return 0;
}

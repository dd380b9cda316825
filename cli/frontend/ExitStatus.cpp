#include "cli/frontend/ExitStatus.h"

#include <cstdio>

#include "cli/services/BuildVariant.h"
#include "cli/services/CtPrint.h"
#include "cli/services/KemError.h"
#include "cli/services/MessageCatalogue.h"
#include "cli/services/ProcessExit.h"
#include "cli/services/ReportOutput.h"

bool gDriveWording = false;
int gDriveWordingUnread = 0;

namespace {

constexpr std::uint32_t kMsgText = 1;  // "%s"
constexpr std::uint32_t kFirmwareGroup = 1;

// quendixkl's tables end before the last two rows (codes 142 and 143).
constexpr std::size_t kRowsInUse = kOlderBuild ? kFwErrorDescriptionCount - 2 : kFwErrorDescriptionCount;

}  // namespace

const char* findFwErrorDescription(std::uint32_t code) {
  const FwErrorDescription* table = gDriveWording ? fwErrorDescriptionsDrive : fwErrorDescriptions;
  for (std::size_t i = 0; i < kRowsInUse; ++i) {
    if (table[i].code == code) return table[i].text;
  }
  return nullptr;
}

namespace {

// The exit line (after the firmware's explanation, when there is one) and
// the exit status of an older-syntax run.
[[nodiscard]] int printExitLine(int status) {
  if (status == 0) {
    printMessage(kMsgExitCode, 0);
    return 0;
  }
  const std::int32_t err = KemError::takeLastError();
  const std::uint32_t group = (static_cast<std::uint32_t>(err) >> 16) & 0xFF;
  const int code = err & 0xFFFF;
  if (err != 0 && group == kFirmwareGroup && code != 0) {
    if (status == -1) {
      printMessage(kMsgExitCode, 1);
      return 1;
    }
    if (gDriveWordingUnread != 0) {
      // The description's wording follows the OEM id, which could not be
      // read: it is withheld, and that read is the run's first failure.
      const int read = gDriveWordingUnread;
      char line[160];
      std::snprintf(line, sizeof line,
                    "\nFW error description: not shown for firmware status 0x%02x: failed to read the "
                    "controller's OEM id (status 0x%X)\n",
                    static_cast<unsigned>(code), static_cast<unsigned>(read));
      printMessage(kMsgText, line);
      const int exitStatus = read == -1 ? 1 : read;
      printMessage(kMsgExitCode, exitStatus);
      return exitStatus;
    }
    // The text is the one of the code the exit line reports.
    const char* text = findFwErrorDescription(static_cast<std::uint32_t>(code));
    printMessage(kMsgText, "\nFW error description: ");
    printMessage(kMsgText, text != nullptr ? text : kUnknownFwError);
    printMessage(kMsgExitCode, code);
    return code;
  }
  const int exitStatus = status == -1 ? 1 : status;
  printMessage(kMsgExitCode, exitStatus);
  return exitStatus;
}

}  // namespace

[[nodiscard]] int finishRun(int status, bool objectSyntax) {
  if (objectSyntax) return processExitStatus(status);
  int exitStatus = printExitLine(status);
  if (!getOutputWriteFailed()) return processExitStatus(exitStatus);
  // With LOGFILE the output goes only to the copy file; a file that cannot be
  // opened (or written) lost it. The console takes over for the exit line,
  // and the run fails.
  setOutputWriteFailed(false);
  CtPrint::getInstance()->setMode(CtPrint::kModeConsole);
  if (exitStatus == 0) exitStatus = 1;
  printMessage(kMsgExitCode, exitStatus);
  return processExitStatus(exitStatus);
}

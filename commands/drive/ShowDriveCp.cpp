/*
 * Shows the selected drives in one of four forms: a table, full details, the security key id or
 * health. process picks the form from the command's keys, lets selectDrives fill the drive list,
 * then visits the drives in turn, adding their data to responseObject or responseArray along with
 * status rows. Most failures of a single drive leave the loop running, and status takes the latest
 * of them to the closing report. Table rows gather in responseArray and enter responseObject after
 * the loop.
 */
#include "commands/drive/ShowDriveCp.h"

#include <new>

#include "cli/services/ProcessExit.h"
#include "model/element/Adapter.h"
#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "cli/framework/CpRegistration.h"
#include "cli/services/DocumentTree.h"
#include "commands/drive/DriveCommandSupport.h"
#include "data/drive/DriveTexts.h"
#include "model/element/PhysicalDevice.h"
#include "model/element/ReportValues.h"
#include "model/manager/RaidManager.h"
#include "cli/frontend/TokenCodes.h"

namespace {

using Text = json::TrivialType_T<std::string>;

enum class Mode { kTable, kAll, kKeyId, kHealth };

}  // namespace

ShowDriveCp::ShowDriveCp() { *operationName = "Show Drive Information"; }
ShowDriveCp::~ShowDriveCp() = default;

// Null means either that the controller type is not accepted or that memory ran out; the caller
// cannot tell which from the result.
CommandProcessor* ShowDriveCp::create(unsigned short controllerType) {
  static ArrayList<unsigned short> accepted(2);
  static const unsigned short kTypes[] = {kCpTypeRaid};
  if (!isControllerTypeAccepted(accepted, kTypes, controllerType)) return nullptr;
  return new (std::nothrow) ShowDriveCp;
}

[[gnu::hot]] ArrayList<unsigned short>* ShowDriveCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(1);
  if (ids != nullptr) ids->add(TOKEN_CPID_SHOW_DRIVE_INFO);
  return ids;
}

int ShowDriveCp::process(CpController* controller, ParsedObject* parsed) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  if (command == nullptr) return report(-1, "");
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  if (manager == nullptr) return report(-1, "Memory Allocation Failed.");
  currentRaidManager = manager;
  const std::uint8_t index = getControllerIndex();

  // The order of the tests is the precedence: with several keys given, all wins over the key id,
  // and the key id over health. The table is what remains without any of them.
  Mode mode = Mode::kTable;
  if (drivecmd::hasKey(command, TOKEN_ALL)) {
    mode = Mode::kAll;
  } else if (drivecmd::hasKey(command, TOKEN_KEYID)) {
    mode = Mode::kKeyId;
  } else if (drivecmd::hasKey(command, TOKEN_HEALTH)) {
    mode = Mode::kHealth;
  }
  // This tests the key and not the mode, so a command with both all and the key id also needs a
  // controller with security. An adapter that cannot be read counts as security disabled.
  if (drivecmd::hasKey(command, TOKEN_KEYID)) {
    Adapter* adapter = nullptr;
    std::uint8_t security = 0;
    if (manager->getAdapter(&adapter) != 0 || adapter == nullptr || adapter->isSecuritySupported(&security) != 0 ||
        security != 1) {
      return report(-1, drivetext::format("On Controller %d, Security is disabled.", index));
    }
  }

  ArrayList<PhysicalDevice*> drives(4);
  const int selected = selectDrives(controller, command, &drives);
  if ((selected & 0xFF) != 0) return selected;
  // Rows left by the selection already make the command fail with 255, even if every drive below
  // is shown without trouble.
  int status = detailedStatus->isEmpty() ? 0 : 255;
  std::uint8_t nonDisk = 0;

  for (std::uint16_t i = 0; i < drives.getCount(); ++i) {
    PhysicalDevice* drive = drives.get(i);
    const std::string path = drivecmd::drivePath(index, drive);
    // The device type decides which report the drive gets.
    std::uint8_t deviceType = 0;
    // A drive found by its drive-list place whose record cannot be read:
    // the row names the read, not the status's firmware text.
    if (const int read = drive->getScsiDeviceType(&deviceType); read != 0) {
      status = processExitStatus(read);
      addDriveStatusRow(path, kDriveInfoUnread, read);
      continue;
    }
    if (deviceType != 0) ++nonDisk;

    switch (mode) {
      case Mode::kAll: {
        // The details are printed before the spare question is asked, so a failed spare read does
        // not take them away. The drive still gets a single status row: the spare failure if there
        // is one, else the status of the details.
        const int details = drive->printPdDetails(*responseObject);
        if (drive->isGlobalHotSpare() == 1 || drive->isHotSpare() == 1) {
          const std::string title = "Drive " + path + " Hot Spare Information";
          json::Object spare;
          const int spareStatus = drive->showSpareInfo(spare);
          if (spareStatus != 0) {
            addDriveStatusRow(path, "Failed to get HSP Information", spareStatus);
            status = spareStatus;
          } else {
            // A spare's details that could not all be read fail its row
            // as another drive's do.
            (*responseObject)[title] = spare;
            addDriveStatusRow(path, "-", details);
            if (details != 0) status = details;
          }
        } else {
          addDriveStatusRow(path, "-", details);
          if (details != 0) status = details;
        }
        break;
      }
      case Mode::kKeyId: {
        std::string keyId;
        const int keyStatus = drive->getSecurityKeyId(&keyId);
        if (keyStatus != 0) {
          status = keyStatus;
          addDriveStatusRow(path, drivecmd::errorText(keyStatus), keyStatus);
        } else {
          json::Object row;
          row["Drive-ID"] = Text(path);
          row["Key-ID"] = Text(keyId);
          responseArray->insert(row);
          addDriveStatusRow(path, "-", 0);
        }
        break;
      }
      case Mode::kHealth: {
        Adapter* adapter = nullptr;
        std::uint8_t flashModules = 0;
        // The flag stays 0 when the adapter cannot be had, so that case ends in the refusal below.
        // Both refusals leave the method at the first readable drive, because the support belongs
        // to the controller and not to a drive.
        if (manager->getAdapter(&adapter) == 0 && adapter != nullptr) {
          if (const int read = adapter->isDriveHealthSupported(&flashModules))
            return report(read, report::failedWith(kCtrlInfoUnread, read));
        }
        if (flashModules == 0) {
          return report(-1,
                        "This command applies to Jasko Velmaraz controllers only. All others will display a failure "
                        "status.");
        }
        const int health = drive->showHealthInfo(*responseObject);
        *operationName = "Show Drive Health Info";
        addDriveStatusRow(path, "-", health);
        if (health != 0) status = health;
        break;
      }
      case Mode::kTable: {
        // Drives of type 1 get no table row and no status row. A row is inserted even when its
        // status is a failure, so the drive stays visible.
        if (deviceType != 1) {
          json::Object row;
          const int rowStatus = drive->showDriveTableRow(row);
          responseArray->insert(row);
          addDriveStatusRow(path, "-", rowStatus);
          if (rowStatus != 0) status = rowStatus;
        }
        // Can hold only at the last drive, and only if every drive had a nonzero type: with three
        // such drives the count runs 1, 2, 3 and matches on the third. A single type 0 drive, or
        // one whose type could not be read, keeps it from matching.
        if (nonDisk == drives.getCount()) {
          *operationName = "For tape drives use \"/cx/sall show all\". Show Drive Info";
          status = 255;
        }
        break;
      }
    }
  }

  // A row in the array proves that at least one drive was selected, which keeps the count minus 1
  // below from wrapping. The legend is taken from the last drive for the whole table.
  if (mode == Mode::kTable && !responseArray->isEmpty()) {
    (*responseObject)["Drive Information"] = *responseArray;
    (*responseObject)[json::kLegacyMessage] = Text(drives.get(static_cast<std::uint16_t>(drives.getCount() - 1))->getDriveTableLegend());
  }
  return report(processExitStatus(status), "");
}

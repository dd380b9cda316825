// quendixkl's drive firmware download beyond quendix's: one image for many
// drives at once (a parallel update announced with a device bitmap), the
// status query of that update, and the offline modes E (the image in
// deferred pieces while the drive is held offline, optionally activated at
// once) and F (the activation alone).
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "cli/framework/CpController.h"
#include "cli/services/DocumentTree.h"
#include "commands/drive/DriveCommandSupport.h"
#include "commands/drive/DriveImageIdentity.h"
#include "commands/drive/DriveMicrocode.h"
#include "commands/drive/DrvOrEncFWDwnldCp.h"
#include "model/controller/Controller.h"
#include "model/element/Adapter.h"
#include "model/element/PhysicalDevice.h"
#include "model/element/ReportValues.h"
#include "model/manager/RaidManager.h"
#include "model/request/DcdbQdxDpParams.h"
#include "model/request/DcmdQdxDpParams.h"

using report::number;
using report::text;

namespace {

constexpr std::uint32_t kOpOfflineSwitch = 0x01130100;
constexpr std::uint32_t kOpPrepare = 0x01130200;
constexpr std::uint32_t kOpStatus = 0x01130300;
constexpr std::uint32_t kPrepareSize = 40;
constexpr std::size_t kBitmapAt = 8;
constexpr std::uint16_t kBitmapIds = 256;
constexpr std::uint32_t kStatusSize = 16928;
constexpr std::size_t kStatusCodesAt = 32;
constexpr std::uint8_t kInterfaceSata = 3;
constexpr int kBlockedAttempts = 3;
constexpr const char* kNoParallel = "FW doesnot support Parallel Drive FW Update.";
constexpr const char* kOfflineLeft = "Disable Offline failed.";
// No request withdraws a prepared update or empties a drive's download
// buffer, and nothing the tool can read tells beforehand that a transfer
// will be refused: a failed transfer says what it leaves. A parallel
// update whose image transfer failed stays prepared on the controller, its
// drives unchanged (they take an image only when it is whole), and the
// controller refuses a new update until it drops it.
constexpr const char* kParallelLeft =
    "; the update stays prepared on the controller, nothing was activated, and a new update is refused until the "
    "controller drops it";
// The deferred pieces a drive took before a failed mode E piece wait in
// its buffer, not activated: a new mode E download starts again at offset
// 0 and replaces them, where an activation would apply the incomplete image.
std::string modeELeft(std::uint64_t taken) {
  return "; the drive holds the first " + std::to_string(taken) +
         " bytes of the image, not activated: download it again before activating it";
}
// A whole image whose activation was refused waits in the drive's buffer
// as well, for an activation alone.
std::string imageLeft(std::uint64_t taken) {
  return "; the drive holds the " + std::to_string(taken) + " bytes of the image, not activated: mode=F activates it";
}

bool parallelSupported(RaidManager* manager) {
  Adapter* adapter = nullptr;
  if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr) return false;
  std::uint8_t supported = 0;
  return adapter->isParallelDriveFwUpdateSupported(&supported) == 0 && supported == 1;
}

Controller* controllerOf(CpController* processor) { return processor != nullptr ? processor->getController() : nullptr; }

}  // namespace

int DrvOrEncFWDwnldCp::sendDcmd(CpController* controller, std::uint32_t opcode, void* data, std::uint32_t size,
                                std::uint32_t mailbox0, std::uint32_t mailbox1, std::uint32_t mailbox2) {
  Controller* ctrl = controllerOf(controller);
  if (ctrl == nullptr) return -1;
  DcmdQdxDpParams request(opcode, mailbox0, mailbox1, mailbox2, data, size);
  return ctrl->execute(&request);
}

int DrvOrEncFWDwnldCp::setDriveFwOfflineMode(CpController* controller, bool on) {
  return sendDcmd(controller, kOpOfflineSwitch, nullptr, 0, on ? 1 : 0, 0, 0);
}

int DrvOrEncFWDwnldCp::prepareParallelDownload(CpController* controller, std::uint8_t* record, bool force,
                                               std::string* text) {
  // Mailbox bytes 0-3: 1, 0, 1, force.
  const std::uint32_t mailbox0 = 0x00010001u | (force ? 0x01000000u : 0u);
  const int status = sendDcmd(controller, kOpPrepare, record, kPrepareSize, mailbox0, 0, 0);
  if (text != nullptr) *text = status != 0 ? getErrorText(status) : std::string();
  return status;
}

int DrvOrEncFWDwnldCp::showDriveFwUpdateStatus(CpController* controller, ArrayList<PhysicalDevice*>* drives,
                                               bool explicitQuery, std::string* unread) {
  RaidManager* manager = controllerOf(controller) != nullptr ? RaidManager::getInstance(controllerOf(controller)) : nullptr;
  Adapter* adapter = nullptr;
  if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
    return report(-1, "Failed to communicate with the controller.");
  }
  if (!parallelSupported(manager)) return report(-1, kNoParallel);
  std::unique_ptr<std::uint8_t[]> page(new (std::nothrow) std::uint8_t[kStatusSize]());
  if (!page) return report(-1, "Memory Allocation Failed");
  const int status = sendDcmd(controller, kOpStatus, page.get(), kStatusSize, 0, 0, 0);
  if (status != 0) {
    const std::string named = report::failedWith("Failed to get the drive firmware update status", status);
    if (explicitQuery || unread == nullptr) return report(status, named);
    *unread = named;
    return status;
  }
  // The page's results: {device id, return code} for each bit set.
  struct Result {
    std::uint16_t deviceId;
    std::uint8_t code;
  };
  std::vector<Result> results;
  for (std::uint16_t id = 0; id < kBitmapIds; ++id)
    if (page[id / 8] & (1u << (id % 8))) results.push_back({id, page[kStatusCodesAt + id]});
  // Shown after a failed prepare or transfer, an empty page adds nothing:
  // the caller's report then gives the failure's reason.
  if (results.empty()) return explicitQuery ? report(-1, "Drive FW Update is not in progress") : -1;

  // A drive that cannot be read has no row; the query then fails.
  int driveUnread = 0;
  json::Array rows;
  for (std::uint16_t i = 0; drives != nullptr && i < drives->getCount(); ++i) {
    PhysicalDevice* drive = drives->get(i);
    std::uint16_t deviceId = 0;
    json::Object tableRow;
    int read = drive->getDeviceId(&deviceId);
    if (read == 0) read = drive->showDriveTableRow(tableRow);
    if (read != 0) {
      if (driveUnread == 0) driveUnread = read;
      continue;
    }
    const Result* found = nullptr;
    for (const Result& r : results)
      if (r.deviceId == deviceId) found = &r;
    json::Object row;
    row["EID:Slot"] = tableRow["EID:Slt"];
    row["DeviceID"] = number(deviceId);
    if (found == nullptr) {
      row["RetCode"] = text("-");
      row["Description"] = text("NA");
    } else {
      row["RetCode"] = number(found->code);
      row["Description"] = text(found->code != 0 ? drivecmd::errorText(found->code) : std::string("Success"));
    }
    rows.insert(row);
  }
  (*responseObject)["Drive Firmware Download status"] = rows;
  if (driveUnread != 0) return explicitQuery ? report(driveUnread, "Failed to get PD information") : driveUnread;
  return status;
}

std::string DrvOrEncFWDwnldCp::withUpdateStatus(CpController* controller, ArrayList<PhysicalDevice*>* drives,
                                                const std::string& failure) {
  std::string unread;
  // The rows are shown for what they tell; the caller's failure is the
  // result whatever their read gives, and a page that cannot be read is
  // named in the description.
  (void)showDriveFwUpdateStatus(controller, drives, false, &unread);
  return unread.empty() ? failure : failure + "; " + unread;
}

int DrvOrEncFWDwnldCp::downloadParallel(CpController* controller, ArrayList<PhysicalDevice*>* drives,
                                        const std::string& image) {
  if (!parallelSupported(currentRaidManager)) return report(-1, kNoParallel);
  std::uint8_t record[kPrepareSize] = {};
  drivecmd::consoleText("Starting microcode update .....please wait...\n");
  if (drives == nullptr || drives->getCount() == 0) return report(-1, "No valid Drives found");

  // Every drive of one interface; a mix is refused before anything is sent.
  // A drive whose interface cannot be read is of no known one.
  std::uint8_t interfaceType = 0;
  if (const int read = drives->get(0)->getInterfaceType(&interfaceType)) return report(read, "Failed to get PD information");
  for (std::uint16_t i = 1; i < drives->getCount(); ++i) {
    std::uint8_t other = 0;
    if (const int read = drives->get(i)->getInterfaceType(&other)) return report(read, "Failed to get PD information");
    if (other != interfaceType) return report(-1, "Mix of SAS and SATA drives in FW download is not allowed");
  }
  std::string lastPath;
  std::uint16_t lastId = 0;
  bool any = false;
  // A named drive that cannot be read stops the update before anything is
  // sent: the announcement would otherwise go out without it. Every drive
  // is still read, so each unread one gets its row.
  bool unread = false;
  for (std::uint16_t i = 0; i < drives->getCount(); ++i) {
    PhysicalDevice* drive = drives->get(i);
    const std::string path = drivecmd::drivePath(getControllerIndex(), drive);
    // An answer that cannot be read is no answer that the update may go on.
    std::uint8_t blocked = 0;
    int read = 0;
    for (int attempt = 0; attempt < kBlockedAttempts; ++attempt) {
      blocked = 0;
      read = drive->isMicrocodeUpdateBlocked(&blocked);
      if (read != 0 || blocked != 1) break;
      drivecmd::consoleText("MicroCode Update Operation not allowed. Retrying...\n");
      drivefw::pause(drivefw::kWaitSeconds);
    }
    if (read != 0) {
      failDrive(path, "Failed to get PD information.", read);
      unread = true;
      continue;
    }
    if (blocked == 1) {
      failDrive(path, "Operation not allowed.", 255);
      continue;
    }
    std::uint16_t deviceId = 0;
    const int status = drive->getDeviceId(&deviceId);
    if (status != 0) {
      failDrive(path, "Failed to get device ID.", status);
      unread = true;
      continue;
    }
    // The bitmap names device ids 0-255.
    if (deviceId >= kBitmapIds) {
      failDrive(path, "Invalid device ID", -1);
      continue;
    }
    record[kBitmapAt + deviceId / 8] |= static_cast<std::uint8_t>(1u << (deviceId % 8));
    lastPath = path;
    lastId = deviceId;
    any = true;
  }
  // Without a drive in the bitmap there is no one to address the image to.
  if (unread || !any) return report(status_ != 0 ? status_ : -1, "");

  const std::uint8_t mode = requestedMode_;
  if (mode != 5 && mode != 7) return report(-1, "Invalid mode.");
  const long long fileSize = getFileSize(image);
  const std::uint32_t transfers = countTransfers(image, mode, 0);
  if (fileSize <= 0 || transfers == 0) {
    failDrive(lastPath, "File open failed.", -1);
    return report(status_, "");
  }
  std::uint64_t size = static_cast<std::uint64_t>(fileSize);
  if (mode == 5) size = (size + 511) / 512 * 512;
  // The record counts transfers in one byte and bytes in 32 bits.
  if (transfers > 0xFF || size > 0xFFFFFFFFull) {
    failDrive(lastPath, "Firmware image is too large for the transfer.", -1);
    return report(status_, "");
  }
  record[0] = static_cast<std::uint8_t>(transfers);
  record[1] = 0;
  const auto bytes = static_cast<std::uint32_t>(size);
  std::memcpy(record + 4, &bytes, 4);

  // The controller is asked whether it is ready before the drives are
  // prepared: a controller that cannot be read leaves nothing prepared.
  int status = checkControllerReady(controller);
  if (status != 0)
    return report(status, report::failedWith("Controller not yet ready for download: the controller information "
                                             "could not be read",
                                             status));
  std::string errorText;
  status = prepareParallelDownload(controller, record, force_, &errorText);
  if (status != 0) {
    // The rows say how far each drive got; the failure reported next is
    // the result, with the controller's text and its status, and a status
    // page that cannot be read is named after it.
    return report(status, withUpdateStatus(controller, drives,
                                           report::failedWith(errorText.empty() ? std::string("Prepare for download failed.")
                                                                                : errorText,
                                                              status)));
  }

  drivecmd::consoleText("Flashing PD image .....please wait...\n");
  std::string error;
  if (mode == 7) {
    status = downloadMicrocodeSegmented(controller, lastId, image, 0, interfaceType, 0, 0, &error);
  } else {
    status = downloadMicrocode(controller, lastId, image, interfaceType, &error);
  }
  if (status != 0) {
    // The rows say how far each drive got; the failure reported next is
    // the result.
    std::string message =
        status == 61 ? std::string("Unsupported Hardware") : (!error.empty() ? error : drivecmd::errorText(status));
    if (message.empty() || message == "-") message = "Flashing PD image failed";
    return report(status, withUpdateStatus(controller, drives, report::failedWith(message, status) + kParallelLeft));
  }
  addDriveStatusRow(lastPath, "-", 0);
  // A drive left out of the bitmap keeps the command's failure.
  return report(status_, "Drive Firmware Download Initiated");
}

int DrvOrEncFWDwnldCp::downloadModeE(CpController* controller, std::uint16_t deviceId, const std::string& path,
                                     std::uint8_t interfaceType, std::string* message, std::uint64_t* taken) {
  if (taken != nullptr) *taken = 0;
  if (interfaceType == kInterfaceSata) {
    *message = "ModeE PD FW Flash is not supported on SATA Drives.";
    return -1;
  }
  if (getFileSize(path) < 0) {
    *message = "File open failed.";
    return -1;
  }
  // Deferred pieces (WRITE BUFFER 0Eh) without the activation.
  drivefw::FileImage image(path);
  std::string error;
  const int status = drivefw::downloadSegmented(controllerOf(controller), deviceId, image, 0, interfaceType, false, true,
                                                &error, nullptr, false, taken);
  if (status != 0) *message = !error.empty() ? error : std::string("ModeE PD FW Download failed.");
  return status;
}

int DrvOrEncFWDwnldCp::activateModeF(CpController* controller, std::uint16_t deviceId, std::uint8_t /*interfaceType*/,
                                     std::string* message) {
  const std::uint8_t cdb[10] = {0x3B, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0};
  std::string error;
  const int status = sendScsiPassThrough(controller, deviceId, sizeof cdb, cdb, 0, nullptr, &error);
  if (status != 0) *message = "ModeF PD FW Download failed.";
  return status;
}

int DrvOrEncFWDwnldCp::standardInquiry(CpController* controller, std::uint16_t deviceId) {
  Controller* ctrl = controllerOf(controller);
  if (ctrl == nullptr) return -1;
  const std::uint8_t cdb[6] = {0x12, 0, 0, 0, 0xFF, 0};
  std::uint8_t data[256] = {};
  std::uint8_t sense[32] = {};
  DcdbQdxDpParams request(4, deviceId, 0, sizeof cdb, cdb, 255, data, 2, sizeof sense, sense, 0, 0);
  return ctrl->execute(&request);
}

void DrvOrEncFWDwnldCp::downloadOffline(CpController* controller, const std::string& drivePath, std::uint16_t deviceId,
                                        std::uint8_t interfaceType, const std::string& image) {
  // The drive's row names the step that failed with the request's status,
  // and what the step left.
  auto fail = [&](const std::string& message, const char* fallback, int status, const std::string& left = "") {
    const int code = status != 0 ? status : -1;
    failDrive(drivePath, report::failedWith(!message.empty() ? message : std::string(fallback), code) + left, code);
  };
  int status = setDriveFwOfflineMode(controller, true);
  if (status != 0) return fail("", "Enable Offline failed.", status);
  // After a failed step the drives are brought back online; when that is
  // refused too, the drive's row says they stay offline, with its status.
  auto backOnline = [&]() -> std::string {
    const int back = setDriveFwOfflineMode(controller, false);
    if (back == 0) return std::string();
    return "; " + report::failedWith(kOfflineLeft, back) + ": the drives stay offline";
  };
  std::string message;
  bool activate = !modeE_;
  std::uint64_t taken = 0;
  if (modeE_) {
    status = downloadModeE(controller, deviceId, image, interfaceType, &message, &taken);
    if (status != 0) {
      const std::string left = taken != 0 ? modeELeft(taken) : std::string();
      return fail(message, "Mode E download failed.", status, left + backOnline());
    }
    activate = activateNow_;
  }
  if (activate) {
    message.clear();
    status = activateModeF(controller, deviceId, interfaceType, &message);
    if (status != 0) return fail(message, "Mode F activate failed.", status, (taken != 0 ? imageLeft(taken) : "") + backOnline());
    drivefw::pause(delaySeconds_);
    status = standardInquiry(controller, deviceId);
    if (status != 0) return fail("", "Failed in standard Inquiry.", status, backOnline());
  }
  status = setDriveFwOfflineMode(controller, false);
  if (status != 0) {
    // The update itself was made: the row says so beside the drives left
    // offline.
    const std::string made = activate ? "; the new firmware is active" : taken != 0 ? imageLeft(taken) : "";
    return fail("", kOfflineLeft, status, ": the drives stay offline" + made);
  }
  addDriveStatusRow(drivePath, "-", 0);
}

#include "commands/system/CtFlshCp.h"

#include <cstring>
#include <new>
#include <vector>

#include "model/element/Adapter.h"
#include "model/element/ReportValues.h"
#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "cli/framework/CpRegistration.h"
#include "model/request/DcmdQdxDpParams.h"
#include "cli/services/DocumentTree.h"
#include "cli/services/FileIO.h"
#include "cli/frontend/KeyValue.h"
#include "cli/services/MessageCatalogue.h"
#include "model/manager/RaidManager.h"
#include "model/system/SystemVmware.h"
#include "cli/frontend/TokenCodes.h"
#include "qdx/QdxCtrlInfo.h"
#include "commands/system/SinglePushDriveOps.h"
#include "commands/system/FlashSession.h"
#include "commands/system/SystemText.h"

namespace {

constexpr std::uint32_t kCtrlInfo = 0x01010000;
constexpr std::uint32_t kFlashOpen = 0x010F0100;
constexpr std::uint32_t kFlashDownload = 0x010F0200;
constexpr std::uint32_t kFlashFlash = 0x010F0300;
constexpr std::uint32_t kChunk = 32768;
constexpr int kOpenAttempts = 3;
constexpr std::uint32_t kOpenPause = 30;

constexpr int kStatusValidateFailed = 17;
constexpr int kStatusFlashBusy = 15;
constexpr int kStatusPreservedCache = 84;
constexpr int kStatusFlashNoMemory = 14;
constexpr int kStatusImageNotSupported = 104;
constexpr int kStatusOnlineNotPossible = 105;

System* defaultSystem = nullptr;

bool bit(const std::uint8_t* info, std::size_t byte, unsigned n) { return ((info[byte] >> n) & 1) != 0; }
bool onlineUpdateSupported(const std::uint8_t* info) { return bit(info, 1958, 0); }
bool forcedFlashSupported(const std::uint8_t* info) { return bit(info, 2025, 7); }

json::TrivialType_T<std::string> text(const std::string& value) {
  return json::TrivialType_T<std::string>(value);
}

}  // namespace

CtFlshCp::CtFlshCp() = default;

void CtFlshCp::setDefaultSystem(System* system) { defaultSystem = system; }

CtFlshCp::~CtFlshCp() { freeHeaders(); }

void CtFlshCp::freeHeaders() {
  if (headers_ == nullptr) return;
  for (std::uint16_t i = 0; i < headers_->getCount(); ++i) delete headers_->get(i);
  delete headers_;
  headers_ = nullptr;
}

CommandProcessor* CtFlshCp::create(unsigned short controllerType) {
  static ArrayList<unsigned short> accepted(2);
  static const unsigned short kTypes[] = {kCpTypeRaid};
  if (!isControllerTypeAccepted(accepted, kTypes, controllerType)) return nullptr;
  return new (std::nothrow) CtFlshCp;
}

[[gnu::hot]] ArrayList<unsigned short>* CtFlshCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(1);
  if (ids != nullptr) ids->add(TOKEN_CPID_CTRL_FWFLASH);
  return ids;
}

int CtFlshCp::sendFlashDcmd(std::uint32_t opcode, std::uint32_t mailbox0, void* data,
                            std::uint32_t size, CpController* controller) {
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  if (ctrl == nullptr) return -1;
  DcmdQdxDpParams request(opcode, mailbox0, 0, 0, data, size);
  return ctrl->execute(&request);
}

int CtFlshCp::process(CpController* controller, ParsedObject* parsed) {
  if (system_ == nullptr) system_ = defaultSystem != nullptr ? defaultSystem : SystemVmware::getInstance();
  if (driveOps_ == nullptr) driveOps_ = getSinglePushDriveOps();
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  if (manager == nullptr) return -1;
  if (int status = manager->refresh()) return status;
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
    return report(-1, "Failed to communicate with the Controller.");
  }

  auto* command = dynamic_cast<CmdObject*>(parsed);
  if (command == nullptr) return report(-1, "Cannot cast to fwFlashPo object");
  KeyValueLookup lookup(command->getKeyValues());
  KeyValue* fileItem = lookup.getKeyValue(TOKEN_FILEPATH, 0);
  if (fileItem == nullptr) return report(-1, "File option is missing");
  const std::string path = fileItem->getValue();
  if (path.empty()) return report(-1, "source file name is missing");
  const bool noSignature = lookup.getKeyCount(TOKEN_NOSIGCHK) > 0;
  const bool noVersion = lookup.getKeyCount(TOKEN_NOVERCHK) > 0;
  const bool resetNow = lookup.getKeyCount(TOKEN_RESETNOW) > 0;
  const bool force = lookup.getKeyCount(TOKEN_FORCE) > 0;

  long size = getImageSize(path.c_str());
  if (KeyValue* type = lookup.getKeyValue(TOKEN_FWTYPE, 0)) {
    long long value = 0;
    if (systemtext::parseNumber(type->getValue(), 0, 1, &value)) {
      firmwareType_ = static_cast<std::uint8_t>(value);
    } else {
      firmwareType_ = 2;
      return report(-1, "Invalid FW Type");
    }
  }
  // The flash open takes the size as a u32 and the file is positioned with
  // int offsets: larger files are refused like malformed ones.
  if (size > 0x7FFFFFFFL ||
      (firmwareType_ != 1 && (size == -1 || (static_cast<unsigned long>(size) & 0xFFFFu) != 0))) {
    return report(kStatusValidateFailed,
                  systemtext::format("Failed to validate Image file %s", path.c_str()));
  }

  FileIO* io = FileIO::getInstance();
  FileHandle* file = io->open(path.c_str(), "rb");
  if (file == nullptr) {
    return report(-1, systemtext::format("Image file %s open failed", path.c_str()));
  }
  struct Closer {
    FileIO* io;
    FileHandle*& file;
    ~Closer() {
      if (file != nullptr) (void)io->close(file);  // opened for reading only
    }
  } closer{io, file};

  std::vector<std::uint8_t> info(sizeof(QdxCtrlInfo), 0);
  int status = sendFlashDcmd(kCtrlInfo, 0, info.data(), static_cast<std::uint32_t>(info.size()), controller);
  if (status != 0) return report(status, "Failed to get controller information");
  if (resetNow && !onlineUpdateSupported(info.data())) return report(-1, "Online FW update not supported");
  std::uint32_t oemId = 0;
  status = adapter->getOem(&oemId);
  if (status != 0) return report(status, "Failed to get controller information");

  if (loadFlashHeaders(file, size) != 0) return report(-1, "The image file is invalid!!!");

  // The image is tested before anything of it is sent, drive images
  // included.
  if (!(noSignature && noVersion)) {
    std::string failure;
    if (!noSignature) {
      status = checkSignature(info.data(), &failure);
      if (status != 0) return report(status, failure);
    }
    if (!noVersion) {
      status = runVersionTests(controller, adapter, info.data(), oemId, force, &failure);
      if (status != 0) return report(status, failure);
    }
  }

  // Whether the single-push drive images go to the drives or with the
  // controller's image rests on its flash modules: unread, nothing is sent.
  int driveStatus = 0;
  std::uint8_t flashModules = 0;
  if (const int read = adapter->isDriveHealthSupported(&flashModules))
    return report(read, report::failedWith(kCtrlInfoUnread, read));
  if (flashModules != 0) {
    bool fatal = false;
    driveStatus = updateDrivesFromComponents(controller, file, size, &size, &fatal);
    if (fatal) return driveStatus;
  }

  const std::uint32_t flashSize = static_cast<std::uint32_t>(size);
  // A session an earlier run left open is closed first.
  const int closeFailure = flashsession::closeEarlier(controller != nullptr ? controller->getController() : nullptr);
  // The open that fails every time is reported with its first failure's
  // status, the one the retries followed.
  int firstOpenFailure = 0;
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    status = sendFlashDcmd(kFlashOpen, flashSize, nullptr, 0, controller);
    if (status == 0) break;
    if (firstOpenFailure == 0) firstOpenFailure = status;
    systemtext::console("Controller FLASH Open Failed. Retrying...\n");
    (void)system_->sleep(kOpenPause);  // a pause cut short only asks again sooner
  }
  if (status != 0 && closeFailure != 0)
    return report(closeFailure, report::withStatus("Controller FLASH Close Failed", closeFailure));
  if (status != 0) {
    status = firstOpenFailure;
    switch (status) {
      case kStatusFlashBusy: return report(status, "Flash download is already in progress. Stop!!!");
      case kStatusPreservedCache:
        return report(status, "Controller has preserved cache for offline or missing VDs.");
      case kStatusFlashNoMemory:
        return report(status, "Firmware Failed to Allocate Memory for Flash. Stop!!!");
      default: return report(status, flashsession::failureText("Controller FLASH Open Failed", status));
    }
  }

  bool readFailed = false;
  const int sent = transfer(controller, file, flashSize, &readFailed);
  (void)io->close(file);  // opened for reading only
  file = nullptr;
  if (sent != 0) {
    const std::string left = closeAfterFailure(controller);
    if (!readFailed) report(sent, report::withStatus("Failed to Download Flash. Stop!!!", sent) + left);
    else if (!left.empty()) report(sent, left.substr(2));
    return sent;
  }

  std::vector<std::uint8_t> fresh(sizeof(QdxCtrlInfo), 0);
  status = sendFlashDcmd(kCtrlInfo, 0, fresh.data(), static_cast<std::uint32_t>(fresh.size()), controller);
  // The flash session is not left open behind a failure; the close is
  // best effort, the failure reported is the run's.
  if (status != 0) return report(status, "Failed to get controller information" + closeAfterFailure(controller));
  systemtext::console(systemtext::message(0x3180D));

  if (force && !forcedFlashSupported(fresh.data()))
    return report(-1, "FW force flash is not supported" + closeAfterFailure(controller));
  if (resetNow) {
    if (!onlineUpdateSupported(fresh.data()))
      return report(-1, "Online FW update not supported" + closeAfterFailure(controller));
    // A refused online activation leaves the staged image behind in an
    // open session: it is closed, as without RESETNOW, and a close that
    // fails is named.
    status = sendFlashDcmd(kFlashFlash, 1u | (force ? 0x100u : 0u), nullptr, 0, controller);
    if (status != 0) {
      const std::string left = closeAfterFailure(controller);
      if (status == kStatusImageNotSupported) return report(status, "flash image is not supported" + left + "\n");
      if (status == kStatusOnlineNotPossible) {
        return report(status,
                      "Online FW update is not possible.Please reboot the system for the changes to "
                      "take effect" +
                          left + "\n");
      }
      return report(status, flashsession::failureText("Controller FLASH Failed", status) + left);
    }
  } else {
    // A refused activation leaves the staged image behind in an open
    // session: it is closed, so the controller is as it was before the run.
    status = sendFlashDcmd(kFlashFlash, force ? 0x100u : 0u, nullptr, 0, controller);
    if (status != 0) {
      const std::string left = closeAfterFailure(controller);
      if (status == kStatusImageNotSupported) {
        return report(status, systemtext::format("Flash image is not supported %s", force ? "" : ", Try force.") +
                                  left + "\n");
      }
      return report(status, flashsession::failureText("Controller FLASH Failed", status) + left);
    }
  }

  const std::string done = resetNow ? "F/W Flash Completed."
                                    : "F/W Flash Completed. Please reboot the system for the "
                                      "changes to take effect";
  if (!noVersion) {
    if (versions_.packageTest) {
      (*responseObject)["Current package version"] = text(versions_.current);
      (*responseObject)["New package version"] = text(versions_.next);
    } else if (versions_.firmwareTest) {
      (*responseObject)["Current FW version"] = text(versions_.current);
      (*responseObject)["New FW version"] = text(versions_.next);
    }
  }
  showDetailAlways = 0;
  return report(driveStatus != 0 ? -1 : 0, done);
}

std::string CtFlshCp::closeAfterFailure(CpController* controller) {
  const int close = flashsession::closeAfterFailure(controller != nullptr ? controller->getController() : nullptr);
  if (close == 0) return "";
  return ". " + flashsession::leftOpen(close);
}

int CtFlshCp::transfer(CpController* controller, FileHandle* file, std::uint32_t size,
                       bool* readFailed) {
  *readFailed = false;
  FileIO* io = FileIO::getInstance();
  std::vector<std::uint8_t> buffer(kChunk);
  if (io->seek(file, 0, 0) != 0) {
    *readFailed = true;
    systemtext::console("\nFile Read Error!!!!!!");
    systemtext::console(systemtext::message(0x3180C));
    return -1;
  }
  std::uint64_t sent = 0;
  std::uint64_t position = 0;
  std::uint32_t chunk = 0;
  unsigned progress = 0;
  for (;;) {
    const std::uint64_t left = size > position ? size - position : 0;
    const std::uint32_t want = left > kChunk - 1 ? kChunk : static_cast<std::uint32_t>(left);
    const std::size_t got = want > 0 ? io->read(buffer.data(), 1, want, file) : 0;
    const bool readError = io->error(file) != 0;
    if (!(got == kChunk || (got > 0 && !readError))) {
      if (readError) {
        *readFailed = true;
        systemtext::console("\nFile Read Error!!!!!!");
        systemtext::console(systemtext::message(0x3180C));
        return -1;
      }
      systemtext::console("\rDownload Completed.     \n");
      return 0;
    }
    position += got;
    const int status = sendFlashDcmd(kFlashDownload, kChunk * chunk, buffer.data(),
                                     static_cast<std::uint32_t>(got), controller);
    if (status != 0) return status;
    sent += got;
    // Whole numbers in 64 bits, so large images do not wrap the figure.
    if ((static_cast<std::uint64_t>(progress) + 5) * size / 100 < sent) {
      progress += 5;
      systemtext::console(systemtext::format("\r%u %%  Download Completed", progress));
    }
    ++chunk;
  }
}

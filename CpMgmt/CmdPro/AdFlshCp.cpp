#include "CpMgmt/CmdPro/AdFlshCp.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "cli/services/FileIO.h"
#include "CpMgmt/CmdPro/LegacyCpSupport.h"
#include "cli/services/Logging.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/element/ReportValues.h"
#include "commands/system/CtFlshCp.h"
#include "commands/system/FlashSession.h"

namespace {

constexpr std::uint32_t kOpCtrlInfo = 0x01010000;
constexpr std::uint32_t kOpBbuDesign = 0x05030000;
constexpr std::uint32_t kOpFlashOpen = 0x010F0100;
constexpr std::uint32_t kOpFlashDownload = 0x010F0200;
constexpr std::uint32_t kOpFlashWrite = 0x010F0300;
constexpr std::uint32_t kPiece = 32768;
constexpr std::size_t kHeaderBytes = sizeof(_FLASH_HDR);

// Ends the session this run opened, after a failure that stays the result.
// A session that cannot be closed is left open on the adapter: that is
// named, as a later flash meets it.
void closeAfterFailure(CpController* controller) {
  const int status = flashsession::closeAfterFailure(legacycp::controllerOf(controller));
  if (status != 0) legacycp::text(flashsession::leftOpen(status) + "\n");
}

}  // namespace

AdpFwFlashCp::~AdpFwFlashCp() {
  if (componentHeaders_ == nullptr) return;
  for (std::uint32_t i = 0; i < componentHeaders_->getCount(); ++i) {
    delete componentHeaders_->get(static_cast<std::uint16_t>(i));
  }
  delete componentHeaders_;
}

int AdpFwFlashCp::compareVersions(const char* a, const char* b) { return CtFlshCp::compareVersions(a, b); }

long AdpFwFlashCp::getFileSize(const char* path) {
  FileIO* io = FileIO::getInstance();
  FileHandle* file = io->open(path, "r");
  if (file == nullptr) {
    printMessage(0x30009, path);
    return -1;
  }
  long size = -1;
  if (io->seek(file, 0, -1) == 0) size = io->tell(file);
  // Closing a file that was only read decides nothing (so below).
  (void)io->close(file);
  return size;
}

int AdpFwFlashCp::buildComponentList(FileHandle* file, long size) {
  if (componentHeaders_ == nullptr) {
    componentHeaders_ = new (std::nothrow) ArrayList<_FLASH_HDR*>(4);
    if (componentHeaders_ == nullptr) return 1;
  }
  return CtFlshCp::scanComponentHeaders(file, size, fwType_, componentHeaders_);
}

int AdpFwFlashCp::process(CpController* controller, ParsedObject* command) {
  const std::uint8_t adapter = legacycp::adapterNumber(controller);
  auto* record = dynamic_cast<AdpFwFlashPo*>(command);
  if (record == nullptr) {
    printMessage(0x11, adapter, "AdpFwFlashPo *");
    return -1;
  }
  const std::string path = record->getFileName();
  const long size = getFileSize(path.c_str());
  fwType_ = record->getFwType();
  if (fwType_ > 1) {
    legacycp::text("Invalid FW Type\n");
    return -1;
  }
  if (fwType_ != 1 && (size < 0 || (static_cast<unsigned long>(size) & 0xFFFFu) != 0)) {
    printMessage(0x31800, path.c_str());
    return 17;
  }
  if (size < 0) return -1;  // already told: the file did not open

  FileIO* io = FileIO::getInstance();
  FileHandle* file = io->open(path.c_str(), "rb");
  if (file == nullptr) {
    printMessage(0x30009, path.c_str());
    return -1;
  }
  std::vector<std::uint8_t> info(2384, 0);
  int status = legacycp::sendDcmd(controller, kOpCtrlInfo, 0, info.data(), 0);
  if (status != 0) {
    legacy::printMessageWithStatus(status, 0x31803);
    (void)io->close(file);
    return status;
  }
  const legacycp::Bytes ctrl(info.data(), info.size());
  printMessage(0x18, adapter, ctrl.text(1344, 80).c_str());
  printMessage(0x17, ctrl.u16(0), ctrl.u16(2));

  const bool noSignature = record->getNoSignatureCheck() != 0;
  const bool noVersion = record->getNoVersionCheck() != 0;
  if (!(noSignature && noVersion)) {
    bool refused = buildComponentList(file, size) != 0;
    if (!refused && !noSignature && componentHeaders_->get(0)->signature != ctrl.u32(176)) refused = true;
    if (refused) {
      printMessage(0x31802);
      (void)io->close(file);
      return 17;
    }
    if (!noVersion) {
      const int newer = checkVersion(controller, info.data(), adapter);
      if (newer < 0) {
        (void)io->close(file);
        return versionUnread_;
      }
      if (newer == 0) {
        printMessage(0x31808);
        (void)io->close(file);
        return -1;
      }
    }
  }
  return flash(controller, file, size, record->getResetNow() != 0, adapter);
}

int AdpFwFlashCp::checkVersion(CpController* controller, const std::uint8_t* info, std::uint8_t adapter) {
  versionUnread_ = -1;
  const legacycp::Bytes ctrl(info, 2384);
  const _FLASH_HDR* found = nullptr;
  for (std::uint32_t i = 0; componentHeaders_ != nullptr && i < componentHeaders_->getCount(); ++i) {
    const _FLASH_HDR* header = componentHeaders_->get(static_cast<std::uint16_t>(i));
    if (flashimage::hasName(*header, "APP ", 5) || flashimage::hasName(*header, "TMMC", 5)) {
      found = header;
      break;
    }
  }
  if (found == nullptr) return 1;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(found);

  if (flashimage::hasName(*found, "APP ", 5)) {
    std::string appVersion;
    bool appFound = false;
    const std::uint32_t images = ctrl.u32(180) < 8 ? ctrl.u32(180) : 8;
    for (std::uint32_t k = 0; k < images; ++k) {
      const std::size_t entry = 184 + 72 * k;
      if (std::memcmp(info + entry, "APP", 3) != 0) continue;
      appVersion = ctrl.text(entry + 8, 32);
      appFound = true;
      break;
    }
    const std::string package = ctrl.text(1600, 96);
    if (!package.empty() && found->keyValueOffset < found->componentLength) {
      std::string imagePackage;
      bool valid = false;
      if (flashimage::findKeyValue(bytes, kHeaderBytes, found->keyValueOffset, "PACKAGE", &imagePackage, &valid) &&
          valid) {
        printMessage(0x31806, package.c_str());
        printMessage(0x31807, imagePackage.c_str());
        return compareVersions(imagePackage.c_str(), package.c_str()) < 1 ? 0 : 1;
      }
    }
    if (appFound) {
      std::string imageVersion;
      // A version text that does not lie inside the header is not a version.
      if (!flashimage::versionText(*found, &imageVersion)) return 0;
      printMessage(0x31804, appVersion.c_str());
      printMessage(0x31805, imageVersion.c_str());
      return compareVersions(imageVersion.c_str(), appVersion.c_str()) < 1 ? 0 : 1;
    }
    return 1;
  }

  std::uint8_t design[64] = {};
  const int status = legacycp::sendDcmd(controller, kOpBbuDesign, 0, design, 0);
  if (status != 0) {
    appLogMessage("CpMgmt/CmdPro/AdFlshCp", __LINE__, 3, 3, 0x301, kOpBbuDesign, status);
    legacy::printMessageWithStatus(status, 0x18, adapter, "Get BBU Design Info Failed.");
    versionUnread_ = status;
    return -1;
  }
  const legacycp::Bytes designBytes(design, sizeof design);
  const std::string installed = designBytes.text(49, 8);
  std::string imageVersion;
  if (!flashimage::versionText(*found, &imageVersion)) return 0;
  printMessage(0x31804, installed.c_str());
  printMessage(0x31805, imageVersion.c_str());
  // The first six characters decide; only an image below the installed
  // version is refused, so the same one can be written again.
  for (std::size_t i = 0; i < 6; ++i) {
    const unsigned char a = i < imageVersion.size() ? static_cast<unsigned char>(imageVersion[i]) : 0;
    const unsigned char b = i < installed.size() ? static_cast<unsigned char>(installed[i]) : 0;
    if (a != b) return a > b ? 1 : 0;
    if (a == 0) break;
  }
  return 1;
}

int AdpFwFlashCp::flash(CpController* controller, FileHandle* file, long size, bool resetNow,
                        std::uint8_t adapter) {
  FileIO* io = FileIO::getInstance();
  // A session an earlier run left open is closed first. A close that
  // failed may leave it open: an open that then fails met it, and the
  // close's failure is the first.
  const int earlierClose = flashsession::closeEarlier(legacycp::controllerOf(controller));
  int status = legacycp::sendDcmd(controller, kOpFlashOpen, static_cast<std::uint32_t>(size), nullptr, 0);
  if (status != 0) {
    if (earlierClose != 0) legacycp::text(flashsession::leftOpen(earlierClose) + "\n");
    // The two texts of their own say what the firmware refused; the other
    // refusals are named by their status.
    if (status == 14 || status == 15) printMessage(status == 14 ? 0x31809 : 0x3180a);
    else legacy::printMessageWithStatus(status, 0x3180b);
    (void)io->close(file);  // opened for reading only
    return earlierClose != 0 ? earlierClose : status;
  }

  // The image is sent from its first byte: one that cannot be found again
  // sends none of it.
  std::vector<std::uint8_t> piece(kPiece, 0);
  if (io->seek(file, 0, -2) != 0) {
    printMessage(0x31801);
    (void)io->close(file);
    closeAfterFailure(controller);
    return -1;
  }
  std::uint64_t sent = 0;
  unsigned shown = 0;
  for (std::uint32_t n = 0;; ++n) {
    const std::size_t got = io->read(piece.data(), 1, kPiece, file);
    if (got == kPiece || (got > 0 && io->error(file) == 0)) {
      status = legacycp::sendDcmd(controller, kOpFlashDownload, n * kPiece, piece.data(),
                                  static_cast<std::uint32_t>(got));
      if (status != 0) {
        legacy::printMessageWithStatus(status, 0x3180c);
        break;
      }
      sent += got;
      if ((static_cast<std::uint64_t>(shown) + 5) * static_cast<std::uint64_t>(size) / 100 < sent) {
        shown += 5;
        std::fprintf(stdout, "\r%d%%   Completed", shown);
        legacycp::text(legacycp::format("\r%d %%  Download Completed", shown));
      }
      continue;
    }
    if (io->error(file) != 0) {
      std::fputs("\nFile Read Error!!!!!!\n", stdout);
      printMessage(0x3180c);
      status = -1;
    } else {
      legacycp::text("\rDownload Completed.     \n");
    }
    break;
  }
  (void)io->close(file);
  if (status != 0) {
    closeAfterFailure(controller);
    return status;
  }

  std::vector<std::uint8_t> info(2384, 0);
  status = legacycp::sendDcmd(controller, kOpCtrlInfo, 0, info.data(), 0);
  if (status != 0) {
    legacy::printMessageWithStatus(status, 0x31803);
    closeAfterFailure(controller);
    return status;
  }
  printMessage(0x3180d);
  if (resetNow) {
    if ((info[1958] & 0x01) == 0) {
      legacycp::text("Online FW update not supported");
      closeAfterFailure(controller);
      return -1;
    }
    status = legacycp::sendDcmd(controller, kOpFlashWrite, 1, nullptr, 0);
    if (status == 105) {
      // A refused activation leaves the session open, with the image the
      // controller was given: it is closed, as after any other failure.
      legacycp::text("Online FW update is not possible.Please reboot the system for the changes to take effect\n");
      closeAfterFailure(controller);
      return 105;
    }
  } else {
    status = legacycp::sendDcmd(controller, kOpFlashWrite, 0, nullptr, 0);
  }
  if (status != 0) {
    printMessage(status == 110 ? 0x37230 : status == 111 ? 0x37231 : 0x3180e);
    closeAfterFailure(controller);
    return status;
  }
  printMessage(0x3180f, adapter);
  if (!resetNow) printMessage(0x3611e);
  return 0;
}

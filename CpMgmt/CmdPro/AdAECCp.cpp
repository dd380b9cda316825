/*
 * Runs three commands against one controller: control and readout of the event capture, the link
 * speed of one PHY, and the version listings. A process() takes the adapter number from the
 * controller, casts the parsed object to the record it expects, gives up with -1 if that cast
 * fails, and then lets the record's fields choose the work. The capture command goes through the
 * Adapter object, while the other two read controller information with sendDcmd before doing
 * anything else. In the version command that read fills the member ctrlInfo, so printCtrlVersion()
 * relies on process() having run it first. A nonzero status from the controller is reported and
 * becomes the command's result.
 */
#include "CpMgmt/CmdPro/AdAECCp.h"

#include <fcntl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "model/element/Adapter.h"
#include "cli/services/BuildVariant.h"
#include "cli/services/CtPrint.h"
#include "cli/services/FileIO.h"
#include "cli/services/ReplacementFile.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "CpMgmt/CmdPro/LegacyCpSupport.h"
#include "cli/services/Logging.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/element/PhysicalDevice.h"
#include "model/element/ReportValues.h"
#include "model/manager/RaidManager.h"
#include "model/request/DpParams.h"
#include "qdx/QdxDriverIoctl.h"
#include "qov_platform_io.h"

using legacycp::Bytes;
using legacycp::format;
using legacycp::text;

namespace {

// The status getAecEvents() answers while the capture has not been stopped. process() turns it
// into a plain message and -1 instead of a read failure.
constexpr int kCaptureRunning = 97;
// Bytes in one capture segment. It sizes both the read buffer and each write, so a saved file is a
// whole multiple of 32768 bytes long.
constexpr std::uint32_t kSegment = 32768;

}  // namespace

// Actions 1 to 4, 7 and 8 make one adapter call and report it through done(); 5 saves the capture
// to a file and 6 prints the settings. An action outside these returns 0 and prints nothing.
int AdAECCp::process(CpController* controller, ParsedObject* command) {
  const std::uint8_t index = legacycp::adapterNumber(controller);
  // The cast gives null both for a null command and for a record of another type, so one test
  // covers the two.
  auto* record = dynamic_cast<AdAECPo*>(command);
  if (record == nullptr) {
    printMessage(0x11, index, "AdAECPo *");
    return -1;
  }
  Adapter* adapter = legacycp::adapterOf(controller, index, true);
  if (adapter == nullptr) return -1;
  // A change the controller refuses is named with its status, which is the
  // command's result.
  auto done = [index](int status, const char* message, const char* failure) {
    if (status != 0) {
      legacy::printReadFailure(index, failure, status);
      return status;
    }
    text(message);
    return 0;
  };
  switch (record->getAction()) {
    case 1:
      return done(adapter->startAec(record->getNumEvents()), "Advanced Event Capture is started.\n",
                  "Failed to start the Advanced Event Capture");
    case 2:
      return done(adapter->stopAec(), "Advanced Event Capture is stopped.\n",
                  "Failed to stop the Advanced Event Capture");
    case 3:
      return done(adapter->disableAec(), "Advanced Event Capture is disabled.\n",
                  "Failed to disable the Advanced Event Capture");
    case 4:
      return done(adapter->setAecMode(record->getCaptureMode()), "Advanced Event Capture mode is set.\n",
                  "Failed to set the Advanced Event Capture mode");
    case 7:
      return done(adapter->setAecFilterMask(record->getFilterMask(), record->getGroup()),
                  "Advanced Event Capture filter mask is set. \n", "Failed to set the Advanced Event Capture filter mask");
    case 8:
      return done(adapter->clearAecFilterMask(record->getFilterMask(), record->getGroup()),
                  "Advanced Event Capture mode filter mask is cleared. \n",
                  "Failed to clear the Advanced Event Capture filter mask");
    case 5: {
      // The capture is written beside the named file and takes its place
      // only when every segment was read and written.
      const std::string name = record->getFileName();
      ReplacementFile file;
      // The file is opened before the controller is asked for anything, so a name that cannot be
      // used ends the command before the first read.
      if (!file.open(name)) {
        appLogText(__FILE__, __LINE__, 3, 3, ("Failed to open the event capture file " + name).c_str());
        printMessage(0x30009, fileOpenFailureDetail(name, file.error()).c_str());
        return -1;
      }
      std::uint8_t settings[40] = {};
      if (const int read = adapter->getAecSettings(settings); read != 0) {
        legacy::printReadFailure(index, "Failed to get the event capture settings", read);
        return read;
      }
      // Segment numbers are one byte wide.
      const std::uint32_t segments = std::min<std::uint32_t>(Bytes(settings, sizeof settings).u32(12), 256);
      std::vector<std::uint8_t> segment(kSegment, 0);
      for (std::uint32_t n = 0; n < segments; ++n) {
        // The buffer is reused and written out in full, so it is cleared first; otherwise a short
        // answer would be followed by the tail of the previous segment.
        std::fill(segment.begin(), segment.end(), 0);
        std::uint32_t count = 0;
        const int status = adapter->getAecEvents(segment.data(), static_cast<std::uint8_t>(n), &count);
        // Tested ahead of the general check because 97 is nonzero as well and would be reported
        // there as a failed segment read. Returning here skips commit(), so the named file is not
        // replaced.
        if (status == kCaptureRunning) {
          text("Advanced Event Capture is not stopped.");
          text("\n");
          return -1;
        }
        // A segment that was not read is not written as captured events.
        if (status != 0) {
          legacy::printReadFailure(index, format("Failed to get event capture segment %u", static_cast<unsigned>(n)), status);
          return status;
        }
        if (!file.write(segment.data(), kSegment)) return -1;
      }
      // With a segment count of 0 the loop writes nothing and an empty file is committed.
      if (!file.commit()) return -1;
      text("Events are captured in the file ");
      text(name);
      text("\n");
      return 0;
    }
    case 6: {
      std::uint8_t settings[40] = {};
      if (const int read = adapter->getAecSettings(settings); read != 0) {
        legacy::printReadFailure(index, "Failed to get the event capture settings", read);
        return read;
      }
      // Bytes 0 to 2 of the settings are flags, where any nonzero value counts as set, and five
      // 32-bit values follow from byte 4 to byte 23.
      const Bytes s(settings, sizeof settings);
      text("Advanced Event Capture Settings: \n\n");
      printMessage(0x3720d, s.u8(0) != 0 ? "Yes" : "No");
      printMessage(0x3720e, s.u8(1) != 0 ? "Started" : "Stopped");
      printMessage(0x3720f, s.u8(2) != 0 ? "Full" : "Continuous");
      printMessage(0x37207, s.u32(4));
      printMessage(0x37208, s.u32(8));
      printMessage(0x37209, s.u32(12));
      printMessage(0x3720a, s.u32(16));
      printMessage(0x3720b, s.u32(20));
      return 0;
    }
    default: return 0;
  }
}

// Packs both settings into the command's parameter word, the PHY number in bits 0 to 7 and the
// speed in bits 8 to 15: PHY 3 with speed 4 gives 0x0403. The status of sendDcmd is passed on
// unchanged.
int AdpPhySetLinkSpeedCp::sendPhyCommand(std::uint32_t opcode, void* data, std::uint8_t phy, std::uint8_t speed,
                                         CpController* controller) {
  return legacycp::sendDcmd(controller, opcode, static_cast<std::uint32_t>(phy) | (static_cast<std::uint32_t>(speed) << 8),
                            data, 0);
}

int AdpPhySetLinkSpeedCp::process(CpController* controller, ParsedObject* command) {
  const std::uint8_t index = legacycp::adapterNumber(controller);
  auto* record = dynamic_cast<AdpPhySetLinkSpeedParsedObject*>(command);
  if (record == nullptr) {
    printMessage(0x11, index, "AdpPhySetLinkSpeedParsedObject *");
    return -1;
  }
  const std::uint8_t speed = record->getLinkSpeed();
  // Zero and the single bits 1, 2, 4 and 8 pass. Values such as 3 or 16 end here, before any
  // command reaches the controller.
  if (speed != 0 && speed != 1 && speed != 2 && speed != 4 && speed != 8) {
    text("Phy-Link-Speed can have only 5 values(0,1,2,4 and 8).\n");
    return -1;
  }
  std::uint8_t info[2384] = {};
  // Read for every speed although just speed 8 needs it, so a controller that cannot give its
  // information refuses the other speeds as well.
  int status = legacycp::sendDcmd(controller, 0x01010000, 0, info, 0);
  if (status != 0) {
    legacy::printMessageWithStatus(status, 0x36017, index, "Controller information");
    return status;
  }
  // Byte 104 holds the device interface bits; 0x20 is the one the diagnostic report shows as
  // SAS-12G. Speeds below 8 are sent without such a check.
  if (speed == 8 && (info[104] & 0x20) == 0) {
    text(" Requested Phy-Link-Speed is not supported on this controller\n");
    return -1;
  }
  // The data pointer is null because the whole setting travels in the parameter word.
  status = sendPhyCommand(0x07050000, nullptr, record->getPhy(), speed, controller);
  if (status != 0) {
    legacy::printMessageWithStatus(status, 0x3600d, index);
    return status;
  }
  return 0;
}

// Prints from ctrlInfo alone and sends no command, so it needs the buffer that process() has
// filled.
int CliVersionCp::printCtrlVersion() {
  const Bytes c(ctrlInfo, sizeof ctrlInfo);
  text("\t\tCTRL VERSION:");
  text("\n");
  text("\t\t");
  printMessage(0xa);
  text("\n");
  text("Product Name : " + c.text(1344, 80) + "\n");
  text("Serial No : " + c.text(1424, 32) + "\n");
  text("Fw Package Build : " + c.text(1600, 96) + "\n");
  // The component count is capped at 8, the entries this code reads: they are 72 bytes each from
  // byte 184, so the eighth ends at byte 760, well inside the record.
  const std::uint32_t images = std::min<std::uint32_t>(c.u32(180), 8);
  for (std::uint32_t i = 0; i < images; ++i) {
    const std::size_t entry = 184 + 72 * static_cast<std::size_t>(i);
    // Compares the first three bytes of the component's name, so a longer name beginning with APP
    // matches too. The first match ends the loop, and without a match the version line is left
    // out.
    if (std::memcmp(ctrlInfo + entry, "APP", 3) != 0) continue;
    text("FW Version : " + c.text(entry + 8, 32) + "\n");
    break;
  }
  return 0;
}

// Needs nothing from the controller, yet process() reaches it only after the controller
// information was read, so this listing fails too when that read does.
int CliVersionCp::printCliVersion() {
  // A failed write sets the output's failure flag, which the run's exit
  // reports.
  (void)ctPrintText(format("\n      Brevlox SAS RAID Management Tool  Ver %s\n\n", kOlderBuild ? "1.20.05 Mar 14, 2016" : "1.16.01 Feb 12, 2015").c_str());
  (void)ctPrintText("    (c) Copyright 2015, QOV. All Rights Reserved.\n");
  return 0;
}

// Asks the driver through its device node, not through the controller. A node that cannot be
// opened gives 0 and no output, while a node that opens but refuses the request is a reported
// failure.
int CliVersionCp::printDriverVersion(std::uint8_t index) {
  // The RAID driver's control node, as the library opens it.
  const int fd = qov_open(kQdxDriverFamilies[0].deviceNode, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::uint8_t reply[96] = {};
  // The answer is kept in a variable and the node closed before it is tested, so the failing path
  // and the good one both release the descriptor.
  const int answered = qov_ioctl(fd, kQdxIocGetDriverVersion, reply);
  (void)qov_close(fd);  // a node only asked through an ioctl: its close decides nothing
  // A driver there that does not answer is no driver without a version.
  if (answered != 0) {
    legacy::printMessageWithStatus(kStatusDriverRequestFailed, legacy::kMsgOperationFailed, index, "Get Driver Version");
    return kStatusDriverRequestFailed;
  }
  // The reply holds the release date in bytes 0 to 31 and the version in bytes 32 to 95, which
  // together fill its 96 bytes.
  const Bytes r(reply, sizeof reply);
  text("\t\tDRIVER VERSION:");
  text("\n");
  text("\t\t");
  text("================\n");
  text("\n");
  text("Driver Version:        " + r.text(32, 64) + "\n");
  text("Release Date:     " + r.text(0, 32) + "\n");
  return 0;
}

// Prints one row per drive. Drives that are null, marked unavailable or without inquiry data are
// passed over silently; one whose read fails is named, and the loop goes on. The result is the
// first failure met, or 0.
int CliVersionCp::printPdVersions(CpController* controller, int index) {
  RaidManager* manager = RaidManager::getInstance(legacycp::controllerOf(controller));
  if (manager == nullptr) {
    printMessage(0x30021, index);
    return -1;
  }
  // A list that cannot be read is no empty one; a drive that cannot be
  // read is named and fails the listing, the others are shown.
  ArrayList<PhysicalDevice*>* drives = nullptr;
  if (const int status = manager->getAllPds(&drives); status != 0) {
    legacy::printMessageWithStatus(status, 0x36017, index, "get PD list");
    return status;
  }
  text("Location");
  text("\tModel\t\t\t");
  text("Fw Version");
  text("\n");
  int result = 0;
  // The list pointer may still be null after a good status, which is treated as no drives.
  for (std::uint32_t i = 0; drives != nullptr && i < drives->getCount(); ++i) {
    PhysicalDevice* drive = drives->get(static_cast<std::uint16_t>(i));
    if (drive == nullptr) continue;
    std::uint8_t unavailable = 1;
    std::uint8_t location = 0;
    const std::uint8_t* inquiry = nullptr;
    int status = drive->isInfoUnavailable(&unavailable);
    if (status == 0 && unavailable != 0) continue;
    // A drive without an enclosure connector answers -1 here: its code
    // stays 0, as the listing shows it. A connector that cannot be read is
    // marked and named; the drive's model and version are still shown.
    int connectorRead = 0;
    // The reads form a chain: each runs while status is still 0, so the first failure decides what
    // is reported for the drive. The connector's failure is kept apart in connectorRead so that it
    // does not break the chain.
    if (status == 0) {
      connectorRead = drive->getEnclosureConnectorText(&location);
      if (connectorRead == -1) connectorRead = 0;
    }
    if (status == 0) status = drive->getInquiryDataPtr(&inquiry);
    if (status != 0) {
      status = legacy::printDriveUnread(index, drive, status);
      if (result == 0) result = status;
      continue;
    }
    if (inquiry == nullptr) continue;
    if (connectorRead != 0) text(std::string(report::kUnread) + " ");
    else printMessage(0x3, location);
    text("\t\t");
    // Bytes 16 to 95 of the inquiry data are printed as one piece, which covers product, revision
    // and the vendor's text, so the model and firmware columns are filled by this single call.
    text(Bytes(inquiry, 96).text(16, 80));
    text("\n");
    if (connectorRead != 0) {
      std::uint16_t id = 0;
      (void)drive->getDeviceId(&id);  // the record was read above: the id is known
      // Named after the row has ended, so the message does not split the drive's line.
      legacy::printReadFailure(index, "Failed to get the enclosure connector of Device Id " + std::to_string(id),
                               connectorRead);
      if (result == 0) result = connectorRead;
    }
  }
  return result;
}

int CliVersionCp::process(CpController* controller, ParsedObject* command) {
  const std::uint8_t index = legacycp::adapterNumber(controller);
  auto* record = dynamic_cast<CliVersionPo*>(command);
  if (record == nullptr) {
    printMessage(0x11, index, "CliVersionPo *");
    return -1;
  }
  // Runs ahead of every target, since the controller listing prints from this buffer.
  const int status = legacycp::sendDcmd(controller, 0x01010000, 0, ctrlInfo, 0);
  if (status != 0) {
    // ctrlInfo is a member and outlives the call, so whatever a failed read left in it is wiped.
    std::memset(ctrlInfo, 0, sizeof ctrlInfo);
    legacy::printReadFailure(index, "Failed to get the controller information", status);
    printMessage(0x36017, index, "AdpAll information");
    return status;
  }
  switch (record->getVersionTarget()) {
    case 1: return printCtrlVersion();
    case 2: return printCliVersion();
    case 4: return printDriverVersion(index);
    case 5: return printPdVersions(controller, record->getControllerIndex());
    default: return -1;
  }
}

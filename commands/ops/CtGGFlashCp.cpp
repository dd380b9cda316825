#include "commands/ops/CtGGFlashCp.h"

#include <cstring>
#include <memory>
#include <new>

#include "model/element/Adapter.h"
#include "cli/frontend/CmdObject.h"
#include "cli/framework/CpController.h"
#include "cli/frontend/KeyValue.h"
#include "model/element/ReportValues.h"
#include "model/manager/RaidManager.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/controller/CtrlCommand.h"
#include "commands/ops/OpsSupport.h"
#include "commands/system/FlashSession.h"

namespace {

constexpr std::uint32_t kBbuDesign = 0x05030000;
constexpr std::uint32_t kPageRead = 0x010EE100;
constexpr std::uint32_t kPageWrite = 0x010EE101;
// The gauge's VPD EEPROM: a generic EEPROM device (type 5) at 0x52.
constexpr std::uint32_t kGaugeVpdDevice = 5u | 0x52u << 8 | 1u << 16;
constexpr std::size_t kPrefixSize = 7;

std::uint32_t u32At(const std::uint8_t* p) {
  std::uint32_t v = 0;
  std::memcpy(&v, p, 4);
  return v;
}

void putU32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

std::string textOf(const char* p, std::size_t max) { return std::string(p, strnlen(p, max)); }

}  // namespace

CommandProcessor* CtGGFlashCp::create(unsigned short) { return new (std::nothrow) CtGGFlashCp; }

[[gnu::hot]] ArrayList<unsigned short>* CtGGFlashCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(1);
  if (ids != nullptr) ids->add(TOKEN_CPID_GG_FLASH);
  return ids;
}

void CtGGFlashCp::splitVersion(const char* version8, std::string* major, std::string* minor) {
  major->clear();
  minor->clear();
  std::size_t i = 0;
  for (; i < 8; ++i) {
    const char c = version8[i];
    if (c == '\0' || c == '.' || c == '-' || c == '_') break;
    major->push_back(c);
  }
  if (i == 8) return;
  for (std::size_t k = i + 1; k < 8 && version8[k] != '\0'; ++k) minor->push_back(version8[k]);
  if (minor->size() > 2) minor->resize(2);
}

const char* CtGGFlashCp::checkVersions(const std::string& moduleMajor, const std::string& moduleMinor,
                                       const std::string& imageMajor, const std::string& imageMinor,
                                       std::uint16_t memoryMb) {
  const std::size_t length = moduleMajor.size();
  const std::string tail =
      imageMajor.size() > length ? imageMajor.substr(imageMajor.size() - length) : imageMajor;
  if (memoryMb > 1024 && (moduleMajor == "26536" || moduleMajor == "6536")) {
    return tail == "26831" || tail == "6831" ? "" : "Module version mismatch";
  }
  if (tail != moduleMajor) return "Module version doesn't match";
  if (!(imageMinor > moduleMinor)) return "Doesn't need update";
  return "";
}

int CtGGFlashCp::readModuleVersion(Controller* controller) {
  std::uint8_t design[64] = {};
  const int status = ctrlcmd::sendDcmd(controller, kBbuDesign, 0, design, sizeof design);
  if (status != 0) return status;
  char version[9] = {};
  std::memcpy(version, design + 49, 8);
  moduleVersion_ = textOf(version, 8);
  splitVersion(version, &moduleMajor_, &moduleMinor_);
  return 0;
}

int CtGGFlashCp::writeGaugeVpd(const std::uint8_t* vpd, std::uint32_t length, Controller* controller) {
  const std::uint32_t total = length + kPrefixSize;
  std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[total]());
  if (!buffer) return -1;
  putU32(buffer.get(), total);
  std::memcpy(buffer.get() + kPrefixSize, vpd, length);
  return ctrlcmd::sendDcmd(controller, kPageWrite, kGaugeVpdDevice, 0, length, buffer.get(), total);
}

int CtGGFlashCp::readGaugeVpd(std::uint8_t* vpd, std::uint32_t length, Controller* controller) {
  const std::uint32_t total = length + kPrefixSize;
  std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[total]());
  if (!buffer) return -1;
  const int status = ctrlcmd::sendDcmd(controller, kPageRead, kGaugeVpdDevice, 0, length, buffer.get(), total);
  if (status != 0) return status;
  // The answer's prefix gives its length: one that is not what was asked
  // for holds no page to put back.
  if (u32At(buffer.get()) != total) return -1;
  std::memcpy(vpd, buffer.get() + kPrefixSize, length);
  return 0;
}

void CtGGFlashCp::addFlashDetailsRow(const std::string& name, const std::string& status, int errorCode,
                                     const std::string& imageVersion, const std::string& moduleVersion) {
  json::Object row;
  row["Image_Name"] = ctrlcmd::text(name);
  row["Status"] = ctrlcmd::text(status);
  row["ImageVersion"] = ctrlcmd::text(imageVersion);
  row["ModuleVersion"] = ctrlcmd::text(moduleVersion);
  row["ErrCd"] = ctrlcmd::number(errorCode);
  rows_.insert(row);
}

int CtGGFlashCp::process(CpController* controller, ParsedObject* parsed) {
  Controller* ctrl = ops::controllerOf(controller);
  CmdObject* command = ops::commandOf(parsed);
  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  if (manager == nullptr) return report(-1, "Failed to communicate with the adapter.");
  if (int status = manager->refresh()) return status;
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr)
    return report(-1, "Failed to communicate with the adapter.");

  if (!ops::hasKey(command, TOKEN_FILEPATH)) return report(-1, "File option is missing");
  const std::string path = ops::keyText(command, TOKEN_FILEPATH);
  if (path.empty()) return report(-1, "source file name is missing");
  if (table_.loadFile(path) == nullptr) return report(-1, "Read File failed");
  const std::uint32_t count = table_.scan();
  if (count == 0 || table_.malformed()) return report(-1, "Invalid file");

  const bool resetNow = ops::hasKey(command, TOKEN_RESETNOW);
  const bool noSigCheck = ops::hasKey(command, TOKEN_NOSIGCHK);
  const bool noVerCheck = ops::hasKey(command, TOKEN_NOVERCHK);
  ImageComponentTable::Entry& entry = table_.entry(0);
  const std::string name = textOf(reinterpret_cast<const char*>(entry.header + 16), kFlashHeaderSize - 16);
  std::uint8_t* component = table_.image() + entry.componentPosition;
  const std::uint32_t componentSize = u32At(entry.header + 24);

  int status = 0;
  std::string description;
  std::uint8_t info[kCtrlInfoSize] = {};
  status = ctrlcmd::readCtrlInfo(ctrl, info);
  bool fexp = false;
  std::uint32_t firmwareLength = 0, vpdLength = 0;
  if (status != 0) {
    // The row and the description name the read with its status, and the
    // firmware's text for the status when it has one.
    const std::string firmwareText = getErrorText(status);
    const std::string unread = "Failed to read the controller information";
    description = report::withStatus(firmwareText.empty() ? unread : unread + ": " + firmwareText, status);
    addFlashDetailsRow(name, description, status, "-", "-");
  } else if (resetNow && (info[1958] & 0x01) == 0) {
    return report(-1, "Reset now is not supported\n");
  } else if (count != 1 || std::memcmp(entry.header + 16, "BQMI", 4) != 0 ||
             imageCheckWordOf(component, componentSize) != u32At(entry.header + 56)) {
    // One gauge component, whole as its maker sealed it: the check word is
    // compared before anything in the image is changed or recomputed.
    status = -1;
    addFlashDetailsRow(name, "Invalid Image", -1, "-", "-");
  } else {
    fexp = std::memcmp(entry.header + 48, "FEXP", 4) == 0;
    if (fexp) {
      firmwareLength = u32At(entry.header + 78);
      vpdLength = u32At(entry.header + 82);
      // The firmware and the VPD behind it must both lie in the component.
      if (static_cast<std::uint64_t>(firmwareLength) + vpdLength > componentSize ||
          (firmwareLength != 0 && firmwareLength < kFlashHeaderSize)) {
        status = -1;
        addFlashDetailsRow(name, "Invalid Image", -1, "-", "-");
      } else {
        putU32(component + 78, 0);
        putU32(component + 82, 0);
      }
    }
    if (status == 0 && !noSigCheck && u32At(entry.header) != u32At(info + 176)) {
      status = -1;
      addFlashDetailsRow(name, "Invalid Check Word", -1, "-", "-");
    }
    if (status == 0 && fexp) {
      char version[9] = {};
      std::memcpy(version, entry.header + 62, 8);
      imageVersion_ = textOf(version, 8);
      splitVersion(version, &imageMajor_, &imageMinor_);
      const int read = readModuleVersion(ctrl);
      if (read != 0) {
        // The module's version is unread: the row names its read, with the
        // firmware's text for the status when it has one, and the run ends
        // with that status.
        const std::string firmwareText = getErrorText(read);
        const std::string unread = "Failed to read the module version";
        description = report::withStatus(firmwareText.empty() ? unread : unread + ": " + firmwareText, read);
        status = read;
        addFlashDetailsRow(name, description, read, imageVersion_, report::kUnread);
      } else if (!noVerCheck) {
        std::uint16_t memory = 0;
        std::memcpy(&memory, info + 1488, 2);
        if (moduleMajor_.size() <= 3) {
          status = -1;
          description = "Update adapter firmware (or) try fwtype=0";
          addFlashDetailsRow(name, "Empty ModuleVersion", -1, imageVersion_, "-");
        } else if (const char* refused = checkVersions(moduleMajor_, moduleMinor_, imageMajor_, imageMinor_, memory);
                   *refused != '\0') {
          status = -1;
          addFlashDetailsRow(name, refused, -1, imageVersion_, moduleVersion_);
        }
      }
    }
    // The gauge's firmware and its VPD are one change, whole or absent: the
    // VPD the gauge holds is read and the new one written before the
    // download, and put back when the download fails. A VPD the gauge
    // refuses leaves its firmware as it was.
    const std::uint32_t f = u32At(entry.header + 78);
    const bool writesVpd = status == 0 && fexp && f != 0 && f < table_.imageSize();
    std::unique_ptr<std::uint8_t[]> keptVpd;
    if (writesVpd) {
      keptVpd.reset(new (std::nothrow) std::uint8_t[vpdLength + 1]());
      status = keptVpd ? readGaugeVpd(keptVpd.get(), vpdLength, ctrl) : -1;
      if (status != 0) {
        description = report::failedWith("Failed to read the gauge VPD", status);
        addFlashDetailsRow(name, description, status, imageVersion_, moduleVersion_);
      } else if ((status = writeGaugeVpd(component + f, vpdLength, ctrl)) != 0) {
        description = flashsession::failureText("VPD update failed", status);
        addFlashDetailsRow(name, report::withStatus("VPD update failed", status), status, "-", "-");
      }
    }
    if (status == 0) {
      if (firmwareLength != 0) {
        putU32(component + 24, firmwareLength);
        putU32(entry.header + 24, firmwareLength);
        computeImageCheckWord(component, firmwareLength);
      }
      const ImageComponentTable::FlashOutcome flashed = table_.flashComponent(entry, ctrl);
      status = flashed.status;
      if (status != 0) {
        const std::string leftOpen = flashed.closeStatus != 0 ? flashsession::leftOpen(flashed.closeStatus) : "";
        description = flashsession::failureText("Firmware update failed", status);
        // The session an earlier run left could not be closed, and the open
        // met it: that close is the run's first failure.
        if (flashed.closeFirst) {
          addFlashDetailsRow(name, leftOpen, flashed.closeStatus, "-", "-");
          description = leftOpen;
        }
        addFlashDetailsRow(name, report::failedWith("Firmware update failed", status), status, imageVersion_,
                           moduleVersion_);
        if (flashed.closeFirst) status = flashed.closeStatus;
        else if (flashed.closeStatus != 0) addFlashDetailsRow(name, leftOpen, flashed.closeStatus, "-", "-");
        if (writesVpd) {
          // Named only when it fails: the gauge then holds the new VPD
          // beside its old firmware.
          if (const int back = writeGaugeVpd(keptVpd.get(), vpdLength, ctrl); back != 0)
            addFlashDetailsRow(name, report::failedWith("The VPD held before could not be put back", back), back, "-",
                               "-");
        }
      } else {
        addFlashDetailsRow(name, resetNow ? "Firmware updated" : "Firmware updated, reboot required", 0,
                           imageVersion_, moduleVersion_);
        if (writesVpd) addFlashDetailsRow(name, "VPD updated", 0, "-", "-");
        // A reset that does not happen leaves the new firmware waiting: the
        // flash did not do what was asked.
        if (fexp && resetNow) {
          status = adapter->restartController(1);
          if (status != 0) {
            description = flashsession::failureText("Controller reset failed", status);
            addFlashDetailsRow(name, report::failedWith("Controller reset failed", status), status, "-", "-");
          }
        }
      }
    }
  }
  if (!rows_.isEmpty()) (*responseObject)["Flash Details"] = rows_;
  if (status == 0) description.clear();
  return report(status, description);
}

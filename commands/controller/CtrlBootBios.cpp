// Boot drive, BIOS settings, personality and IOV support.
#include <cstring>

#include "model/element/Adapter.h"
#include "cli/services/BuildVariant.h"
#include "model/element/PersonalityName.h"
#include "cli/frontend/KeyValue.h"
#include "model/element/PhysicalDevice.h"
#include "model/element/RaidElementId.h"
#include "cli/frontend/TokenCodes.h"
#include "model/element/VirtualDisk.h"
#include "commands/controller/CtrlBranches.h"

using ctrlcmd::format;

namespace {

constexpr int kRebootRequired = 116;
constexpr int kNotPossibleNow = 118;

std::string personalityName(std::uint8_t id) { return report::personalityName(id, kOlderBuild); }

// A BIOS setter's change is written at once with the record's checksum.
void biosResult(CtrlCommand& run, const char* name, int status, const std::string& value, const char* failure) {
  if (status == 0) status = run.adapter->endBiosDataUpdate();
  run.addResult(name, status, value, failure);
}

}  // namespace

void showBootDrive(CtrlCommand& run) {
  VirtualDisk* vd = nullptr;
  PhysicalDevice* pd = nullptr;
  const int status = run.adapter->getBootVd(&vd);
  run.status = status;
  if (status != 0) return run.addRow("BootDrive", status, "getBootVd failed");
  // A boot drive that cannot be read is not shown as none.
  if (const int read = run.adapter->getBootDrive(&pd); read != 0) {
    run.status = read;
    return run.addRow("BootDrive", read, "getBootDrive failed");
  }
  if (vd != nullptr) {
    auto* id = dynamic_cast<VdId*>(vd->getId());
    if (id == nullptr) return run.refuse("BootDrive", "VD getId failed");
    return run.addRow("BootDrive", 0, format("%s:%d", "VD", id->getTargetId()));
  }
  if (pd != nullptr) {
    std::uint16_t enclosure = 0;
    std::uint8_t slot = 0;
    int read = pd->getEnclosureDeviceId(&enclosure);
    if (read == 0) read = pd->getSlotNumber(&slot);
    run.status = read;
    if (read != 0) return run.addRow("BootDrive", read, "PD get failed");
    return run.addRow("BootDrive", 0, format("%s:%d_%d", "PD", enclosure, slot));
  }
  run.addRow("BootDrive", 0, "No Boot Drive");
}

void showBios(CtrlCommand& run) {
  std::uint8_t value = 0;
  int status = run.adapter->getbiosStatus(&value);
  run.addResult("Basic Input/Output System (BIOS)", status, value == 1 ? "ON" : "OFF", "Bios failed");
  value = 0;
  status = run.adapter->getAutoBootSelect(&value);
  run.addResult("Auto Boot Select(ABS)", status, value == 1 ? "ON" : "OFF", "getbiosABS failed");
  value = 0;
  status = run.adapter->getBIOSBootMode(&value);
  const char* mode = value == 1 ? "Pause on errors" : value == 2 ? "Ignore errors"
                     : value == 3 ? "Safe mode on errors" : "Stop on errors";
  run.addResult("BIOS Boot Mode", status, mode, "getBIOSBootMode failed");
  value = 0;
  status = run.adapter->getBiosDeviceExposure(&value);
  run.addResult("Device Exposure", status, value <= 1 ? std::string("Expose All") : format("%d", value),
                "get bios Device Exposure failed");
}

void setBiosState(CtrlCommand& run) {
  const int on = run.choice("BIOS", {"OFF", "ON"});
  if (on < 0 || run.checking) return;
  biosResult(run, "BIOS", run.adapter->setbiosStatus(static_cast<std::uint8_t>(on)), run.text, "setbiosStatus failed");
}

void setBiosMode(CtrlCommand& run) {
  long long code = 0;
  ctrlcmd::parseWhole(run.typed, &code);
  struct Mode {
    long long code;
    std::uint8_t mode;
    const char* text;
  };
  static const Mode kModes[] = {{TOKEN_STOPONERROR, 0, "SOE"},
                                {TOKEN_BYPASSERROR, 1, "PE"},
                                {TOKEN_HEADLESSCONTINUEONERROR, 2, "IE"},
                                {TOKEN_HEADLESSAFEMODE, 3, "SME"}};
  for (const Mode& m : kModes) {
    if (m.code != code) continue;
    if (run.checking) return;
    return biosResult(run, "BIOS Mode", run.adapter->setBiosBootMode(m.mode), m.text, "Set BIOS Boot Mode failed");
  }
  run.refuse("BIOS Mode", "Invalid BIOS mode, valid values are SOE|PE|IE|SME");
}

void setBiosAbs(CtrlCommand& run) {
  const int on = run.choice("Auto Select Boot Logical Drive", {"OFF", "ON"});
  if (on < 0 || run.checking) return;
  // The model turns automatic selection on for 0.
  biosResult(run, "Auto Select Boot Logical Drive", run.adapter->setAutoBootSelect(on == 1 ? 0 : 1), run.text,
             "setbiosABS failed");
}

void setBiosDeviceExposure(CtrlCommand& run) {
  long long value = 0;
  if (!run.number("Device Exposure", 0, 255, "Valid range for  Maximum device is from 0 to 255", &value)) return;
  const int maxLds = run.infoByte(1343);
  if (maxLds < value) return run.refuse("Device Exposure", format("MaxLDs supported by the Controller is %d", maxLds));
  if (run.checking) return;
  biosResult(run, "Device Exposure", run.adapter->setBiosDeviceExposure(static_cast<std::uint8_t>(value)),
             format("%d", static_cast<int>(value)), "setbios Device exposure failed");
}

void setStopOnError(CtrlCommand& run) {
  const int on = run.choice("Stop On Error", {"OFF", "ON"});
  if (on < 0 || run.checking) return;
  biosResult(run, "Stop On Error", run.adapter->setbiosSOEStatus(on == 1 ? 1 : 0), run.text,
             "setbiosSOEStatus failed");
}

void setContinueOnError(CtrlCommand& run) {
  const int on = run.choice("Head Less Continue On Error", {"OFF", "ON"});
  if (on < 0 || run.checking) return;
  biosResult(run, "Head Less Continue On Error", run.adapter->setbiosIEStatus(on == 1 ? 2 : 0), run.text,
             "setbiosIEStatus failed");
}

void setSafeMode(CtrlCommand& run) {
  const int on = run.choice("HeadLess Safe Mode", {"OFF", "ON"});
  if (on < 0 || run.checking) return;
  biosResult(run, "HeadLess Safe Mode", run.adapter->setbiosSMEStatus(on == 1 ? 3 : 0), run.text,
             "setbiosSMEStatus failed");
}

void showPersonality(CtrlCommand& run) {
  std::uint8_t support = 0;
  if (const int read = run.adapter->getPersonalitySupport(&support); read != 0) {
    run.status = read;
    return run.addRow("Current Personality", read, "getPersonalitySupport failed");
  }
  if (support == 0) return run.unsupported("Current Personality", "Controller does not support personality");
  std::uint8_t record[24] = {};
  const int status = run.adapter->getPersonality(record);
  run.status = status;
  if (status != 0) return run.addRow("Current Personality", status, "getPersonality failed");
  run.addRow("Current Personality", 0, personalityName(record[0]));
  if (record[1] != 0) run.addRow("Requested Personality", 0, personalityName(record[1]));
  std::string supported;
  if (record[0] != 0) {
    for (int e = 0; e < 8; ++e) {
      if (record[8 + 2 * e] != record[0]) continue;
      const std::uint8_t mask = record[9 + 2 * e];
      if (kOlderBuild) {
        supported = personalityName(mask);
      } else {
        if (mask & 0x01) supported += "RAID ";
        if (mask & 0x02) supported += "HBA ";
      }
      break;
    }
  }
  run.addRow("Supported Personalities", 0, supported);
}

void setPersonality(CtrlCommand& run) {
  // The words in personality-bit order; quendixkl also offers the JBOD
  // personality (and knows SDS, which its grammar does not offer).
  const int word = kOlderBuild ? run.choice("Set Personality", {"RAID", "HBA", "SDS", "JBOD"})
                               : run.choice("Set Personality", {"RAID", "HBA"});
  if (word < 0) return;
  const auto target = static_cast<std::uint8_t>(1u << word);
  std::uint8_t support = 0;
  if (const int read = run.adapter->getPersonalitySupport(&support); read != 0)
    return run.addResult("Set Personality", read, "", "getPersonalitySupport failed");
  if (support != 1) return run.unsupported("Set Personality", "Controller does not support setting personality");
  std::uint8_t record[24] = {};
  int status = run.adapter->getPersonality(record);
  if (status != 0) return run.addResult("Set Personality", status, "", "getPersonality failed");
  bool offered = false;
  for (int e = 0; e < 8; ++e) offered = offered || record[8 + 2 * e] == target;
  // A personality the controller does not list is not asked for.
  if (!offered) return run.refuse("Set Personality", "Controller does not support setting personality");
  if (run.checking) return;

  status = run.adapter->setPersonality(target);
  if (status == 0) {
    run.addRow("Set Personality", 0, run.text);
  } else if (status == kRebootRequired) {
    status = 0;
    run.addRow("Set Personality", 0, format("%s (Reboot the system for the change to take effect.)", run.text.c_str()));
  } else if (status == kNotPossibleNow) {
    run.addRow("Set Personality", status,
               format("%s (The requested operation is not possible at this time.)", run.text.c_str()));
  } else {
    run.addRow("Set Personality", status, "setPersonality failed");
  }
  // A personality change ends the command; what the options before it
  // staged is still written by the frame.
  run.endCommand(status, run.description);
}

void showIov(CtrlCommand& run) {
  std::uint8_t record[32] = {};
  const int status = run.adapter->getIOVPrivateInfo(record);
  run.addResult("IOV support Reset NowEx", status, (record[0] & 0x01) ? "Enabled" : "Disabled",
                "getIOVPrivateInfo failed");
}

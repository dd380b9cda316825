// Battery commands (group 0x05) that are not plain kept records: the
// status, the learn cycle (which discharges and recharges the pack over
// some hours of the simulated clock), the battery mode list, the module's
// manufacturing pages, sleep and seal; and the device-EEPROM read
// (0x010EE100), which reads the gas gauge of a battery pack (device 1) and
// the SBR record of the controller (any other device).
#include <algorithm>

#include "platform/hwsim/FwCore.h"
#include "qdx/QdxBattery.h"

namespace hwsim {
namespace {

constexpr uint8_t kModuleType = 6;
constexpr uint8_t kGasGaugeDevice = 1;
constexpr uint8_t kEepromDevice = 5;
constexpr size_t kDeviceReadHeader = 7;
// The learn cycle discharges the pack (status bit 4) while it runs.
constexpr uint32_t kDischarging = 1u << 4;

uint8_t batteryType(SimController &c) { return recordAs<QdxBbuStatus>(c, "bbuStatus")->batteryType; }

void hStatus(Fw &fw) {
  if (!batteryPresent(fw.c)) return fw.fail(kQdxStatComponentAbsent);
  fw.ans.out = keptRecord(fw.c, "bbuStatus");
}

void hLearn(Fw &fw) {
  if (!batteryPresent(fw.c)) return fw.fail(kQdxStatComponentAbsent);
  QdxBbuStatus *st = recordAs<QdxBbuStatus>(fw.c, "bbuStatus");
  if (fw.c.learnStarted || (st->fwStatus & kQdxBbuLearnActive)) return fw.fail(kQdxStatWrongState);
  if (st->fwStatus & (kQdxBbuPackMissing | kQdxBbuReplacePack)) return fw.fail(kQdxStatWrongState);
  st->fwStatus |= kQdxBbuLearnActive | kDischarging;
  st->fwStatus &= ~(kQdxBbuLearnRequested | kQdxBbuPeriodicLearnRequired | kQdxBbuLearnFailed | kQdxBbuLearnTimeout);
  // A sleeping pack wakes up for the learn cycle.
  keptRecord(fw.c, "bbuControl")[0] = 0;
  fw.c.learnStarted = fw.sys.clock.now;
  postEvent(fw.sys, fw.c, 151, evNone());
  fw.changed();
}

// The mode list: u32 count, then 8-byte entries; a read with a smaller
// length gets the head of the list.
void hModes(Fw &fw) {
  if (!batteryPresent(fw.c)) return fw.fail(kQdxStatComponentAbsent);
  const Bytes &list = keptRecord(fw.c, "bbuModes");
  uint32_t count = 0;
  std::memcpy(&count, list.data(), 4);
  const size_t entries = std::min<size_t>(count, (list.size() - 4) / sizeof(QdxBbuModeEntry));
  // A pack without battery modes does not know the command.
  if (entries == 0) return fw.fail(kQdxStatNotSupportedNow);
  Bytes out(list.begin(), list.begin() + static_cast<long>(4 + entries * sizeof(QdxBbuModeEntry)));
  std::memcpy(out.data(), &entries, 4);
  fw.ans.out = out;
}

// Mailbox byte 0: page 1 (the module) or 2 (its energy pack).
void hModulePage(Fw &fw) {
  if (!batteryPresent(fw.c)) return fw.fail(kQdxStatComponentAbsent);
  if (batteryType(fw.c) != kModuleType) return fw.fail(kQdxStatNotSupportedNow);
  if (fw.mb(0) != 1 && fw.mb(0) != 2) return fw.fail(kQdxStatInvalidParameter);
  fw.ans.out = keptRecord(fw.c, fw.mb(0) == 1 ? "bbuModule1" : "bbuModule2");
}

// Sleep (byte 0 of the control record) and seal (byte 1): battery packs
// only, and not while a learn cycle runs.
void hSleepOrSeal(Fw &fw) {
  if (!batteryPresent(fw.c)) return fw.fail(kQdxStatComponentAbsent);
  if (batteryType(fw.c) == kModuleType) return fw.fail(kQdxStatNotSupportedNow);
  const QdxBbuStatus *st = recordAs<QdxBbuStatus>(fw.c, "bbuStatus");
  if (fw.c.learnStarted || (st->fwStatus & kQdxBbuLearnActive)) return fw.fail(kQdxStatWrongState);
  keptRecord(fw.c, "bbuControl")[fw.cmd.opcode == 0x05060100 ? 0 : 1] = 1;
  fw.changed();
}

// Mailbox byte 0 the device, word 1 the offset, word 2 the byte count; the
// answer is a 7-byte header and the bytes read.
void hDeviceRead(Fw &fw) {
  // Generic EEPROM devices (the cache-protection module's VPD, the gauge's
  // VPD) are pages of their own.
  if (fw.mb(0) == kEepromDevice) return fwDevicePageRead(fw);
  if (fw.mb(0) != kGasGaugeDevice) {
    fw.ans.out = keptRecord(fw.c, "sbrData");
    return;
  }
  if (!batteryPresent(fw.c)) return fw.fail(kQdxStatComponentAbsent);
  const uint8_t type = batteryType(fw.c);
  if (type == 0 || type >= kModuleType) return fw.fail(kQdxStatNotSupportedNow);
  const Bytes &eeprom = keptRecord(fw.c, "gasGaugeEeprom");
  const uint32_t offset = fw.mb32(4), count = fw.mb32(8);
  if (count == 0 || offset >= eeprom.size() || count > eeprom.size() - offset) {
    return fw.fail(kQdxStatInvalidParameter);
  }
  Bytes out(kDeviceReadHeader, 0);
  out[0] = fw.mb(0);
  std::memcpy(out.data() + 1, &offset, 4);
  out[5] = static_cast<uint8_t>(count);
  out[6] = static_cast<uint8_t>(count >> 8);
  out.insert(out.end(), eeprom.begin() + offset, eeprom.begin() + offset + count);
  fw.ans.out = out;
}

const FwOpcodeRows kRows = {
    {0x05010000, hStatus},      {0x05040000, hLearn},       {0x05060100, hSleepOrSeal},
    {0x05060200, hSleepOrSeal}, {0x05070100, hModes},       {0x05070200, hModulePage},
    {0x010EE100, hDeviceRead},
};

}  // namespace
}  // namespace hwsim

// Records the firmware keeps and hands back as a whole: a read answers the
// kept record, a write replaces it and must carry all of it.
#include <algorithm>

#include "platform/hwsim/FwCore.h"
#include "qdx/QdxBattery.h"
#include "qdx/QdxBiosData.h"

namespace hwsim {
namespace {

// Checks the data of a write before it replaces the record; returns the
// status to refuse it with, or 0.
using RecordCheck = uint8_t (*)(Fw &fw, const Bytes &data);

[[nodiscard]] uint8_t checkBiosData(Fw &, const Bytes &data) {
  unsigned sum = 0;
  for (size_t i = 0; i < sizeof(QdxBiosData); ++i) sum += data[i];
  return (sum & 0xFF) == 0 ? kQdxStatOk : kQdxStatInvalidParameter;
}

[[nodiscard]] uint8_t checkScheduleMode(Fw &, const Bytes &data) {
  return data[0] <= 2 ? kQdxStatOk : kQdxStatInvalidParameter;
}

// Battery properties: a learn delay of at most a week, an auto-learn mode
// of 0-2 (pack type 1 knows more), a battery mode of the mode list.
[[nodiscard]] uint8_t checkBbuProperties(Fw &fw, const Bytes &data) {
  QdxBbuProperties p;
  std::memcpy(&p, data.data(), sizeof p);
  const QdxBbuProperties *old = recordAs<QdxBbuProperties>(fw.c, "bbuProperties");
  if (p.learnDelayInterval > 168) return kQdxStatInvalidParameter;
  if (p.autoLearnMode > 2 && recordAs<QdxBbuStatus>(fw.c, "bbuStatus")->batteryType != 1)
    return kQdxStatInvalidParameter;
  if (p.batteryMode != old->batteryMode) {
    const Bytes &modes = keptRecord(fw.c, "bbuModes");
    uint32_t count = 0;
    std::memcpy(&count, modes.data(), 4);
    bool listed = false;
    for (size_t i = 0; i < count && 4 + (i + 1) * sizeof(QdxBbuModeEntry) <= modes.size(); ++i)
      if (modes[4 + i * sizeof(QdxBbuModeEntry)] == p.batteryMode) listed = true;
    if (!listed) return kQdxStatInvalidParameter;
  }
  return kQdxStatOk;
}

struct RecordOp {
  uint32_t opcode;
  const char *record;
  const char *compactRecord;  // chosen by mailbox byte 0 = 1
  bool write;
  bool needsBattery;
  uint32_t eventOnWrite;      // 0: none
  RecordCheck check;
};

constexpr RecordOp kRecordOps[] = {
    {0x01070200, "prProperties", "prPropertiesCompact", false, false, 0, nullptr},
    {0x01070300, "prProperties", "prPropertiesCompact", true, false, 304, checkScheduleMode},
    {0x010C0100, "biosData", nullptr, false, false, 0, nullptr},
    {0x010C0200, "biosData", nullptr, true, false, 0, checkBiosData},
    {0x010E0201, "mfcDefaults", nullptr, false, false, 0, nullptr},
    {0x010E0202, "mfcDefaults", nullptr, true, false, 0, nullptr},
    {0x010E0203, "mfcDefaults", nullptr, false, false, 0, nullptr},
    {0x010E0301, "mfcData", nullptr, false, false, 0, nullptr},
    {0x010E0302, "batteryFru", nullptr, false, false, 0, nullptr},
    {0x010E8481, "oemInfo", nullptr, false, false, 0, nullptr},
    {0x01140100, "ccStatus", nullptr, false, false, 0, nullptr},
    {0x01140200, "ccSchedule", "ccScheduleCompact", false, false, 0, nullptr},
    {0x01140300, "ccSchedule", "ccScheduleCompact", true, false, 305, checkScheduleMode},
    {0x01180300, "aecSettings", nullptr, false, false, 0, nullptr},
    {0x01190200, "iovInfo", nullptr, false, false, 0, nullptr},
    {0x011A0100, "haType", nullptr, false, false, 0, nullptr},
    {0x011C0100, "personality", nullptr, false, false, 0, nullptr},
    {0x05020000, "bbuCapacity", nullptr, false, true, 0, nullptr},
    {0x05030000, "bbuDesign", nullptr, false, true, 0, nullptr},
    {0x05050100, "bbuProperties", nullptr, false, true, 0, nullptr},
    {0x05050200, "bbuProperties", nullptr, true, true, 306, checkBbuProperties},
    {0x07020100, "connectorModes", nullptr, false, false, 0, nullptr},
    {0x07030000, "connectors", nullptr, false, false, 0, nullptr},
    {0x0A010000, "dpmSettings", nullptr, false, false, 0, nullptr},
    {0x0C010000, "laneInfo", nullptr, false, false, 0, nullptr},
};

void hRecord(Fw &fw) {
  const RecordOp *op = nullptr;
  for (const RecordOp &r : kRecordOps)
    if (r.opcode == fw.cmd.opcode) op = &r;
  if (op->needsBattery && !batteryPresent(fw.c)) return fw.fail(kQdxStatComponentAbsent);
  const char *name = op->compactRecord && fw.mb(0) == 1 ? op->compactRecord : op->record;
  Bytes &record = keptRecord(fw.c, name);
  if (!op->write) {
    fw.ans.out = record;
    return;
  }
  if (fw.cmd.in.size() < record.size()) return fw.fail(kQdxStatInvalidParameter);
  Bytes data(fw.cmd.in.begin(), fw.cmd.in.begin() + static_cast<long>(record.size()));
  if (op->check)
    if (uint8_t st = op->check(fw, data)) return fw.fail(st);
  record = data;
  if (op->eventOnWrite) postEvent(fw.sys, fw.c, op->eventOnWrite, evNone());
  fw.changed();
}

// Connector modes: a mode of 0 marks a connector that cannot change mode.
void hConnectorModesWrite(Fw &fw) {
  Bytes &record = keptRecord(fw.c, "connectorModes");
  if (fw.cmd.in.size() < record.size()) return fw.fail(kQdxStatInvalidParameter);
  if (fw.cmd.in[0] != record[0]) return fw.fail(kQdxStatInvalidParameter);
  for (size_t i = 1; i <= record[0] && i < record.size(); ++i)
    if ((record[i] == 0) != (fw.cmd.in[i] == 0)) return fw.fail(kQdxStatInvalidParameter);
  std::copy(fw.cmd.in.begin(), fw.cmd.in.begin() + static_cast<long>(record.size()), record.begin());
  fw.changed();
}

const FwOpcodeRows kRows = {
    {0x01070200, hRecord}, {0x01070300, hRecord}, {0x010C0100, hRecord}, {0x010C0200, hRecord},
    {0x010E0201, hRecord}, {0x010E0202, hRecord}, {0x010E0203, hRecord}, {0x010E0301, hRecord},
    {0x010E0302, hRecord}, {0x010E8481, hRecord}, {0x01140100, hRecord}, {0x01140200, hRecord},
    {0x01140300, hRecord}, {0x01180300, hRecord}, {0x01190200, hRecord}, {0x011A0100, hRecord},
    {0x011C0100, hRecord}, {0x05020000, hRecord}, {0x05030000, hRecord}, {0x05050100, hRecord},
    {0x05050200, hRecord}, {0x07020100, hRecord},
    {0x07020200, hConnectorModesWrite}, {0x07030000, hRecord}, {0x0A010000, hRecord},
    {0x0C010000, hRecord},
};

}  // namespace
}  // namespace hwsim

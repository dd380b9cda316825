// Single firmware commands through the real path: what each operation
// sends (opcode, mailbox, length, data) as the simulated controller's
// journal shows it, and the operations that read their answers with rules
// of their own.
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "data/AdapterDataTestSupport.h"
#include "hwsim/Json.h"
#include "cli/services/DocumentTree.h"
#include "qdx/QdxEvents.h"

namespace {

using datatest::AdapterDataTest;
using datatest::Bytes;

std::string hexOf(const Bytes& bytes) {
  std::string hex;
  char pair[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", b);
    hex += pair;
  }
  return hex;
}

std::uint8_t gBuffer[32768];
std::uint32_t gCount;
std::uint64_t gWide;
std::string gText;

struct SentCase {
  const char* name;
  int (*call)(AdapterDataQdx&);
  std::uint32_t opcode;
  const char* mailbox;   // 24 hex digits
  int length;
  const char* data;      // hex prefix of the data sent, or null
};

TEST_F(AdapterDataTest, WhatEachCommandSends) {
  using A = AdapterDataQdx;
  const SentCase cases[] = {
      {"getAlarm", [](A& d) { std::uint8_t o; return d.getAlarm(&o); }, 0x01030100, "000000000000000000000000", 1, nullptr},
      {"getKeyId", [](A& d) { return d.getKeyId(&gText, 2); }, 0x01150301, "ffff02000000000000000000", 256, nullptr},
      {"setDpmConfig on", [](A& d) { return d.setDpmConfig(1, 9); }, 0x0A030000, "010000000000000000000000", 0, nullptr},
      {"setDpmConfig with value", [](A& d) { return d.setDpmConfig(2, 9); }, 0x0A030000, "020000000900000000000000", 0, nullptr},
      {"setAlarm off", [](A& d) { return d.setAlarm(0); }, 0x01030300, "000000000000000000000000", 0, nullptr},
      {"setAlarm on", [](A& d) { return d.setAlarm(1); }, 0x01030200, "000000000000000000000000", 0, nullptr},
      {"setAlarm silence", [](A& d) { return d.setAlarm(2); }, 0x01030400, "000000000000000000000000", 0, nullptr},
      {"getProfileList default size", [](A& d) { return d.getProfileList(gBuffer, 0); }, 0x011C0300, "000000000000000000000000", 80, nullptr},
      {"getProfileList", [](A& d) { return d.getProfileList(gBuffer, 40); }, 0x011C0300, "000000000000000000000000", 40, nullptr},
      {"flushCache", [](A& d) { return d.flushCache(); }, 0x01101000, "030000000000000000000000", 0, nullptr},
      {"clearEvents", [](A& d) { return d.clearEvents(); }, 0x01040200, "000000000000000000000000", 0, nullptr},
      {"getEventCount", [](A& d) { return d.getEventCount(&gCount, 5, 0xFFFF); }, 0x01040400, "05000000ffff000000000000", 4, nullptr},
      {"getEvents", [](A& d) { return d.getEvents(100, gBuffer, 264, 0xFFFF); }, 0x01040300, "64000000ffff000000000000", 264, nullptr},
      {"startPatrolRead", [](A& d) { return d.startPatrolRead(); }, 0x01070400, "000000000000000000000000", 0, nullptr},
      {"suspendPatrolRead", [](A& d) { return d.suspendPatrolRead(); }, 0x01070600, "000000000000000000000000", 0, nullptr},
      {"resumePatrolRead", [](A& d) { return d.resumePatrolRead(); }, 0x01070600, "010000000000000000000000", 0, nullptr},
      {"stopPatrolRead", [](A& d) { return d.stopPatrolRead(); }, 0x01070500, "000000000000000000000000", 0, nullptr},
      {"getPrState", [](A& d) { return d.getPrState() == 3 ? 1 : 0; }, 0x01070100, "000000000000000000000000", 16, nullptr},
      {"getCcSchedState", [](A& d) { std::uint8_t o; return d.getCcSchedState(&o); }, 0x01140100, "000000000000000000000000", 16, nullptr},
      {"shutdownController", [](A& d) { return d.shutdownController(1); }, 0x01050000, "010000000000000000000000", 0, nullptr},
      {"restartController", [](A& d) { return d.restartController(1); }, 0x01050000, "000100000000000000000000", 0, nullptr},
      {"setConnectorSetting", [](A& d) { return d.setConnectorSetting(4, 5); }, 0x07050000, "040500000000000000000000", 0, nullptr},
      {"getLaneConfig", [](A& d) { return d.getLaneConfig(gBuffer); }, 0x0C010000, "000000000000000000000000", 392, nullptr},
      {"getLockKeyString", [](A& d) { return d.getLockKeyString(&gText); }, 0x01150200, "000000000000000000000000", 256, nullptr},
      {"getPreservedCacheList", [](A& d) { return d.getPreservedCacheList(gBuffer); }, 0x030D0000, "010000000000000000000000", 8, nullptr},
      {"getPreservedCacheListExt", [](A& d) { return d.getPreservedCacheListExt(gBuffer); }, 0x030D0000, "010000000000000000000000", 32, nullptr},
      {"discardPreservedCache", [](A& d) { return d.discardPreservedCache(7); }, 0x030D0100, "070101000000000000000000", 0, nullptr},
      {"setKeyManagementMode", [](A& d) { return d.setKeyManagementMode(3); }, 0x01150100, "030000000000000000000000", 364, "0000000000000000"},
      {"applyEmptyLockKeyPassphrase", [](A& d) { return d.applyEmptyLockKeyPassphrase(); }, 0x01150700, "000000000000000000000000", 104, "0000000000000000"},
      {"startAdvancedEventCapture", [](A& d) { return d.startAdvancedEventCapture(50); }, 0x01180100, "020000003200000000000000", 0, nullptr},
      {"stopAdvancedEventCapture", [](A& d) { return d.stopAdvancedEventCapture(); }, 0x01180100, "010000000000000000000000", 0, nullptr},
      {"disableAdvancedEventCapture", [](A& d) { return d.disableAdvancedEventCapture(); }, 0x01180100, "000000000000000000000000", 0, nullptr},
      {"setAdvancedEventCaptureMode", [](A& d) { return d.setAdvancedEventCaptureMode(1); }, 0x01180100, "030000000100000000000000", 0, nullptr},
      {"getAecSettings", [](A& d) { return d.getAecSettings(gBuffer); }, 0x01180300, "000000000000000000000000", 40, nullptr},
      {"setAecFilterMask", [](A& d) { return d.setAecFilterMask(0x30, 2); }, 0x01180100, "040000000200000030000000", 0, nullptr},
      {"clearAecFilterMask", [](A& d) { return d.clearAecFilterMask(0x10, 2); }, 0x01180100, "050000000200000010000000", 0, nullptr},
      {"readAecChunk", [](A& d) { return d.readAecChunk(gBuffer, 3, &gCount); }, 0x01180200, "030000000000000000000000", 32768, nullptr},
      {"startBbuLearn", [](A& d) { return d.startBbuLearn(); }, 0x05040000, "000000000000000000000000", 0, nullptr},
      {"readCtrlInfo", [](A& d) { return d.readCtrlInfo(gBuffer); }, 0x01010000, "010000000000000000000000", 2384, nullptr},
      {"setSscAssociation", [](A& d) { std::memset(gBuffer, 0, 24); gBuffer[0] = 24; return d.setSscAssociation(gBuffer); }, 0x03100100, "ff0000000000000000000000", 24, "18000000"},
      {"downgradeFirmware", [](A& d) { return d.downgradeFirmware(); }, 0x01190000, "000000000000000000000000", 0, nullptr},
      {"getBbuStatusWord", [](A& d) { return d.getBbuStatusWord(&gCount); }, 0x05010000, "000000000000000000000000", 64, nullptr},
      {"setCtrlFeatureBit", [](A& d) { return d.setCtrlFeatureBit(5, 1); }, 0x01120500, "010000002000000000000000", 0, nullptr},
      {"getBadBlockCount flag 0", [](A& d) { return d.getBadBlockCount(&gWide, 0, nullptr); }, 0x010F0600, "010000000000000000000000", 24, nullptr},
      {"getBadBlockCount flag 1", [](A& d) { return d.getBadBlockCount(&gWide, 1, nullptr); }, 0x010F0600, "000000000000000000000000", 24, nullptr},
      {"queryDriveGrouping", [](A& d) { std::memset(gBuffer, 0, 28); gBuffer[0] = 28; return d.queryDriveGrouping(gBuffer); }, 0x03020200, "000000000000000000000000", 28, "1c000000"},
      {"getAutoPdCache", [](A& d) { std::uint8_t o; return d.getAutoPdCache(&o); }, 0x04070100, "000000000000000000000000", 16, nullptr},
      {"setHaType", [](A& d) { return d.setHaType(2); }, 0x011A0200, "020000000000000000000000", 0, nullptr},
      {"setMaintenanceMode", [](A& d) { return d.setMaintenanceMode(1); }, 0x011B0100, "010000000000000000000000", 0, nullptr},
      {"forceFlushCache all", [](A& d) { return d.forceFlushCache(1, 0x1234); }, 0x01101000, "073400000000000000000000", 0, nullptr},
      {"forceFlushCache one", [](A& d) { return d.forceFlushCache(0, 5); }, 0x01101000, "040500000000000000000000", 0, nullptr},
      {"getPersonality", [](A& d) { return d.getPersonality(gBuffer); }, 0x011C0100, "000000000000000000000000", 24, nullptr},
      {"setPersonality", [](A& d) { return d.setPersonality(0x0102); }, 0x011C0200, "020100000000000000000000", 0, nullptr},
      {"setProfile", [](A& d) { return d.setProfile(0x0102, 0x0304); }, 0x011C0200, "020104030000000000000000", 0, nullptr},
      {"getIOVPrivateInfo", [](A& d) { return d.getIOVPrivateInfo(gBuffer); }, 0x01190200, "000000000000000000000000", 32, nullptr},
      {"getConfiguredSscSize", [](A& d) { return d.getConfiguredSscSize(&gWide); }, 0x04010000, "010000000000000000000000", 872, nullptr},
      {"isWritePolicyChangeSupported", [](A& d) { std::uint8_t o; return d.isWritePolicyChangeSupported(&o); }, 0x01010000, "010000000000000000000000", 2384, nullptr},
      {"setFwDebugOption", [](A& d) { return d.setFwDebugOption(0x0102, 3, 0x1122334455667788ULL); }, 0x01190500, "000000000000000000000000", 80, "0000000002010301887766554433221100000000"},
      {"sendCtrlNoDataCommand", [](A& d) { return d.sendCtrlNoDataCommand(); }, 0x01120200, "000000000000000000000000", 0, nullptr},
      {"getDpmConfig", [](A& d) { std::uint8_t o; return d.getDpmConfig(&o, nullptr); }, 0x0A010000, "000000000000000000000000", 16, nullptr},
      {"createLockKey", [](A& d) { return d.createLockKey("Key-1", "Id-2", "Pass-3", 4); }, 0x01150100, "040000000000000000000000", 364, "000000000000"},
      {"verifyLockKey", [](A& d) { return d.verifyLockKey("Key-1", 2); }, 0x01150500, "020000000000000000000000", 104, "000000000000"},
      {"applyLockKeyPassphrase", [](A& d) { return d.applyLockKeyPassphrase("Pass-3"); }, 0x01150700, "000000000000000000000000", 104, "00000000000000"},
      {"setEscrowKey", [](A& d) { return d.setEscrowKey("Escrow"); }, 0x01150800, "000000000000000000000000", 104, "00000000000000"},
      {"setKeyId", [](A& d) { return d.setKeyId("Id-9"); }, 0x01150302, "ffff00000000000000000000", 256, "49642d3900"},
      {"getMfcModeSetting", [](A& d) { return d.getMfcModeSetting(&gCount); }, 0x010E8481, "000000000000000000000000", 24, nullptr},
      {"readCtrlTime", [](A& d) { return d.readCtrlTime(gBuffer); }, 0x01080101, "000000000000000000000000", 8, nullptr},
      {"readCfgAllowedOps", [](A& d) { return d.readCfgAllowedOps(); }, 0x04070000, "010000000000000000000000", 4, nullptr},
      {"setFactoryDefaults", [](A& d) { return d.setFactoryDefaults(); }, 0x010D0000, "000000000000000000000000", 0, nullptr},
  };
  auto data = fresh();
  ASSERT_EQ(data->fetchCtrlInfo(), 0);
  journalOn();   // emptied: from here on one command per operation
  std::vector<int> statuses;
  for (const SentCase& c : cases) statuses.push_back(c.call(*data));
  std::vector<nlohmann::json> entries;
  for (const nlohmann::json& e : journal())
    if (e.value("kind", "") == "dcmd" && e.value("controller", -1) == simIndex()) entries.push_back(e);
  ASSERT_EQ(entries.size(), sizeof cases / sizeof cases[0]);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const SentCase& c = cases[i];
    const nlohmann::json& entry = entries[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(entry.value("opcode", ""), modeltest::opcodeText(c.opcode));
    EXPECT_EQ(hexOf(mailboxOf(entry)), c.mailbox);
    EXPECT_EQ(entry.value("length", -1), c.length);
    if (c.data != nullptr) {
      EXPECT_EQ(entry.value("data", "").substr(0, std::strlen(c.data)), c.data);
    }
    if (std::strcmp(c.name, "getPrState") != 0) {
      EXPECT_EQ(statuses[i], entry.value("status", -1));
    }
  }
  // The key texts went into their fields: the journal keeps their lengths
  // (the bytes above are cleared).
  const std::pair<const char*, nlohmann::json> secrets[] = {
      {"createLockKey", {{"key", 5}, {"passphrase", 6}}},
      {"verifyLockKey", {{"key", 5}}},
      {"applyLockKeyPassphrase", {{"key", 6}}},
      {"setEscrowKey", {{"key", 6}}},
  };
  for (const auto& [name, lengths] : secrets) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (std::strcmp(cases[i].name, name) == 0) {
        EXPECT_EQ(entries[i]["secrets"], lengths) << name;
      }
    }
  }
}

TEST_F(AdapterDataTest, RefusedArgumentsSendNothing) {
  auto data = fresh();
  EXPECT_EQ(data->setDpmConfig(3, 1), 0);
  EXPECT_EQ(data->setAlarm(3), -1);
  EXPECT_EQ(data->setCtrlFeatureBit(32, 1), -1);
  EXPECT_EQ(sentCount(0x0A030000), 0u);
  EXPECT_EQ(sentCount(0x01120500), 0u);
  for (std::uint32_t opcode : {0x01030200u, 0x01030300u, 0x01030400u}) EXPECT_EQ(sentCount(opcode), 0u);
}

TEST_F(AdapterDataTest, KeyTextsAreCutToTheirFields) {
  auto data = fresh();
  const std::string longKey(50, 'k');
  data->createLockKey(longKey.c_str(), nullptr, "pass", 0);
  // The journal keeps the length of each key text within its field: 35
  // characters and the terminating zero of a 36-byte field.
  const nlohmann::json created = sent(0x01150100).back();
  EXPECT_EQ(created["secrets"], (nlohmann::json{{"key", 35}, {"passphrase", 4}}));
  Bytes block = dataOf(created);
  ASSERT_EQ(block.size(), 364u);
  // No key identifier: its field stays zero.
  for (std::size_t i = 36; i < 108; ++i) EXPECT_EQ(block[i], 0) << i;
  const std::string longText(300, 'p');
  data->setEscrowKey(longText.c_str());
  const nlohmann::json escrow = sent(0x01150800).back();
  EXPECT_EQ(dataOf(escrow).size(), 104u);
  EXPECT_EQ(escrow["secrets"]["key"], 103);
}

TEST_F(AdapterDataTest, AlarmStatesAndTheKeptProperties) {
  auto data = fresh();
  std::uint8_t alarm = 0xEE;
  ASSERT_EQ(data->getAlarm(&alarm), 0);
  EXPECT_EQ(alarm, 1);
  // An answer other than 0, 1, 2 leaves the output.
  patchAnswer(0x01030100, 0, "05");
  alarm = 0xEE;
  EXPECT_EQ(data->getAlarm(&alarm), 0);
  EXPECT_EQ(alarm, 0xEE);

  // Switching the alarm follows into the held properties without marking
  // them changed; silencing does not.
  ASSERT_EQ(data->beginCtlrPropUpdate(), 0);
  ASSERT_EQ(data->setAlarm(0), 0);
  EXPECT_EQ(data->commitCtrlProperties(), 0);
  EXPECT_EQ(sentCount(0x01020200), 0u);
  std::uint8_t rate = 33;
  ASSERT_EQ(data->setRebuildRate(&rate), 0);
  ASSERT_EQ(data->setAlarm(2), 0);
  ASSERT_EQ(data->commitCtrlProperties(), 0);
  EXPECT_EQ(dataOf(sent(0x01020200).back())[18], 0);

  // No alarm hardware: reported as missing, with success.
  useClassicController();
  auto classic = fresh();
  alarm = 0xEE;
  EXPECT_EQ(classic->getAlarm(&alarm), 0);
  EXPECT_EQ(alarm, 3);
}

TEST_F(AdapterDataTest, PatrolReadAndScheduleStatusReads) {
  auto data = fresh();
  patchAnswer(0x01070100, 0, "0700000002090000");
  EXPECT_EQ(data->getPrState(), 2);
  EXPECT_EQ(data->getPrNumIterations(), 7);
  EXPECT_EQ(data->getPrNumPdsDone(), 9);
  patchAnswer(0x01070100, 4, "01");
  EXPECT_EQ(data->getPrNumPdsDone(), 0);   // not active: whatever byte 5 says
  failWith(0x01070100, 0x0C, 3);
  EXPECT_EQ(data->getPrState(), 3);
  EXPECT_EQ(data->getPrNumIterations(), 0);
  EXPECT_EQ(data->getPrNumPdsDone(), 0);

  patchAnswer(0x01140100, 0, "0b00000001040000");
  std::uint8_t state = 0, done = 0;
  std::uint32_t iterations = 0;
  ASSERT_EQ(data->getCcSchedState(&state), 0);
  ASSERT_EQ(data->getCcSchedNumIteration(&iterations), 0);
  ASSERT_EQ(data->getCcSchedNumLdDone(&done), 0);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(iterations, 11u);
  EXPECT_EQ(done, 4);
  failWith(0x01140100, 0x0C);
  state = 0xEE;
  EXPECT_EQ(data->getCcSchedState(&state), 0x0C);
  EXPECT_EQ(state, 0xEE);
}

TEST_F(AdapterDataTest, EventLogInformationIsReadOnEveryCall) {
  auto data = fresh();
  VZ_EVT_LOG_INFO* first = nullptr;
  VZ_EVT_LOG_INFO* second = nullptr;
  ASSERT_EQ(data->getEventSequenceInfo(&first), 0);
  ASSERT_EQ(data->getEventSequenceInfo(&second), 0);
  EXPECT_EQ(first, second);
  EXPECT_EQ(sentCount(0x01040100), 2u);
  const std::uint32_t newest = first->newestSeqNum;
  EXPECT_GT(newest, 0u);
  ASSERT_EQ(data->clearEvents(), 0);
  ASSERT_EQ(data->getEventSequenceInfo(&second), 0);
  EXPECT_GT(first->newestSeqNum, newest);   // the same record, read again
  // A failed read is reported; the record handed out earlier stays valid.
  failWith(0x01040100, 0x0B);
  VZ_EVT_LOG_INFO* third = nullptr;
  EXPECT_EQ(data->getEventSequenceInfo(&third), 0x0B);
  EXPECT_EQ(third, nullptr);
  EXPECT_GT(first->newestSeqNum, newest);
  std::uint32_t count = 0xEE;
  EXPECT_EQ(data->getEventCount(&count, first->oldestSeqNum, 0xFFFF), 0);
  EXPECT_NE(count, 0xEEu);
}

TEST_F(AdapterDataTest, ReadsWithOutputRules) {
  auto data = fresh();
  // Bad-block counters: size at byte 0, count at byte 8.
  patchAnswer(0x010F0600, 0, "00040000000000000700000000000000");
  std::uint64_t count = 0, size = 0;
  ASSERT_EQ(data->getBadBlockCount(&count, 0, &size), 0);
  EXPECT_EQ(count, 7u);
  EXPECT_EQ(size, 0x400u);
  count = 0;
  ASSERT_EQ(data->getBadBlockCount(&count, 1, nullptr), 0);
  EXPECT_EQ(count, 7u);

  // The drive-cache setting: read, change byte 6, write back.
  patchAnswer(0x04070100, 6, "02");
  std::uint8_t value = 0;
  ASSERT_EQ(data->getAutoPdCache(&value), 0);
  EXPECT_EQ(value, 2);
  value = 1;
  ASSERT_EQ(data->setAutoPdCache(&value, 1), 0);
  auto sends = sent(0x04070100);
  ASSERT_EQ(sends.size(), 3u);
  EXPECT_EQ(mailboxOf(sends[2])[0], 2);
  EXPECT_EQ(dataOf(sends[2])[6], 1);
  ASSERT_EQ(data->setAutoPdCache(&value, 0), 0);
  EXPECT_EQ(mailboxOf(sent(0x04070100).back())[0], 1);
  failWith(0x04070100, 0x0C);
  EXPECT_EQ(data->setAutoPdCache(&value, 0), 0x0C);
  EXPECT_EQ(sentCount(0x04070100), 6u);   // the failed read, no write

  // The high-availability type is written whatever the status.
  std::uint8_t type = 0xEE;
  failWith(0x011A0100, 0x0C);
  EXPECT_EQ(data->getHaType(&type), 0x0C);
  EXPECT_EQ(type, 0);

  // The configured SSD-cache size is cleared first.
  patchAnswer(0x04010000, 16, "0000100000000000");
  std::uint64_t ssc = 5;
  ASSERT_EQ(data->getConfiguredSscSize(&ssc), 0);
  EXPECT_EQ(ssc, 0x100000u);
  failWith(0x04010000, 0x0C);
  ssc = 5;
  EXPECT_EQ(data->getConfiguredSscSize(&ssc), 0x0C);
  EXPECT_EQ(ssc, 0u);

  // The write-policy bit comes from the controller information as the
  // controller reports it now: the kept copy while nothing that may change
  // the controller was sent, else a fresh read that leaves the kept copy as
  // it is.
  std::uint8_t vdCount = 0;
  patchByte(0x01010000, 1508, 0x00, 0x02);
  ASSERT_EQ(data->getMaxVdCount(&vdCount), 0);
  patchByte(0x01010000, 1508, 0x02, 0x02);
  std::uint8_t changeable = 9;
  ASSERT_EQ(data->isWritePolicyChangeSupported(&changeable), 0);
  EXPECT_EQ(changeable, 0);
  EXPECT_EQ(sentCount(0x01010000), 1u);
  ASSERT_EQ(data->startBbuLearn(), 0);
  ASSERT_EQ(data->isWritePolicyChangeSupported(&changeable), 0);
  EXPECT_EQ(changeable, 1);
  patchByte(0x01010000, 1508, 0x00, 0x02);
  ASSERT_EQ(data->isWritePolicyChangeSupported(&changeable), 0);
  EXPECT_EQ(changeable, 0);
  EXPECT_EQ(sentCount(0x01010000), 3u);
  // The copy handed out by readCtrlInfo follows the same rule.
  std::uint8_t info[2384];
  ASSERT_EQ(data->readCtrlInfo(info), 0);
  EXPECT_EQ(sentCount(0x01010000), 4u);
  auto kept = fresh();
  ASSERT_EQ(kept->readCtrlInfo(info), 0);
  ASSERT_EQ(kept->readCtrlInfo(info), 0);
  EXPECT_EQ(info[1508] & 0x02, 0);
  EXPECT_EQ(sentCount(0x01010000), 5u);

  // The drive performance monitoring settings.
  patchAnswer(0x0A010000, 0, "01000000000000000000000000000077");
  std::uint8_t dpm = 0;
  Bytes settings(16, 0);
  ASSERT_EQ(data->getDpmConfig(&dpm, settings.data()), 0);
  EXPECT_EQ(dpm, 1);
  EXPECT_EQ(settings[15], 0x77);
}

TEST_F(AdapterDataTest, ALibraryStatusIsNeverCutToAFirmwareStatus) {
  auto data = fresh();
  std::uint8_t list[24] = {24};
  hook({{"opcode", "0x03100100"}, {"errno", "EIO"}, {"controller", simIndex()}, {"count", 1}});
  EXPECT_EQ(data->setSscAssociation(list), 0x8017);
}

TEST_F(AdapterDataTest, AdvancedEventCaptureFilterAndData) {
  auto data = fresh();
  EXPECT_EQ(data->setAecFilterMask(0x30, 1), 0);
  EXPECT_EQ(data->clearAecFilterMask(0x10, 1), 0);
  std::uint8_t settings[40] = {};
  ASSERT_EQ(data->getAecSettings(settings), 0);
  EXPECT_EQ(settings[20], 0x20);   // firmware filter mask
  failWith(0x01180100, 0x0C);
  EXPECT_EQ(data->setAecFilterMask(0x30, 1), 0x0C);

  std::uint32_t count = 0xEE;
  failWith(0x01180200, 3);
  EXPECT_EQ(data->readAecChunk(gBuffer, 0, &count), 3);
  EXPECT_EQ(count, 0xEEu);
  failWith(0x01180200, 0x61);
  EXPECT_EQ(data->readAecChunk(gBuffer, 0, &count), 0x61);
  EXPECT_EQ(count, 0u);   // mailbox word 1 of the request
}

TEST_F(AdapterDataTest, CacheFlushCountersAreAppendedAsObjects) {
  patchAnswer(0x01102000, 4, "0500000009000000");
  auto data = fresh();
  json::Array list;
  ASSERT_EQ(data->printCacheFlushCounters(&list), 0);
  ASSERT_EQ(data->printCacheFlushCounters(&list), 0);
  ASSERT_EQ(list.size(), 2);
  for (const json::UnknownElement& element : list) {
    const json::Object& counters = element;
    ASSERT_EQ(counters.size(), 2);
    auto member = counters.begin();
    EXPECT_EQ(member->name, "ForceFlushCount");
    EXPECT_EQ(static_cast<const json::TrivialType_T<long>&>(member->element).value(), 5);
    ++member;
    EXPECT_EQ(member->name, "CurrentDirtyWindows");
    EXPECT_EQ(static_cast<const json::TrivialType_T<long>&>(member->element).value(), 9);
  }
  failWith(0x01102000, 0x0C);
  EXPECT_EQ(data->printCacheFlushCounters(&list), 0x0C);
  EXPECT_EQ(list.size(), 2);
}

TEST_F(AdapterDataTest, ExpanderPhyCount) {
  auto data = fresh();
  std::uint8_t phys = 0;
  // The enclosure's expander (its SES address + 1).
  ASSERT_EQ(data->getExpanderPhyCount(0x0d0c7e40, 0x500605b0, &phys), 0);
  EXPECT_GE(phys, 12);
  phys = 0xEE;
  EXPECT_NE(data->getExpanderPhyCount(0x12345678, 0x50000000, &phys), 0);
  EXPECT_EQ(phys, 0);
}

}  // namespace

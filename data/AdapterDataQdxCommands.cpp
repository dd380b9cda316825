// AdapterDataQdx: single firmware commands - actions, status and event-log
// reads, key commands, personality and profiles, the advanced event
// capture and settings the firmware takes directly.
#include <cstring>
#include <new>

#include "data/AdapterDataQdx.h"
#include "data/AdapterDataQdxSupport.h"
#include "cli/services/BuildVariant.h"
#include "data/config/QdxData.h"
#include "qdx/QdxBattery.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxEvents.h"
#include "qdx/QdxSchedules.h"
#include "qdx/QdxSecurity.h"
#include "qdx/QdxStatus.h"

using namespace adapterdata;

namespace {

constexpr std::uint8_t kAlarmMissing = 3;
constexpr std::uint8_t kPrStateActive = 2;
constexpr std::uint8_t kPrStateUnknown = 3;
constexpr std::uint32_t kKeyTextSize = 256;
constexpr std::size_t kConfigSscSizeOffset = 16;
constexpr std::size_t kLdOperationsByte = offsetof(QdxCtrlInfo, ldOperations);
constexpr std::uint8_t kWritePolicyChangeable = 0x02;

// A caller's block whose first u32 gives its length; never less than that
// word itself, so the transfer stays inside the block.
std::uint32_t selfSizedLength(const void* block) {
  std::uint32_t length = loadU32(static_cast<const std::uint8_t*>(block));
  return length < 4 ? 4 : length;
}

}  // namespace

int AdapterDataQdx::getAlarm(std::uint8_t* out) {
  std::uint8_t state = 0;
  int status = send(0x01030100, &state, sizeof state);
  if (status == kQdxStatComponentAbsent) {
    if (out != nullptr) *out = kAlarmMissing;
    return 0;
  }
  if (status == 0 && state <= 2 && out != nullptr) *out = state;
  return status;
}

// Key texts pass through a local buffer that is wiped before returning.
int AdapterDataQdx::getKeyId(std::string* out, std::uint8_t n) {
  Mailbox mailbox = {};
  mailbox[0] = 0xFF;
  mailbox[1] = 0xFF;
  mailbox[2] = n;
  char text[kKeyTextSize] = {};
  int status = send(0x01150301, mailbox, text, sizeof text);
  if (status == 0 && out != nullptr) out->assign(text, boundedLength(text, sizeof text));
  wipe(text, sizeof text);
  return status;
}

int AdapterDataQdx::getLockKeyString(std::string* out) {
  char text[kKeyTextSize] = {};
  int status = send(0x01150200, text, sizeof text);
  if (status == 0 && out != nullptr) out->assign(text, boundedLength(text, sizeof text));
  wipe(text, sizeof text);
  return status;
}

int AdapterDataQdx::setDpmConfig(std::uint8_t mode, std::uint8_t value) {
  if (mode > 2) return 0;
  Mailbox mailbox = {};
  putMailboxWord(mailbox, 0, mode);
  if (mode == 2) putMailboxWord(mailbox, 1, value);
  return send(0x0A030000, mailbox, nullptr, 0);
}

// The alarm switch goes to the firmware at once; the kept properties
// follow it without being marked changed.
int AdapterDataQdx::setAlarm(std::uint8_t state) {
  static constexpr std::uint32_t kOpcodes[] = {0x01030300, 0x01030200, 0x01030400};
  if (state > 2) return -1;
  int status = send(kOpcodes[state], nullptr, 0);
  if (status == 0 && state <= 1 && properties_ != nullptr) props()[offsetof(VZ_CTLR_PROP, alarmEnable)] = state;
  return status;
}

int AdapterDataQdx::getProfileList(void* buffer, std::uint16_t size) { return send(0x011C0300, buffer, size); }
int AdapterDataQdx::setFactoryDefaults() { return send(0x010D0000, nullptr, 0); }

int AdapterDataQdx::flushCache() {
  Mailbox mailbox = {};
  mailbox[0] = 3;
  return send(0x01101000, mailbox, nullptr, 0);
}

int AdapterDataQdx::clearEvents() { return send(0x01040200, nullptr, 0); }

// The kept record is read again on every call. A failed read leaves it as
// it was, since earlier callers may still hold it.
int AdapterDataQdx::getEventSequenceInfo(VZ_EVT_LOG_INFO** out) {
  VZ_EVT_LOG_INFO fresh{};
  int status = send(0x01040100, &fresh, sizeof fresh);
  if (status != 0) return status;
  if (eventInfo_ == nullptr) {
    eventInfo_ = new (std::nothrow) VZ_EVT_LOG_INFO();
    if (eventInfo_ == nullptr) return -1;
  }
  *eventInfo_ = fresh;
  if (out != nullptr) *out = eventInfo_;
  return 0;
}

int AdapterDataQdx::getEventCount(std::uint32_t* count, std::uint32_t start, std::uint32_t filter) {
  Mailbox mailbox = {};
  putMailboxWord(mailbox, 0, start);
  putMailboxWord(mailbox, 1, filter);
  std::uint8_t answer[4] = {};
  int status = send(0x01040400, mailbox, answer, sizeof answer);
  if (status == 0 && count != nullptr) *count = loadU32(answer);
  return status;
}

int AdapterDataQdx::getEvents(std::uint32_t start, void* buffer, std::uint32_t size, std::uint32_t filter) {
  Mailbox mailbox = {};
  putMailboxWord(mailbox, 0, start);
  putMailboxWord(mailbox, 1, filter);
  return send(0x01040300, mailbox, buffer, size);
}

int AdapterDataQdx::startPatrolRead() { return send(0x01070400, nullptr, 0); }
int AdapterDataQdx::stopPatrolRead() { return send(0x01070500, nullptr, 0); }

int AdapterDataQdx::getPrState() {
  QdxPrStatus prStatus{};
  if (readPrStatus(&prStatus) != 0) return kPrStateUnknown;
  return prStatus.state;
}

int AdapterDataQdx::getPrNumIterations() {
  QdxPrStatus prStatus{};
  if (readPrStatus(&prStatus) != 0) return 0;
  return static_cast<int>(prStatus.numIterations);
}

int AdapterDataQdx::getPrNumPdsDone() {
  QdxPrStatus prStatus{};
  if (readPrStatus(&prStatus) != 0) return 0;
  return prStatus.state == kPrStateActive ? prStatus.numPdsDone : 0;
}

int AdapterDataQdx::getCcSchedState(std::uint8_t* out) {
  QdxCcStatus ccStatus{};
  int status = readCcStatus(&ccStatus);
  if (status == 0 && out != nullptr) *out = ccStatus.state;
  return status;
}

int AdapterDataQdx::getCcSchedNumIteration(std::uint32_t* out) {
  QdxCcStatus ccStatus{};
  int status = readCcStatus(&ccStatus);
  if (status == 0 && out != nullptr) *out = ccStatus.numIterations;
  return status;
}

int AdapterDataQdx::getCcSchedNumLdDone(std::uint8_t* out) {
  QdxCcStatus ccStatus{};
  int status = readCcStatus(&ccStatus);
  if (status == 0 && out != nullptr) *out = ccStatus.numLdsDone;
  return status;
}

int AdapterDataQdx::shutdownController(std::uint8_t value) {
  Mailbox mailbox = {};
  mailbox[0] = value;
  return send(0x01050000, mailbox, nullptr, 0);
}

int AdapterDataQdx::restartController(std::uint8_t value) {
  Mailbox mailbox = {};
  mailbox[1] = value;
  return send(0x01050000, mailbox, nullptr, 0);
}

int AdapterDataQdx::setConnectorSetting(std::uint8_t a, std::uint8_t b) {
  Mailbox mailbox = {};
  mailbox[0] = a;
  mailbox[1] = b;
  return send(0x07050000, mailbox, nullptr, 0);
}

int AdapterDataQdx::getLaneConfig(void* buffer) { return send(0x0C010000, buffer, 392); }
int AdapterDataQdx::destroyLockKey() { return send(0x01150900, nullptr, 0); }

int AdapterDataQdx::getPreservedCacheList(void* buffer) {
  Mailbox mailbox = {};
  mailbox[0] = 1;
  return send(0x030D0000, mailbox, buffer, 8);
}

int AdapterDataQdx::getPreservedCacheListExt(void* buffer) {
  Mailbox mailbox = {};
  mailbox[0] = 1;
  return send(0x030D0000, mailbox, buffer, 32);
}

int AdapterDataQdx::discardPreservedCache(std::uint8_t target) {
  Mailbox mailbox = {};
  mailbox[0] = target;
  mailbox[1] = 1;
  mailbox[2] = 1;
  return send(0x030D0100, mailbox, nullptr, 0);
}

int AdapterDataQdx::setKeyManagementMode(std::uint8_t mode) {
  Mailbox mailbox = {};
  mailbox[0] = mode;
  QdxLockKeyCreate empty{};
  return send(0x01150100, mailbox, &empty, sizeof empty);
}

int AdapterDataQdx::applyEmptyLockKeyPassphrase() {
  QdxLockKeyText empty{};
  return send(0x01150700, &empty, sizeof empty);
}

namespace {

void aecControl(Mailbox& mailbox, std::uint32_t op, std::uint32_t argument) {
  putMailboxWord(mailbox, 0, op);
  putMailboxWord(mailbox, 1, argument);
}

}  // namespace

int AdapterDataQdx::startAdvancedEventCapture(std::uint32_t count) {
  Mailbox mailbox = {};
  aecControl(mailbox, 2, count);
  return send(0x01180100, mailbox, nullptr, 0);
}

int AdapterDataQdx::stopAdvancedEventCapture() {
  Mailbox mailbox = {};
  aecControl(mailbox, 1, 0);
  return send(0x01180100, mailbox, nullptr, 0);
}

int AdapterDataQdx::disableAdvancedEventCapture() {
  Mailbox mailbox = {};
  aecControl(mailbox, 0, 0);
  return send(0x01180100, mailbox, nullptr, 0);
}

int AdapterDataQdx::setAdvancedEventCaptureMode(std::uint8_t mode) {
  Mailbox mailbox = {};
  aecControl(mailbox, 3, mode);
  return send(0x01180100, mailbox, nullptr, 0);
}

int AdapterDataQdx::getAecSettings(void* buffer) {
  if (buffer == nullptr) return -1;
  std::memset(buffer, 0, 40);
  return send(0x01180300, buffer, 40);
}

int AdapterDataQdx::suspendPatrolRead() {
  Mailbox mailbox = {};
  mailbox[0] = 0;
  return send(0x01070600, mailbox, nullptr, 0);
}

int AdapterDataQdx::resumePatrolRead() {
  Mailbox mailbox = {};
  mailbox[0] = 1;
  return send(0x01070600, mailbox, nullptr, 0);
}

int AdapterDataQdx::startBbuLearn() { return send(0x05040000, nullptr, 0); }

int AdapterDataQdx::readCtrlInfo(void* buffer) { return copyCurrentCtrlInfo(buffer); }

// The whole status is returned: a library status cut to its low byte would
// read as a firmware status.
int AdapterDataQdx::setSscAssociation(void* buffer) {
  if (buffer == nullptr) return -1;
  Mailbox mailbox = {};
  putMailboxWord(mailbox, 0, 0xFF);
  return send(0x03100100, mailbox, buffer, selfSizedLength(buffer));
}

int AdapterDataQdx::downgradeFirmware() { return send(0x01190000, nullptr, 0); }

int AdapterDataQdx::getBbuStatusWord(std::uint32_t* out) {
  QdxBbuStatus bbu{};
  int status = readBbuStatus(&bbu);
  if (status == 0 && out != nullptr) *out = bbu.fwStatus;
  return status;
}

int AdapterDataQdx::setCtrlFeatureBit(std::uint32_t bit, std::uint8_t value) {
  if (bit > 31) return -1;
  Mailbox mailbox = {};
  mailbox[0] = value;
  putMailboxWord(mailbox, 1, 1u << bit);
  return send(0x01120500, mailbox, nullptr, 0);
}

int AdapterDataQdx::getBadBlockCount(std::uint64_t* out, std::uint8_t flag, std::uint64_t* second) {
  Mailbox mailbox = {};
  mailbox[0] = flag == 0 ? 1 : 0;
  std::uint8_t block[24] = {};
  int status = send(0x010F0600, mailbox, block, sizeof block);
  if (status != 0) return status;
  if (out != nullptr) *out = loadU64(block + 8);
  if (second != nullptr) *second = loadU64(block);
  return 0;
}

int AdapterDataQdx::queryDriveGrouping(void* buffer) {
  if (buffer == nullptr) return -1;
  return send(0x03020200, buffer, selfSizedLength(buffer));
}

int AdapterDataQdx::getAutoPdCache(std::uint8_t* out) {
  std::uint8_t block[16] = {};
  int status = send(0x04070100, block, sizeof block);
  if (status == 0 && out != nullptr) *out = block[6];
  return status;
}

int AdapterDataQdx::setAutoPdCache(std::uint8_t* value, std::uint8_t persist) {
  if (value == nullptr) return -1;
  std::uint8_t block[16] = {};
  if (int status = send(0x04070100, block, sizeof block)) return status;
  block[6] = *value;
  Mailbox mailbox = {};
  mailbox[0] = persist != 0 ? 2 : 1;
  return send(0x04070100, mailbox, block, sizeof block);
}

int AdapterDataQdx::getHaType(std::uint8_t* out) {
  std::uint8_t type = 0;
  int status = send(0x011A0100, &type, sizeof type);
  if (out != nullptr) *out = type;
  return status;
}

int AdapterDataQdx::setHaType(std::uint8_t type) {
  Mailbox mailbox = {};
  mailbox[0] = type;
  return send(0x011A0200, mailbox, nullptr, 0);
}

int AdapterDataQdx::setMaintenanceMode(std::uint8_t mode) {
  Mailbox mailbox = {};
  mailbox[0] = mode;
  return send(0x011B0100, mailbox, nullptr, 0);
}

int AdapterDataQdx::forceFlushCache(std::uint8_t all, std::uint16_t target) {
  Mailbox mailbox = {};
  mailbox[0] = all != 0 ? 7 : 4;
  mailbox[1] = static_cast<std::uint8_t>(target);
  return send(0x01101000, mailbox, nullptr, 0);
}

int AdapterDataQdx::getPersonality(void* buffer) { return send(0x011C0100, buffer, 24); }

int AdapterDataQdx::setPersonality(std::uint16_t personality) {
  Mailbox mailbox = {};
  storeU16(mailbox, personality);
  return send(0x011C0200, mailbox, nullptr, 0);
}

int AdapterDataQdx::setProfile(std::uint16_t personality, std::uint16_t profile) {
  Mailbox mailbox = {};
  storeU16(mailbox, personality);
  storeU16(mailbox + 2, profile);
  return send(0x011C0200, mailbox, nullptr, 0);
}

int AdapterDataQdx::getIOVPrivateInfo(void* buffer) { return send(0x01190200, buffer, 32); }

int AdapterDataQdx::getConfiguredSscSize(std::uint64_t* out) {
  if (out == nullptr) return -1;
  *out = 0;
  // quendixkl reads the standard-layout header without a mailbox.
  Mailbox mailbox = {};
  mailbox[0] = kOlderBuild ? 0 : 1;
  std::uint8_t config[kConfigFirstReadSize] = {};
  int status = send(0x04010000, mailbox, config, sizeof config);
  if (status == 0) *out = loadU64(config + kConfigSscSizeOffset);
  return status;
}

int AdapterDataQdx::isWritePolicyChangeSupported(std::uint8_t* out) {
  std::uint8_t info[sizeof(QdxCtrlInfo)] = {};
  const int status = copyCurrentCtrlInfo(info);
  if (status == 0 && out != nullptr) *out = (info[kLdOperationsByte] & kWritePolicyChangeable) != 0 ? 1 : 0;
  return status;
}

int AdapterDataQdx::setFwDebugOption(std::uint16_t x, std::uint8_t y, std::uint64_t z) {
  // quendixkl asks for the controller properties first and sends nothing
  // when they cannot be read.
  if (kOlderBuild) {
    const int status = fetchCtrlProperties();
    if (status != 0) return status;
  }
  std::uint8_t block[80] = {};
  storeU16(block + 4, x);
  block[6] = y;
  block[7] = 1;
  storeU64(block + 8, z);
  return send(0x01190500, block, sizeof block);
}

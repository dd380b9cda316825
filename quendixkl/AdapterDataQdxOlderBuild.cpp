// The controller data quendixkl has beyond quendix: the personality bits
// and the behaviour record of the drive-exposing personalities, the SR-IOV
// properties with the virtual functions' queue depths, the SES multipath
// configuration and the parallel drive-firmware capability.
#include <cstring>

#include "data/AdapterDataQdx.h"
#include "data/AdapterDataQdxSupport.h"

namespace {

constexpr std::uint32_t kOpPersonalityRead = 0x011C0100;
constexpr std::uint32_t kOpBehavior = 0x04070100;
constexpr std::uint32_t kOpQueueDepthRead = 0x01190300;
constexpr std::uint32_t kOpQueueDepthWrite = 0x01190400;
constexpr std::uint32_t kPersonalitySize = 24;
constexpr std::uint32_t kBehaviorSize = 16;
constexpr std::uint32_t kQueueDepthSize = 8;

// Properties: byte 62 bit 0 SR-IOV enabled, bits 1-4 the queue-depth mode;
// byte 36 bit 2 the SES multipath configuration.
constexpr std::size_t kSriovByte = 62;
constexpr std::uint8_t kSriovEnabled = 0x01;
constexpr std::uint8_t kQueueDepthMode = 0x1E;
constexpr std::size_t kSesMultipathByte = 36;
constexpr std::uint8_t kSesMultipath = 0x04;

// Controller information: byte 2027 bit 5 SR-IOV, byte 2044 bit 5 SES
// multipath configuration, byte 2021 the functions of the map, byte 1518
// bit 1 parallel drive firmware.
constexpr std::size_t kFunctionCountByte = 2021;

// Queue-depth record: minimum at 0, maximum at 2, function at 4, depth at 6.
struct QueueDepth {
  std::uint16_t minimum;
  std::uint16_t maximum;
  std::uint16_t function;
  std::uint16_t depth;
};
static_assert(sizeof(QueueDepth) == kQueueDepthSize);

}  // namespace

int AdapterDataQdx::getPersonalityInfoBit3() {
  std::uint8_t record[kPersonalitySize] = {};
  return send(kOpPersonalityRead, record, sizeof record) == 0 ? (record[0] >> 3) & 1 : 0;
}

int AdapterDataQdx::getPersonalityInfoBit2() {
  std::uint8_t record[kPersonalitySize] = {};
  return send(kOpPersonalityRead, record, sizeof record) == 0 ? (record[0] >> 2) & 1 : 0;
}

int AdapterDataQdx::getBehaviorRecord(void* record, std::uint8_t variant, std::uint8_t behavior) {
  if (record == nullptr) return -1;
  std::memset(record, 0, kBehaviorSize);
  std::uint8_t mailbox[12] = {};
  mailbox[0] = variant != 0 ? 3 : 0;
  mailbox[4] = behavior;
  return send(kOpBehavior, mailbox, record, kBehaviorSize);
}

int AdapterDataQdx::setBehaviorRecord(const void* record, std::uint8_t immediate) {
  if (record == nullptr) return -1;
  std::uint8_t block[kBehaviorSize];
  std::memcpy(block, record, sizeof block);
  std::uint8_t mailbox[12] = {};
  mailbox[0] = immediate != 0 ? 2 : 1;
  return send(kOpBehavior, mailbox, block, sizeof block);
}

int AdapterDataQdx::isSriovSupported(std::uint8_t* out) { return infoFlag(2027, 5, out); }
int AdapterDataQdx::isSesMultipathConfigSupported(std::uint8_t* out) { return infoFlag(2044, 5, out); }
int AdapterDataQdx::getMaxFunctionCount(std::uint8_t* out) { return infoByte(kFunctionCountByte, out); }
int AdapterDataQdx::isParallelDriveFwUpdateSupported(std::uint8_t* out) { return infoFlag(1518, 1, out); }

int AdapterDataQdx::isSriovEnabled(std::uint8_t* out) { return propBit(kSriovByte, kSriovEnabled, out); }
int AdapterDataQdx::setSriovEnabled(std::uint8_t value) {
  return setPropBits(kSriovByte, kSriovEnabled, value != 0 ? 1 : 0);
}
int AdapterDataQdx::getVfQueueDepthMode(std::uint8_t* out) { return propBit(kSriovByte, kQueueDepthMode, out); }
int AdapterDataQdx::setVfQueueDepthMode(std::uint8_t value) { return setPropBits(kSriovByte, kQueueDepthMode, value); }
int AdapterDataQdx::getSesMultipathConfig(std::uint8_t* out) { return propBit(kSesMultipathByte, kSesMultipath, out); }
int AdapterDataQdx::setSesMultipathConfig(std::uint8_t value) {
  return setPropBits(kSesMultipathByte, kSesMultipath, value != 0 ? 1 : 0);
}

int AdapterDataQdx::getVfQueueDepth(std::uint16_t function, std::uint16_t* min, std::uint16_t* max) {
  QueueDepth record{};
  record.function = function;
  const int status = send(kOpQueueDepthRead, &record, sizeof record);
  if (status != 0) return status;
  if (min != nullptr) *min = record.minimum;
  if (max != nullptr) *max = record.maximum;
  return 0;
}

int AdapterDataQdx::getVfQueueDepthOfFunction(std::uint16_t* depth, std::uint16_t function) {
  QueueDepth record{};
  record.function = function;
  const int status = send(kOpQueueDepthRead, &record, sizeof record);
  if (status == 0 && depth != nullptr) *depth = record.depth;
  return status;
}

int AdapterDataQdx::setVfQueueDepth(std::uint16_t depth, std::uint16_t function) {
  QueueDepth record{};
  if (int status = send(kOpQueueDepthRead, &record, sizeof record)) return status;
  record.depth = depth;
  record.function = function;
  return send(kOpQueueDepthWrite, &record, sizeof record);
}

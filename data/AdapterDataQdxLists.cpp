// AdapterDataQdx: commands that keep no record - drive performance
// monitoring, cache-flush counters, lane entries, the two lists whose size
// the controller gives, the virtual-drive target-id test and one command
// without data.
#include <algorithm>
#include <cstring>
#include <new>

#include "data/AdapterDataQdx.h"
#include "data/AdapterDataQdxSupport.h"
#include "model/provider/AmbrisolDp.h"
#include "cli/services/DocumentTree.h"
#include "qdx/QdxSasRecords.h"

using namespace adapterdata;

namespace {

constexpr std::size_t kLaneSlots = sizeof(QdxLaneInfo::lane) / sizeof(QdxLaneEntry);
// Target-id lists: u32 length at 0, u32 count at 4, ids from byte 11.
constexpr std::uint32_t kTargetListHead = 16;
constexpr std::size_t kTargetIdsAt = 11;
constexpr std::uint16_t kHighestLowTargetId = 63;

std::uint8_t* newBlock(std::size_t size) { return new (std::nothrow) std::uint8_t[size](); }

}  // namespace

int AdapterDataQdx::getDpmConfig(std::uint8_t* out, std::uint8_t* settings) {
  std::uint8_t block[16] = {};
  if (int status = send(0x0A010000, block, sizeof block)) return status;
  if (out != nullptr) *out = block[0];
  if (settings != nullptr) std::memcpy(settings, block, sizeof block);
  return 0;
}

int AdapterDataQdx::printCacheFlushCounters(json::Array* list) {
  std::uint8_t block[24] = {};
  if (int status = send(0x01102000, block, sizeof block)) return status;
  if (list == nullptr) return -1;
  json::Object counters;
  counters["ForceFlushCount"] = json::TrivialType_T<long>(static_cast<long>(loadU32(block + 4)));
  counters["CurrentDirtyWindows"] = json::TrivialType_T<long>(static_cast<long>(loadU32(block + 8)));
  list->insert(counters);
  return 0;
}

int AdapterDataQdx::sendCtrlNoDataCommand() {
  AmbrisolQdxDp* provider = AmbrisolQdxDp::getInstanceForIdType(0xFF);
  if (provider == nullptr || !provider->isBound()) return -1;
  return send(0x01120200, nullptr, 0);
}

int AdapterDataQdx::getLaneEntry(void* out, std::uint8_t index) {
  QdxLaneInfo lanes{};
  if (int status = getLaneConfig(&lanes)) return status;
  if (index >= lanes.count || index >= kLaneSlots || out == nullptr) return -1;
  std::memcpy(out, &lanes.lane[index], sizeof(QdxLaneEntry));
  return 0;
}

// A first short read gives the count; the whole list is read again into a
// block of its full size. The block handed out is the caller's.
int AdapterDataQdx::twoStepList(std::uint32_t opcode, const std::uint8_t (&mailbox)[12], std::uint32_t firstSize,
                                std::uint32_t entrySize, std::uint32_t headSize, std::uint8_t** out) {
  if (out == nullptr) return -1;
  std::uint8_t* first = newBlock(firstSize);
  if (first == nullptr) return -1;
  if (int status = send(opcode, mailbox, first, firstSize)) {
    delete[] first;
    return status;
  }
  const std::uint64_t count = loadU32(first + 4);
  if (count == 0) {
    *out = first;
    return 0;
  }
  delete[] first;
  const std::uint64_t fullSize = count * entrySize + headSize;
  if (fullSize > 0xFFFFFFFFu) return -1;
  std::uint8_t* full = newBlock(static_cast<std::size_t>(fullSize));
  if (full == nullptr) return -1;
  if (int status = send(opcode, mailbox, full, static_cast<std::uint32_t>(fullSize))) {
    delete[] full;
    return status;
  }
  // The block holds the entries the first answer announced; a larger count
  // in the second answer would send its readers past the block.
  if (loadU32(full + 4) > count) {
    const auto held = static_cast<std::uint32_t>(count);
    std::memcpy(full + 4, &held, sizeof held);
  }
  *out = full;
  return 0;
}

int AdapterDataQdx::getSscAssociation(std::uint8_t** out, std::uint8_t target) {
  Mailbox mailbox = {};
  mailbox[0] = target;
  return twoStepList(0x03100200, mailbox, 16, 16, 0, out);
}

int AdapterDataQdx::getCtrlEntryList(std::uint8_t** out) {
  const Mailbox mailbox = {};
  return twoStepList(0x01120400, mailbox, 72, 64, 8, out);
}

// Any failure reads as "yes": the caller learns only yes or no. The scan
// stays inside both the block and the length the answer gives.
int AdapterDataQdx::hasVdTargetIdAbove63() {
  Mailbox mailbox = {};
  mailbox[2] = 1;
  std::uint8_t head[kTargetListHead] = {};
  if (send(0x03010100, mailbox, head, sizeof head) != 0) return 1;
  const std::uint32_t size = std::max(loadU32(head), kTargetListHead);
  std::uint8_t* block = newBlock(size);
  if (block == nullptr) return 1;
  if (send(0x03010100, mailbox, block, size) != 0) {
    delete[] block;
    return 1;
  }
  const std::uint32_t end = std::min(size, loadU32(block));
  const std::uint32_t count = loadU32(block + 4);
  int answer = 0;
  for (std::uint32_t i = 0; i < count && kTargetIdsAt + i < end; ++i) {
    if (block[kTargetIdsAt + i] > kHighestLowTargetId) {
      answer = 1;
      break;
    }
  }
  delete[] block;
  return answer;
}

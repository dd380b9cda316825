// The diagnostic report's event history: the log's sequence numbers, then
// every event the controller holds, oldest first, one line each.
#include <cstring>
#include <vector>

#include "CpMgmt/CmdPro/AdAlInCp.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "model/element/Adapter.h"
#include "CpMgmt/CmdPro/LegacyCpSupport.h"
#include "cli/services/MessageCatalogue.h"
#include "model/manager/RaidManager.h"
#include "qdx/QdxEvents.h"

using legacycp::format;
using legacycp::text;

namespace {

constexpr std::uint32_t kBatch = 32;
constexpr std::size_t kEventSize = sizeof(VZ_EVT_DETAIL);
// Sense bytes the record has room for (from byte 56 to the description).
constexpr std::uint8_t kSenseField = 64;

const char* classText(std::int8_t eventClass) {
  switch (eventClass) {
    case -2: return "DEBUG";
    case -1: return "BG Work";
    case 0: return "Info";
    case 1: return "WARNING";
    case 2: return "CRITICAL";
    case 3: return "FATAL";
    case 4: return "DEAD";
    default: return nullptr;
  }
}

}  // namespace

int AdpAlIInLogCp::formatEventTime(std::uint32_t stamp, std::string* out) {
  *out = legacycp::firmwareTimeText(stamp);
  return 0;
}

int AdpAlIInLogCp::printEventHistory(CpController* controller) {
  auto* manager = dynamic_cast<SnapShotRaidManager*>(raidManager);
  if (manager == nullptr || (!refreshed_ && manager->refresh() != 0)) {
    printMessage(0x30022, index_);
    return -1;
  }
  refreshed_ = true;
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
    printMessage(0x30023, index_);
    return -1;
  }
  VZ_EVT_LOG_INFO* held = nullptr;
  if (int status = adapter->getEventLogInfo(&held)) {
    legacy::printMessageWithStatus(status, 0x35017, "Event Log Information");
    return status;
  }
  if (held == nullptr) return -1;
  const VZ_EVT_LOG_INFO info = *held;
  (void)controller;

  text(std::string(28, ' ') + "NVRAM Event History");
  text("\n" + std::string(27, ' ') + std::string(19, '='));
  text("\n");
  text("\n");
  text("EVENT SEQUENCE INFORMATION");
  text("\n" + std::string(26, '-'));
  const struct {
    const char* label;
    std::uint32_t value;
  } numbers[] = {
      {"Sequence # of newest event in the log", info.newestSeqNum},
      {"Sequence # of oldest event in the log", info.oldestSeqNum},
      {"Sequence # of last log clear", info.clearSeqNum},
      {"Sequence # of last clean shutdown", info.shutdownSeqNum},
      {"Sequence # of this session boot", info.bootSeqNum},
  };
  for (const auto& n : numbers) text(format("\n%-40s : %ld", n.label, static_cast<long>(n.value)));
  text("\n");
  text("EVENT DETAILS");
  text("\n------------\n");

  std::uint64_t remaining = info.newestSeqNum >= info.oldestSeqNum
                                ? static_cast<std::uint64_t>(info.newestSeqNum) - info.oldestSeqNum + 1
                                : 0;
  std::uint32_t start = info.oldestSeqNum;
  const std::uint32_t filter = qdxClassLocale(-2, 0xFFFF);
  int result = 0;
  while (remaining > 0) {
    const std::uint32_t wanted = remaining < kBatch ? static_cast<std::uint32_t>(remaining) : kBatch;
    std::vector<std::uint8_t> buffer(wanted * kEventSize + 8, 0);
    result = adapter->getEvents(start, buffer.data(), static_cast<std::uint32_t>(buffer.size()), filter);
    if (result != 0) {
      legacy::printMessageWithStatus(result, 0x35017, "Events");
      return result;
    }
    const legacycp::Bytes list(buffer.data(), buffer.size());
    const std::uint32_t count = list.u32(0) < wanted ? list.u32(0) : wanted;
    std::uint32_t firstSeq = 0;
    for (std::uint32_t j = 0; j < count; ++j) {
      VZ_EVT_DETAIL event;
      std::memcpy(&event, buffer.data() + 8 + j * kEventSize, kEventSize);
      if (j == 0) firstSeq = event.seqNum;
      std::string line = format("%d: ", static_cast<int>(firstSeq + j));
      std::string when;
      formatEventTime(event.timeStamp, &when);
      line += when;
      const char* name = classText(event.eventClass);
      line += name != nullptr ? format("%s:", name) : format("%s %-2X:", "UNDEF-", static_cast<int>(event.eventClass));
      const std::string description(event.description, strnlen(event.description, sizeof event.description));
      if (event.argType == 1) {
        const std::size_t sense = description.find("Sense:");
        line += sense != std::string::npos ? description.substr(0, sense + 7) : description;
        const std::uint8_t length = event.args[37 - 32] < kSenseField ? event.args[37 - 32] : kSenseField;
        for (std::uint8_t b = 0; b < length; ++b) line += format("%02X ", event.args[56 - 32 + b]);
        line += "\n";
      } else {
        line += description + "\n";
      }
      text(line);
    }
    if (count < kBatch) break;
    remaining -= count;
    start += count;
  }
  return 0;
}

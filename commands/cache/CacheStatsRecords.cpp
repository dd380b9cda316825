#include "commands/cache/CacheStatsRecords.h"

#include <cstring>

#include "model/controller/Controller.h"
#include "model/request/DcmdQdxDpParams.h"

namespace {

constexpr std::uint32_t kOpStatsParams = 0x01170500;
constexpr std::uint32_t kOpStatsRead = 0x01170600;
// Mailbox byte 0 of the parameters command.
constexpr std::uint32_t kParamsEnable = 0, kParamsDisable = 1, kParamsRead = 2;
// Mailbox bytes 0-1 of the statistics read.
constexpr std::uint32_t kReadCache = 2, kReadVds = 4;

[[nodiscard]] int run(Controller* controller, DcmdQdxDpParams& request) {
  return controller != nullptr ? controller->execute(&request) : -1;
}

}  // namespace

[[nodiscard]] int readCacheStatsParams(Controller* controller, CacheStatsParams* out) {
  std::memset(out, 0, sizeof *out);
  DcmdQdxDpParams request(kOpStatsParams, kParamsRead, 0, 0, out, sizeof *out);
  return run(controller, request);
}

[[nodiscard]] int enableCacheStats(Controller* controller, std::uint16_t interval) {
  CacheStatsParams params{};
  params.interval = interval;
  params.flags = kCacheStatsRequest;
  std::uint32_t word = 0;
  std::memcpy(&word, &params, sizeof word);
  // The parameters travel in mailbox bytes 4-7; the opcode's own length
  // applies to the buffer.
  DcmdQdxDpParams request(kOpStatsParams, kParamsEnable, word, 0, &params, 0);
  return run(controller, request);
}

[[nodiscard]] int disableCacheStats(Controller* controller) {
  CacheStatsParams params{};
  params.flags = kCacheStatsRequest;
  DcmdQdxDpParams request(kOpStatsParams, kParamsDisable, 0, 0, &params, 0);
  return run(controller, request);
}

[[nodiscard]] int readCacheStats(Controller* controller, CacheStatsRecord* out) {
  std::memset(out, 0, sizeof *out);
  DcmdQdxDpParams request(kOpStatsRead, kReadCache, 0, 0, out, sizeof *out);
  return run(controller, request);
}

[[nodiscard]] int readVdCacheStats(Controller* controller, VdCacheStatsList* out) {
  std::memset(out, 0, sizeof *out);
  DcmdQdxDpParams request(kOpStatsRead, kReadVds, 0, 0, out, sizeof *out);
  return run(controller, request);
}

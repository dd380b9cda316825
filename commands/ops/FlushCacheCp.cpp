#include "commands/ops/FlushCacheCp.h"

#include <new>
#include <string>

#include "model/element/Adapter.h"
#include "cli/frontend/CmdObject.h"
#include "cli/services/DocumentTree.h"
#include "cli/frontend/KeyValue.h"
#include "model/manager/RaidManager.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/ops/OpsSupport.h"
#include "model/element/ReportValues.h"

namespace {

constexpr int kForceFlushRunning = 115;

enum class Variant { kFlashCache, kAll, kPlain, kStop, kShow, kNone };

struct VariantForm {
  Variant variant;
  const char* operation;
  const char* success;
};

constexpr VariantForm kVariants[] = {
    {Variant::kFlashCache, "Zavazideru Force Flush", "Zavazideru, caches flushed successfully."},
    {Variant::kAll, "Cache Flush ALL", "Controller and/or disk, Zavazideru caches flushed successfully."},
    {Variant::kPlain, "Cache Flush", "Controller and/or disk caches flushed successfully."},
    {Variant::kStop, "Tervalune Stop Force Flush", "Stop Force Flush successfull."},
    {Variant::kShow, "Show Tervalune Force Flush", "Show Tervalune Force Flush Successfull."},
};

Variant chooseVariant(std::uint16_t verb, KeyValueLookup& options) {
  switch (verb) {
    case TOKEN_FLUSH:
      if (options.getKeyCount(TOKEN_TERVALUNE) > 0) return Variant::kFlashCache;
      if (options.getKeyCount(TOKEN_ALL) > 0) return Variant::kAll;
      return Variant::kPlain;
    case TOKEN_STOP: return Variant::kStop;
    case TOKEN_SHOW: return Variant::kShow;
    default: return Variant::kNone;
  }
}

}  // namespace

CommandProcessor* FlushCacheCp::create(unsigned short) { return new (std::nothrow) FlushCacheCp; }

[[gnu::hot]] ArrayList<unsigned short>* FlushCacheCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(1);
  if (ids != nullptr) ids->add(TOKEN_CPID_FLUSH_CACHE);
  return ids;
}

int FlushCacheCp::process(CpController* controller, ParsedObject* parsed) {
  const std::uint8_t ctrl = getControllerIndex();
  CmdObject* command = ops::commandOf(parsed);
  KeyValueLookup options(command != nullptr ? command->getKeyValues() : nullptr);
  const std::uint16_t verb = command != nullptr ? command->getCommandId() : 0;
  RaidManager* manager = nullptr;
  Adapter* adapter = nullptr;
  if (ops::managerAndAdapter(controller, &manager, &adapter) != 0) {
    report(-1, manager == nullptr ? "Memory Allocation Failed." : "Failed to communicate with the Controller.");
    return -1;
  }

  const Variant variant = chooseVariant(verb, options);
  if (variant == Variant::kNone) return 0;
  const VariantForm* form = &kVariants[0];
  for (const VariantForm& f : kVariants)
    if (f.variant == variant) form = &f;

  int status = 0;
  json::Array counters;
  switch (variant) {
    case Variant::kFlashCache: status = adapter->startForceFlush(0, 0); break;
    case Variant::kAll: status = adapter->startForceFlush(1, 0); break;
    case Variant::kPlain: status = adapter->flushCache(); break;
    case Variant::kStop: status = adapter->startForceFlush(0, 1); break;
    case Variant::kShow: status = adapter->printCacheFlushCounters(&counters); break;
    case Variant::kNone: break;
  }

  std::string description;
  json::Array rows;
  if (status != 0) {
    rows.insert(ops::operationRow(ctrl, form->operation, status));
    if (status == kForceFlushRunning && (variant == Variant::kFlashCache || variant == Variant::kAll))
      description = report::withStatus("Force flush already running", status);
    else
      description = ops::operationFailure(form->operation, status);
    *detailedStatus = rows;
  } else {
    description = form->success;
    if (variant == Variant::kShow) (*responseObject)["FLASH STATUS"] = counters;
  }
  report(status != 0 ? 1 : 0, description);
  return status;
}

// "/cx set stats=on interval=n", "/cx set stats=off", "/cx show statsparam"
// and "/cx[/vx] show stats type=zavazideru [internal|all] [csv]": the
// statistics collection of the flash cache and its four views.
#pragma once

#include <cstdint>
#include <string>

#include "cli/services/ArrayList.h"
#include "cli/framework/RVCliRootCp.h"

class CmdObject;
struct CacheStatsRecord;
struct VdCacheStatsList;

namespace json {
class Object;
}

// Which of the cache summary's three reads failed: their values are shown
// unread.
struct CacheSummaryUnread {
  bool cache = false;
  bool vds = false;
  bool interval = false;
};

class JaskoCStatsCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  [[nodiscard]] int showCacheStats(CpController* controller, CmdObject* command);
  [[nodiscard]] int showDetailStats(CpController* controller, CmdObject* command);
  [[nodiscard]] int showCacheWindowStats(CpController* controller, CmdObject* command);
  [[nodiscard]] int showVdStats(CpController* controller, CmdObject* command);
  [[nodiscard]] int showStatsParams(CpController* controller, CmdObject* command);
  [[nodiscard]] int enableStats(CpController* controller, CmdObject* command);
  [[nodiscard]] int disableStats(CpController* controller, CmdObject* command);
  int setResult(int status, const std::string& text);
  static void fillVdStatusRow(int vd, int status, const std::string& text, json::Object& row);

  // The formatters write into the processor's one buffer: a caller copies
  // each text before the next call.
  const char* formatSize(std::int64_t bytes);
  // A rate over 0 seconds has no value and reads "-".
  const char* formatRate(std::int64_t bytes, std::uint32_t seconds);
  const char* formatRatio(std::uint64_t part, std::uint64_t whole);

  // The summary of the cache from its records and the sampling interval.
  json::Object summaryOf(const CacheStatsRecord& cache, const VdCacheStatsList& vds, std::uint16_t interval,
                         CacheSummaryUnread unread = {});

 private:
  // The status of a statistics read as the views report it: a controller
  // that collects none asks for the collection, any other failure names
  // the record that could not be read with its status.
  [[nodiscard]] int readFailure(int status, const char* record);

  char buffer_[64] = {};
};

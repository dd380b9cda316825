// "/cx[/ex]/sx show rebuild | copyback | initialization | erase |
// patrolread | smart | phyerrorcounters": the progress of a drive
// operation, a SATA drive's SMART data, or the drive's PHY error counters.
#pragma once

#include <cstdint>
#include <string>

#include "cli/framework/RVCliRootCp.h"

class PhysicalDevice;

class ShowDrvOpStatus : public RVCliRootCp {
 public:
  ShowDrvOpStatus();
  ~ShowDrvOpStatus() override;
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  // The name of a SATA PHY event counter by its identifier (low 12 bits);
  // null when the table has none.
  static const char* findPhyEventCounterName(std::uint32_t identifier);
  static std::string getPhyErrorCounterLegend();
  // "%d Seconds", "%d Minutes", "%d Hours %d Minutes" or "%d Days %d Hours
  // %d Minutes".
  static std::string timeText(std::uint64_t seconds);
  // Estimated seconds left of an operation at `progress` (0..0xFFFF) whose
  // last per cent took `secondsPerPercent`.
  static std::uint64_t secondsLeft(std::uint16_t progress, std::uint16_t secondsPerPercent);
  // The counters of a SATA drive's PHY event log as one object, each
  // counter's whole value as unsigned decimal text.
  static void addSataPhyCounters(const std::uint8_t* log512, json::Object& counters);

 private:
  // One row per PHY of a SAS drive's protocol-specific port page; false
  // when there is none.
  bool addSasPhyRows(const std::uint8_t* page512, json::Object& row, json::Array& rows);
};

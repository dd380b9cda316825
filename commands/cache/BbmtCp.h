// "/cx/vx show BBMT" and "/cx/vx delete BBMT": the bad-block logs of
// virtual drives, shown as counts of corrected and uncorrected entries,
// and cleared for drives that have entries.
#pragma once

#include <cstdint>
#include <string>

#include "cli/services/ArrayList.h"
#include "cli/framework/RVCliRootCp.h"

class Adapter;
class KeyValueLookup;
class VirtualDisk;

namespace json {
class Object;
}

class BbmtCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  static void fillStatusRow(int controller, int target, int status, const std::string& text, json::Object& row);

 private:
  [[nodiscard]] int showAll(CpController* controller, ArrayList<VirtualDisk*>* vds);
  [[nodiscard]] int showListed(CpController* controller, ArrayList<VirtualDisk*>* vds, KeyValueLookup& options);
  [[nodiscard]] int clearLogs(Adapter* adapter, ArrayList<VirtualDisk*>* vds, KeyValueLookup& options);
  // The report at the end of a command, with the exit status it calls for.
  [[nodiscard]] int finish(bool failed, const std::string& description, int lastStatus);
  void addRow(std::uint8_t target, VirtualDisk* vd, std::uint64_t corrected, std::uint64_t uncorrected);
};

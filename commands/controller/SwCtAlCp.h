// "/cx show all" (CPID 48): the full report of one RAID controller, the
// fifteen sections of the controller data, the foreign configuration, the
// drive-group topology and the virtual-drive and drive lists in one
// document. A section that cannot be read shows its row in "Detailed
// Status" and the report goes on; only the controller information and the
// adapter end it early.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cli/services/ArrayList.h"
#include "cli/framework/RVCliRootCp.h"

class Adapter;
class ForeignCp;
namespace ctrlreport {
class SectionOutcome;
}  // namespace ctrlreport

class SwCtAlCp : public RVCliRootCp {
 public:
  SwCtAlCp();
  ~SwCtAlCp() override;

  // RAID controllers (type 7) only.
  static CommandProcessor* create(unsigned short controllerType);
  // {48}
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // "Min Strip Size" and "Max Strip Size" text of a strip-size code: code 0
  // is "512Bytes", code n is 2^(n-1) KB.
  static std::string stripSizeText(std::uint8_t code);

 private:
  // The fifteen controller sections, in report order.
  void addControllerSections(Adapter* adapter, const std::uint8_t* info, ctrlreport::SectionOutcome& outcome);

  std::uint8_t controllerIndex_ = 0;
  std::unique_ptr<ForeignCp> foreign_;
  bool reportFailed_ = false;
};

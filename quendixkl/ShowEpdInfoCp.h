// "/cx/jbodx show" and "/cx/jbodall show": the JBOD drives (emulated
// physical drives) a drive-exposing behaviour mode makes, as a list.
#pragma once

#include <cstdint>
#include <string>

#include "cli/framework/RVCliRootCp.h"
#include "cli/services/ArrayList.h"

class RaidManager;
namespace json {
class Object;
}

class ShowEpdInfoCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  // 0 when every target was shown; a target that failed is a failed row and
  // the first such status is the result (the report says Failure); -1
  // after a general failure.
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

// The JBOD list of the controller reports (/cx show, /cx show all) while a
// drive-exposing behaviour mode is active: "JBOD Drives", "JBOD LIST" and the
// legend ("Emulated Physical Drives", "EPD LIST" in the emulated-drive
// wording). The status of the last drive's entry, or 0.
[[nodiscard]] int addEpdList(RaidManager* manager, bool epdWording, json::Object& response);

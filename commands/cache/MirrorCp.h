// "/cx/dall add mirror src=<val> [force]" and "/cx/dall split mirror":
// joins the mirror that was broken off a drive group's virtual drive back
// in one of three ways; splitting a mirror online is not offered.
#pragma once

#include <string>

#include "cli/services/ArrayList.h"
#include "cli/framework/RVCliRootCp.h"

namespace json {
class Object;
}

class MirrorCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  int setResult(int status, const std::string& text);

  static void fillStatusRow(int driveGroup, int status, const std::string& description, json::Object& row);
};

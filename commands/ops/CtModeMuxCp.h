// "/cx/mx show" and "/cx/mx set mode=internal|external|auto": the
// multiplexer mode of the controller's connectors 0 and 1.
#pragma once

#include <cstdint>
#include <string>

#include "cli/services/ArrayList.h"
#include "cli/services/DocumentTree.h"
#include "cli/framework/RVCliRootCp.h"

class CtModeMuxCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // 1 "Internal", 2 "External", 3 "Auto"; "Unknown" for any other byte.
  static const char* getModeName(std::uint8_t mode);
  // The mode byte a MODE keyword id stands for; 0 for any other value.
  static std::uint8_t modeCode(int keyword);

 private:
  void buildShowRow(int status, std::uint8_t ctrl, std::uint8_t connector, const std::string& text);
  void buildSetRow(int status, std::uint8_t ctrl, const std::string& text);
  // Appends the failure row already built to the status rows and makes them
  // the report's Detailed Status; answers the status.
  int failWith(int status);

  json::Object row_;
  json::Array statusRows_;
  json::Array infoRows_;
  std::string successText_;
  std::string messageText_;
};

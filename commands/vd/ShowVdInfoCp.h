// "/cx/vx show": the virtual-drive table, the full report of each drive,
// the progress of background operations, the automatic background
// initialization setting and the trim count.
#pragma once

#include <cstdint>

#include "cli/services/ArrayList.h"
#include "cli/framework/RVCliRootCp.h"
#include "qdx/QdxLdRecords.h"

namespace json {
class Object;
}

class ShowVdInfoCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // The status row of one virtual drive: "VD" (or the label of the
  // command's kind of drive), "Status", "ErrCd", "ErrMsg".
  static void fillVdStatusRow(std::uint8_t vd, int status, const std::string& text, json::Object& row,
                              const char* label = "VD");
  // One row of "VD Operation Status" for operation code 0 (initialization),
  // 1 (consistency check), 2 (background initialization), 4 (migration) or
  // 5 (erase). The time left of a running operation is unread when how the
  // controller counts its seconds could not be read (timeUnread).
  static void fillVdProgressRow(std::uint8_t vd, const QdxVdProgress& progress, std::uint8_t operation,
                                json::Object& row, std::uint8_t pointInTime, const char* label = "VD",
                                bool timeUnread = false);
  // The estimated time left of an operation, into a 128-byte buffer.
  static void formatTimeLeft(std::uint16_t progress, std::uint32_t elapsed, char* out128, std::uint8_t pointInTime);

 protected:
  void addTargetKindRow(int number, const std::string& operation, int code, const std::string& message) override;
};

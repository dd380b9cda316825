#include "commands/system/FlashSession.h"

#include <cstdint>

#include "cli/framework/RVCliRootCp.h"
#include "model/controller/Controller.h"
#include "model/element/ReportValues.h"
#include "model/request/DcmdQdxDpParams.h"

namespace flashsession {

namespace {
constexpr std::uint32_t kFlashClose = 0x010F0400;
constexpr int kStatusFlashNotOpen = 0x14;

[[nodiscard]] int sendClose(Controller* controller) {
  if (controller == nullptr) return -1;
  DcmdQdxDpParams request(kFlashClose, 0, 0, 0, nullptr, 0);
  return controller->execute(&request);
}
}  // namespace

int closeEarlier(Controller* controller) {
  const int status = sendClose(controller);
  return status == kStatusFlashNotOpen ? 0 : status;
}

int closeAfterFailure(Controller* controller) { return sendClose(controller); }

std::string leftOpen(int closeStatus) {
  return report::withStatus("The flash session is left open: CTRL_FLASH_FW_CLOSE failed", closeStatus);
}

std::string failureText(const char* step, int status) {
  const std::string found = RVCliRootCp::getErrorText(status);
  if (!found.empty()) return report::withStatus(found, status);
  if (status > 0xFF) return report::withStatus(std::string(step) + ": the driver request failed", status);
  return report::withStatus(step, status);
}

}  // namespace flashsession

// quendixkl's target checks of the virtual-drive commands: a command names
// virtual drives, JBOD drives or emulated drives, and runs on those of its
// kind only. The JBOD and emulated drives are the single-drive virtual
// drives that carry the emulated-drive flag; a drive-exposing behaviour mode
// must be active for them (mode 5 for emulated drives, 6 for JBOD drives).
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "cli/framework/CpController.h"
#include "cli/framework/RVCliRootCp.h"
#include "cli/frontend/KeyValue.h"
#include "cli/frontend/TokenCodes.h"
#include "model/element/Adapter.h"
#include "model/element/ReportValues.h"
#include "commands/vd/VdCommandSupport.h"
#include "model/element/VirtualDisk.h"
#include "model/manager/RaidManager.h"
#include "quendixkl/BehaviorMode.h"

using vdcmd::targetIdOf;

namespace {

constexpr const char* kNotInThisBehavior = "Requested operation is not supported in this personality or behavior.";

std::string operationFailed(const std::string& operation, const char* label) {
  char text[128];
  std::snprintf(text, sizeof text, "%s %s operation failed", operation.c_str(), label);
  return text;
}

// The operation refused because the virtual-drive list it works on could not
// be read, with the read's status.
std::string listUnread(const std::string& operation, const char* label, int status) {
  return operationFailed(operation, label) + ": " + report::failedWith("the VD list could not be read", status);
}

bool firstIsAll(KeyValueLookup& options, std::uint16_t key) {
  KeyValue* first = options.getKeyValue(key, 0);
  return first != nullptr && keyValueToInt(first) == TOKEN_OBJ_ALL;
}


}  // namespace

std::uint16_t RVCliRootCp::targetKey(bool isVdTarget) { return isVdTarget ? TOKEN_OBJ_VD : TOKEN_OBJ_EPD; }

bool RVCliRootCp::isEpdWording(KeyValueLookup& options) { return options.getKeyCount(TOKEN_OBJ_JBOD) == 0; }

int RVCliRootCp::checkVdJbodEpdTarget(CpController* controller, KeyValueLookup& options, const std::string& operation,
                                      bool* isVdTarget, bool* isAll, bool* ended) {
  const char* label = isEpdWording(options) ? "EPD" : "JBOD";
  const bool vdTarget = options.getKeyCount(TOKEN_OBJ_VD) > 0;
  const bool all = firstIsAll(options, targetKey(vdTarget));
  if (isVdTarget != nullptr) *isVdTarget = vdTarget;
  if (isAll != nullptr) *isAll = all;
  if (ended != nullptr) *ended = true;
  targetLabel_ = vdTarget ? "VD" : label;

  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  if (manager == nullptr) {
    report(-1, operationFailed(operation, targetLabel_));
    return -1;
  }
  Adapter* adapter = nullptr;
  if (const int got = manager->getAdapter(&adapter); got != 0 || adapter == nullptr) {
    report(got != 0 ? got : -1, "Failed to communicate with the Controller.");
    return got != 0 ? got : -1;
  }
  if (!vdTarget) {
    std::uint8_t mode = kBehaviorNone;
    if (const int modeRead = readBehaviorMode(adapter, &mode)) {
      report(modeRead, report::failedWith(kBehaviorModeUnread, modeRead));
      return modeRead;
    }
    const bool allowed = (mode == kBehaviorEpd && label[0] == 'E') || (mode == kBehaviorJbod && label[0] == 'J');
    if (!allowed) {
      report(-1, kNotInThisBehavior);
      return -1;
    }
  }
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int listed = manager->getVirtualDisks(&vds); listed != 0 || vds == nullptr) {
    const int status = listed != 0 ? listed : -1;
    report(status, listUnread(operation, targetLabel_, status));
    return status;
  }
  // Sorting a list that is there does not fail.
  (void)manager->sortVdList(vds);
  int emulated = 0;
  int others = 0;
  int firstUnread = 0;
  // Each drive whose kind could not be read, with its read's status.
  std::vector<std::pair<int, int>> unread;
  for (std::uint16_t i = 0; i < vds->getCount(); ++i) {
    std::uint8_t epd = 0;
    if (const int read = vds->get(i)->isEpd(&epd)) {
      if (firstUnread == 0) firstUnread = read;
      unread.emplace_back(targetIdOf(vds->get(i)), read);
    } else if (epd == 1) {
      ++emulated;
    } else {
      ++others;
    }
  }
  // "None configured" needs every drive's kind: an unread one may be of
  // the command's kind. Each such drive is named in its row, as the
  // command's own pass names a drive it cannot read.
  const bool noneOfKind = all && (vdTarget ? others : emulated) == 0;
  if (noneOfKind && !unread.empty()) {
    const std::string message = std::string("Failed to get ") + targetLabel_ + " information";
    for (const auto& [number, read] : unread) addTargetKindRow(number, "", read, report::failedWith(message, read));
    report(firstUnread, report::failedWith(message, firstUnread));
    return firstUnread;
  }
  if (!noneOfKind) {
    if (ended != nullptr) *ended = false;
    return 0;
  }
  report(0, vdTarget ? std::string("No VDs have been configured") : std::string("No ") + label + "s have been configured");
  return 0;
}

int RVCliRootCp::isOfTargetKind(VirtualDisk* vd, bool isVdTarget, bool* ofKind) {
  *ofKind = false;
  std::uint8_t epd = 0;
  const int read = vd != nullptr ? vd->isEpd(&epd) : -1;
  if (read != 0) return read;
  *ofKind = epd == (isVdTarget ? 0 : 1);
  return 0;
}

int RVCliRootCp::checkTargetKind(VirtualDisk* vd, bool isVdTarget, const std::string& operation, bool isAll,
                                 int number, bool epdWording, int* unread) {
  bool ofKind = false;
  const int read = isOfTargetKind(vd, isVdTarget, &ofKind);
  if (unread != nullptr) *unread = read;
  if (read != 0) return kindUnreadRow(number, operation, read);
  if (ofKind) return 0;
  if (!isAll) {
    addTargetKindRow(number, operation, -1,
                     isVdTarget ? "Invalid VD number" : (epdWording ? "Invalid EPD number" : "Invalid JBOD number"));
  }
  return -1;
}

int RVCliRootCp::allTargetsExist(KeyValueLookup& options, bool isVdTarget, bool* allFound) {
  if (allFound == nullptr) return -1;
  *allFound = true;
  const std::uint16_t key = targetKey(isVdTarget);
  const int count = options.getKeyCount(key);
  if (count == 0 || firstIsAll(options, key)) return 0;
  *allFound = false;
  if (currentRaidManager == nullptr) return 0;
  ArrayList<VirtualDisk*>* vds = nullptr;
  const int listed = currentRaidManager->getVirtualDisks(&vds);
  if (listed != 0) return listed;
  if (vds == nullptr) return -1;
  for (int n = 0; n < count; ++n) {
    const int number = keyValueToInt(options.getKeyValue(key, n));
    bool found = false;
    for (std::uint16_t i = 0; i < vds->getCount() && !found; ++i) {
      VirtualDisk* vd = vds->get(i);
      if (targetIdOf(vd) != number) continue;
      // A drive whose kind cannot be read is not taken for a missing one.
      if (const int read = isOfTargetKind(vd, isVdTarget, &found)) return read;
    }
    if (!found) return 0;
  }
  *allFound = true;
  return 0;
}

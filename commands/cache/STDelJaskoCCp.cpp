#include "commands/cache/STDelJaskoCCp.h"

#include <cstdio>
#include <new>
#include <vector>

#include "model/element/Adapter.h"
#include "model/element/Array.h"
#include "commands/cache/CacheCommandSupport.h"
#include "cli/frontend/CmdObject.h"
#include "cli/services/DocumentTree.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "model/element/ReportValues.h"
#include "model/element/Span.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"
#include "commands/vd/VdCommandSupport.h"
#include "cli/frontend/TokenCodes.h"

using report::text;
using namespace cachecmd;

namespace {

constexpr unsigned short kCpidDelZavazideru = TOKEN_CPID_DELZAVAZIDERU;
constexpr std::uint8_t kMediaFlashAccelerator = 2;

}  // namespace

CommandProcessor* STDelJaskoCCp::create(unsigned short /*controllerType*/) { return new (std::nothrow) STDelJaskoCCp; }

[[gnu::hot]] ArrayList<unsigned short>* STDelJaskoCCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids != nullptr) ids->add(kCpidDelZavazideru);
  return ids;
}

int STDelJaskoCCp::setResult(int status, const std::string& message) {
  // A description given says what failed; without one the status's own
  // text stands.
  std::string description = message;
  if (description.empty()) {
    const std::string errorText = getErrorText(status);
    description = errorText.empty() ? "Delete VD failed" : errorText;
  }
  setStatus(status, description);
  return status;
}

// A read the command depends on failed: named with its status.
int STDelJaskoCCp::unread(int status, const char* what) { return setResult(status, report::failedWith(what, status)); }

int STDelJaskoCCp::scanVdMedia(VirtualDisk* vd, std::uint8_t* media) {
  ArrayList<Span*>* spans = nullptr;
  if (const int read = vd->getSpans(&spans)) return unread(read, kVdInfoUnread);
  if (spans == nullptr) return setResult(-1, " Fail to get VD information");
  for (std::uint16_t s = 0; s < spans->getCount() && *media != kMediaFlashAccelerator; ++s) {
    Array* array = nullptr;
    if (spans->get(s) == nullptr) return setResult(-1, " Fail to get array information");
    if (const int read = spans->get(s)->getArray(&array)) return unread(read, "Failed to get array information");
    if (array == nullptr) return setResult(-1, " Fail to get array information");
    ArrayList<PhysicalDevice*>* drives = nullptr;
    if (const int read = array->getPhysicalDevices(&drives)) return unread(read, kDriveInfoUnread);
    if (drives == nullptr) return setResult(-1, " Fail to get PD List");
    // A drive whose media cannot be read could be the flash one whose
    // partitions are checked: the check fails instead.
    for (std::uint16_t d = 0; d < drives->getCount() && *media != kMediaFlashAccelerator; ++d) {
      if (drives->get(d) == nullptr) continue;
      if (const int read = drives->get(d)->getMediaType(media)) return unread(read, kDriveInfoUnread);
    }
  }
  return 0;
}

int STDelJaskoCCp::driveOf(ArrayList<VirtualDisk*>* vds, std::uint16_t i, std::uint8_t* number, VirtualDisk** vd) {
  *number = vdcmd::targetIdOf(vds->get(i));
  VdIdQdx id(*number, VdIdQdx::kUnresolvedSequence);
  *vd = nullptr;
  if (const int read = currentRaidManager->getVd(&id, vd)) return unread(read, kVdInfoUnread);
  return *vd != nullptr ? 0 : setResult(-1, " Fail to get VD information");
}

int STDelJaskoCCp::checkOsPartitions(std::uint16_t /*count*/, CmdObject* command, ArrayList<VirtualDisk*>* vds) {
  KeyValueLookup options(command->getKeyValues());
  const bool force = has(options, kKeyForce);
  for (std::uint16_t i = vds->getCount(); i-- > 0;) {
    std::uint8_t number = 0;
    VirtualDisk* vd = nullptr;
    if (const int read = driveOf(vds, i, &number, &vd)) return read;
    std::uint8_t media = 0;
    if (const int read = scanVdMedia(vd, &media)) return read;
    if (media != kMediaFlashAccelerator || force) continue;
    // A drive whose partition check cannot be made is not taken for one
    // without partitions: only force deletes what may be data, and the
    // read is named.
    std::uint8_t found = 0;
    if (const int read = vd->readOsPartitions(&found)) {
      const std::string what = "Failed to read the partition table of VD" + std::to_string(number);
      return unread(read, what.c_str());
    }
    if (found != 0) {
      char message[64];
      std::snprintf(message, sizeof message, "VDs(VD%d) has OS/FS, use force.\n", number);
      return setResult(-1, message);
    }
  }
  return 0;
}

int STDelJaskoCCp::process(CpController* /*controller*/, ParsedObject* command) {
  auto* cmd = dynamic_cast<CmdObject*>(command);
  RaidManager* manager = currentRaidManager;
  if (cmd == nullptr || manager == nullptr) return -1;
  if (const int refreshed = manager->refresh()) return unread(refreshed, kConfigUnread);
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) return -1;
  std::uint8_t dff = 0;
  if (const int read = adapter->isDffSupported(&dff)) return unread(read, kCtrlInfoUnread);
  if (dff != 1) return setResult(-1, "Command not supported for this Controller");
  std::uint16_t count = 0;
  if (const int read = manager->getVdCount(&count)) return unread(read, kVdCountUnread);
  if (count == 0) return setResult(-1, "Controller has no VD");
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int read = manager->getVirtualDisks(&vds)) return unread(read, kVdListUnread);
  if (vds == nullptr) return setResult(-1, " Fail to get VD information");
  (void)manager->sortVdList(vds);  // sorts in place; fails only for a null list
  const int checked = checkOsPartitions(count, cmd, vds);
  if (checked != 0) return checked;

  bool failed = false;
  // The first failure of the deletions is the command's: its description
  // and status.
  int firstStatus = 0;
  std::string firstDescription;
  auto keep = [&](int status, const std::string& description) {
    failed = true;
    if (firstStatus != 0) return;
    firstStatus = status;
    firstDescription = description;
  };
  // A deletion cannot be taken back: when the command fails, each drive it
  // deleted is named in a row of its own beside the failure.
  std::vector<std::uint8_t> gone;
  auto nameDeleted = [&](int status) {
    for (const std::uint8_t number : gone) {
      json::Object row;
      row["VD"] = report::number(number);
      row["Status"] = text("Deleted");
      detailedStatus->insert(row);
    }
    return status;
  };
  for (std::uint16_t i = vds->getCount(); i-- > 0;) {
    std::uint8_t number = 0;
    VirtualDisk* vd = nullptr;
    if (const int read = driveOf(vds, i, &number, &vd)) {
      keep(read, *statusText);
      continue;
    }
    // The snapshot word is the drive's information: any other answer than
    // 0 or 1 is its read's status.
    const int snapshot = vd->isSnapshotEnabled();
    if (snapshot != 0 && snapshot != 1) {
      keep(snapshot, report::failedWith(kVdInfoUnread, snapshot));
      continue;
    }
    if (snapshot != 0) {
      keep(-1, "");
      continue;
    }
    std::uint8_t cacheDrive = 0;
    if (const int read = vd->isSsdCacheVd(&cacheDrive)) {
      keep(read, report::failedWith(kVdInfoUnread, read));
      continue;
    }
    std::uint8_t media = 0;
    const int scanned = scanVdMedia(vd, &media);
    if (scanned != 0) return nameDeleted(scanned);
    if (media != kMediaFlashAccelerator) continue;
    VdIdQdx id(number, VdIdQdx::kUnresolvedSequence);
    const int result = manager->deleteVd(&id, cacheDrive, 0, 0);
    if (result == 0) {
      gone.push_back(number);
    } else {
      char what[48];
      std::snprintf(what, sizeof what, "Failed to delete VD %u", number);
      keep(result, report::failedWith(what, result));
    }
  }
  if (failed) return nameDeleted(setResult(firstStatus != 0 ? firstStatus : -1, firstDescription));
  if (gone.empty()) return setResult(-1, "ZavazIderu not found");
  json::Object response;
  response[json::kLegacyMessage] = text("Clear ZavazIderu succeeded.");
  *responseObject = response;
  return 0;
}

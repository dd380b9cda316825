#include "commands/cache/STDelJaskoCCp.h"

#include <cstdio>
#include <new>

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
  std::string description = message;
  const std::string errorText = getErrorText(status);
  if (description.empty()) description = errorText.empty() ? "Delete VD failed" : errorText;
  else if (!errorText.empty()) description = errorText;
  setStatus(status, description);
  return status;
}

int STDelJaskoCCp::scanVdMedia(VirtualDisk* vd, std::uint8_t* media) {
  ArrayList<Span*>* spans = nullptr;
  if ((vd->getSpans(&spans) & 0xFF) != 0 || spans == nullptr) return setResult(-1, " Fail to get VD information");
  for (std::uint16_t s = 0; s < spans->getCount() && *media != kMediaFlashAccelerator; ++s) {
    Array* array = nullptr;
    if (spans->get(s) == nullptr || (spans->get(s)->getArray(&array) & 0xFF) != 0 || array == nullptr)
      return setResult(-1, " Fail to get array information");
    ArrayList<PhysicalDevice*>* drives = nullptr;
    if ((array->getPhysicalDevices(&drives) & 0xFF) != 0 || drives == nullptr)
      return setResult(-1, " Fail to get PD List");
    // A drive whose media cannot be read could be the flash one whose
    // partitions are checked: the check fails instead.
    for (std::uint16_t d = 0; d < drives->getCount() && *media != kMediaFlashAccelerator; ++d) {
      if (drives->get(d) == nullptr) continue;
      if (const int read = drives->get(d)->getMediaType(media)) return setResult(read, " Fail to get PD List");
    }
  }
  return 0;
}

VirtualDisk* STDelJaskoCCp::driveOf(ArrayList<VirtualDisk*>* vds, std::uint16_t i, std::uint8_t* number) {
  *number = vdcmd::targetIdOf(vds->get(i));
  VdIdQdx id(*number, VdIdQdx::kUnresolvedSequence);
  VirtualDisk* vd = nullptr;
  if (currentRaidManager->getVd(&id, &vd) != 0) return nullptr;
  return vd;
}

int STDelJaskoCCp::checkOsPartitions(std::uint16_t /*count*/, CmdObject* command, ArrayList<VirtualDisk*>* vds) {
  KeyValueLookup options(command->getKeyValues());
  const bool force = has(options, kKeyForce);
  for (std::uint16_t i = vds->getCount(); i-- > 0;) {
    std::uint8_t number = 0;
    VirtualDisk* vd = driveOf(vds, i, &number);
    if (vd == nullptr) return setResult(-1, " Fail to get VD information");
    std::uint8_t media = 0;
    if (scanVdMedia(vd, &media) != 0) return -1;
    // A drive whose partition check cannot be made counts as holding
    // partitions: only force deletes what may be data.
    if (media == kMediaFlashAccelerator && vd->hasOsPartitions() != 0 && !force) {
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
  if (const int refreshed = manager->refresh()) return setResult(refreshed, "");
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) return -1;
  if (adapter->isDffSupported() != 1) return setResult(-1, "Command not supported for this Controller");
  std::uint16_t count = 0;
  if (manager->getVdCount(&count) != 0) return setResult(-1, "");
  if (count == 0) return setResult(-1, "Controller has no VD");
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (manager->getVirtualDisks(&vds) != 0 || vds == nullptr) return setResult(-1, " Fail to get VD information");
  (void)manager->sortVdList(vds);  // sorts in place; fails only for a null list
  const int checked = checkOsPartitions(count, cmd, vds);
  if (checked != 0) return checked;

  bool failed = false, deleted = false;
  for (std::uint16_t i = vds->getCount(); i-- > 0;) {
    std::uint8_t number = 0;
    VirtualDisk* vd = driveOf(vds, i, &number);
    if (vd == nullptr) {
      failed = true;
      continue;
    }
    if (vd->isSnapshotEnabled() != 0) {
      failed = true;
      continue;
    }
    const std::uint8_t cacheDrive = vd->isSsdCacheVd();
    std::uint8_t media = 0;
    const int scanned = scanVdMedia(vd, &media);
    if (scanned != 0) return scanned;
    if (media != kMediaFlashAccelerator) continue;
    VdIdQdx id(number, VdIdQdx::kUnresolvedSequence);
    const int result = manager->deleteVd(&id, cacheDrive, 0, 0);
    if (result == 0) {
      deleted = true;
    } else {
      failed = true;
    }
  }
  if (failed) return setResult(-1, "");
  if (!deleted) return setResult(-1, "ZavazIderu not found");
  json::Object response;
  response[json::kLegacyMessage] = text("Clear ZavazIderu succeeded.");
  *responseObject = response;
  return 0;
}

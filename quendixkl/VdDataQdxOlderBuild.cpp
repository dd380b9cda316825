// Virtual drives that are emulated physical drives (EPD): the single-drive
// virtual drives a drive-exposing behaviour mode shows as JBOD drives.
#include <string>

#include "cli/services/ArrayList.h"
#include "cli/services/DocumentTree.h"
#include "cli/services/SizeText.h"
#include "data/config/VdDataQdx.h"
#include "model/element/PhysicalDevice.h"
#include "model/element/VdIdQdx.h"
#include "model/manager/RaidManager.h"
#include "qdx/QdxLdRecords.h"

namespace {

// Reads a virtual drive's emulated-drive flag and builds its JSON list entry from two sources: the
// virtual drive's own record and its first member drive. Both isEpd and fillEpdEntry fetch the
// record when info_ is still null, so either may run first. A nonzero status from a read ends the
// method and goes up unchanged. fillEpdEntry does not test the flag, so choosing the drives is
// left to its caller.
constexpr std::uint8_t kEpdFlag = 0x04;  // parameters byte 20 (record byte 52)

using Text = json::TrivialType_T<std::string>;

}  // namespace

// Sets out to 1 or 0. When the fetch fails, out is left untouched, so check the status before
// using it.
int VdDataQdx::isEpd(std::uint8_t* out) {
  if (info_ == nullptr) {
    if (const int status = fetchVdInfo()) return status;
  }
  *out = (info_->config.parameters.typeFlags & kEpdFlag) != 0 ? 1 : 0;
  return 0;
}

std::string VdDataQdx::getEpdTableLegend(bool epdWording) {
  return std::string(epdWording ? "ID-EPD ID" : "ID-JBOD ID") +
         "|EID-Enclosure Device ID|Slt-Slot No.|DID-Device ID|Onln-Online|\n"
         "Offln-Offline|Intf-Interface|Med-Media Type|SeSz-Sector Size\n";
}

int VdDataQdx::fillEpdEntry(json::Object& entry) {
  ArrayList<PhysicalDevice*> drives(32);
  if (int status = memberDrives(&drives)) return status;
  if (info_ == nullptr) {
    if (int status = fetchVdInfo()) return status;
  }
  std::uint16_t sectorSize = 0;
  if (int status = getSectorSize(&sectorSize)) return status;
  const std::uint64_t blocks = info_->sizeInBlocks;
  // Block count to KB: 1000 blocks of 4096 bytes give 1000 * 4 = 4000, while 1000 blocks of 512
  // bytes, or of an unreported size (0), give 500.
  const std::uint64_t kb = sectorSize != 0 && sectorSize != 512 ? blocks * (sectorSize / 1024) : blocks / 2;
  char size[kKbSizeTextSize] = {};
  formatKbSize(kb, size);

  const std::uint16_t target = vdId_ != nullptr ? vdId_->getTargetId() : 0;
  // From here on, an entry whose filling fails still carries its ID.
  entry["ID"] = json::TrivialType_T<long>(target);
  if (drives.getCount() == 0) return -1;
  PhysicalDevice* drive = drives.get(0);
  // Starts as unavailable, so the drive counts as present only once the call has cleared it.
  std::uint8_t unavailable = 1;
  if (int status = drive->isInfoUnavailable(&unavailable)) return status;
  if (unavailable != 0) return -1;
  json::Object row;
  if (int status = drive->showDriveTableRow(row)) return status;
  for (const char* member : {"EID:Slt", "DID", "State", "Intf", "Med"}) entry[member] = row[member];
  // The size comes from the virtual drive's block count above, not from the member drive's row.
  entry["Size"] = Text(size);
  entry["SeSz"] = row["SeSz"];
  entry["Model"] = row["Model"];
  std::string vendor;
  if (int status = drive->getVendorId(&vendor)) return status;
  entry["Vendor"] = Text(vendor);
  std::string port;
  if (int status = drive->getPortText(&port)) return status;
  entry["Port"] = Text(port);
  return 0;
}

// The configuration manager's saved-configuration file: saving the
// configuration record, the controller properties and the SSD-cache
// association list, and restoring them onto the drives present now.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "model/element/Adapter.h"
#include "model/controller/Controller.h"
#include "model/request/DcmdQdxDpParams.h"
#include "model/controller/ExpLd.h"
#include "model/element/PhysicalDevice.h"
#include "data/config/QdxData.h"
#include "model/manager/RaidManager.h"
#include "data/config/RmDataQdx.h"
#include "data/config/SavedConfigFile.h"
#include "model/manager/ConfigRestoreOutcome.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxLdRecords.h"

namespace {

constexpr std::uint32_t kOpPropertiesRead = 0x01020100;
constexpr std::uint32_t kOpPropertiesWrite = 0x01020200;
constexpr std::uint32_t kOpAddConfig = 0x04020000;
constexpr std::uint32_t kOpSscWrite = 0x03100100;
constexpr std::uint8_t kAllTargets = 255;
constexpr std::uint16_t kEmptyRow = 0xFFFF;

std::uint32_t u32At(const std::uint8_t* at) {
  std::uint32_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

std::uint16_t u16At(const std::uint8_t* at) {
  std::uint16_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

void putU16(std::uint8_t* at, std::uint16_t value) { std::memcpy(at, &value, sizeof value); }

// The bytes of the association list the read handed out: its own size when
// that fits the buffer the read made (the header alone for an empty list,
// else 16 bytes per target id); 0 when it does not.
std::uint32_t associationBytes(const std::uint8_t* list) {
  const std::uint32_t count = u32At(list + 4);
  const std::uint32_t buffer = count == 0 ? 16 : count * 16;
  const std::uint32_t size = u32At(list);
  return SavedConfigFile::checkAssociationList(list, size <= buffer ? size : 0) == 0 ? size : 0;
}

// The drive with that id: 0 with it, -1 when none is, or the status of a
// drive whose id could not be read (it may be the one).
[[nodiscard]] int driveWithId(ArrayList<PhysicalDevice*>* drives, std::uint16_t deviceId, PhysicalDevice** out) {
  *out = nullptr;
  int unread = 0;
  for (std::uint16_t i = 0; i < drives->getCount(); ++i) {
    PhysicalDevice* drive = drives->get(i);
    std::uint16_t id = 0;
    if (drive == nullptr) continue;
    const int read = drive->getDeviceId(&id);
    if (read != 0) {
      if (unread == 0) unread = read;
      continue;
    }
    if (id == deviceId) {
      *out = drive;
      return 0;
    }
  }
  return unread != 0 ? unread : -1;
}

void releaseDrives(ArrayList<PhysicalDevice*>* drives) {
  if (drives == nullptr) return;
  for (std::uint16_t i = 0; i < drives->getCount(); ++i) delete drives->get(i);
  delete drives;
}

}  // namespace

int RmDataQdx::saveConfigToFile(const char* path) {
  if (path == nullptr) return -1;
  QdxConfig* record = nullptr;
  int status = cache_->readConfig(&record, 0);
  if (status != 0) return status;
  const std::uint32_t configSize = record->size;
  // A record that claims more than the read brought in is not saved.
  if (configSize > cache_->configBytes()) return -1;

  std::uint8_t properties[SavedConfigFile::kPropertiesSize] = {};
  DcmdQdxDpParams readProperties(kOpPropertiesRead, 0, 0, 0, properties, sizeof properties);
  status = controller_->execute(&readProperties);
  if (status != 0) return status;

  // Without the association list the file simply has no extra block.
  std::uint8_t* associations = nullptr;
  std::uint32_t associationSize = 0;
  if (getSsdCacheAssociation(&associations, kAllTargets) == 0 && associations != nullptr)
    associationSize = associationBytes(associations);
  status = SavedConfigFile::write(path, reinterpret_cast<const std::uint8_t*>(record), configSize, properties,
                                  associationSize != 0 ? associations : nullptr, associationSize);
  delete[] associations;
  return status;
}

int RmDataQdx::restoreConfigFromFile(const char* path, ConfigRestoreOutcome* outcome) {
  ConfigRestoreOutcome unasked;
  ConfigRestoreOutcome& made = outcome != nullptr ? *outcome : unasked;
  made = ConfigRestoreOutcome{};
  // A request that ends the restore before anything changed is named with
  // its status.
  const auto stop = [&made](std::string what, int status) {
    made.stoppedBy = std::move(what);
    made.stoppedStatus = status;
    return status;
  };
  // The whole file is read and checked before the controller is asked
  // anything.
  SavedConfigFile file;
  if (file.read(path) != 0) return -1;

  RaidManager* manager = RaidManager::getInstance(controller_);
  if (manager == nullptr) return -1;
  // A refresh fails only when the adapter cannot be made, which the lookup
  // below answers; the drives are read anew there too.
  (void)manager->refresh();
  Adapter* adapter = nullptr;
  if (const int got = manager->getAdapter(&adapter); got != 0 || adapter == nullptr)
    return got > 0 ? stop("the controller information could not be read", got) : -1;
  ArrayList<PhysicalDevice*>* drives = nullptr;
  if (const int listed = getPdList(&drives); listed != 0 || drives == nullptr)
    return listed != 0 ? stop("the drive list could not be read", listed) : -1;

  std::uint8_t* record = file.config();
  QdxConfig header;
  std::memcpy(&header, record, sizeof header);
  const bool extended = header.arraySize == sizeof(QdxArrayExt);
  const std::size_t rowSize = extended ? sizeof(QdxArrayDriveExt) : sizeof(QdxArrayDrive);

  // The saved drive with that id takes the sequence number of the drive
  // present now: 0, -1 when none is, or the status of the read that failed
  // (named). The drive found is given back through `matched`.
  const auto renumber = [&](std::uint8_t* row, PhysicalDevice** matched) {
    const std::uint16_t deviceId = u16At(row);
    PhysicalDevice* drive = nullptr;
    std::uint16_t sequence = 0;
    const int found = driveWithId(drives, deviceId, &drive);
    if (found > 0) return stop("the information of the drives could not be read", found);
    if (found != 0) return found;
    if (const int read = drive->getSequenceNumber(&sequence); read != 0)
      return stop("the sequence number of drive " + std::to_string(deviceId) + " could not be read", read);
    putU16(row + 2, sequence);
    if (matched != nullptr) *matched = drive;
    return 0;
  };
  // Every saved drive and spare is matched with a drive present now before
  // anything changes on the controller.
  std::vector<std::pair<PhysicalDevice*, std::uint16_t>> members;
  for (std::uint16_t a = 0; a < header.arrayCount; ++a) {
    std::uint8_t* entry = record + sizeof(QdxConfig) + std::size_t{a} * header.arraySize;
    const std::uint16_t rows = extended ? u16At(entry + offsetof(QdxArrayExt, numDrives)) : entry[8];
    for (std::uint16_t r = 0; r < rows; ++r) {
      std::uint8_t* row = entry + offsetof(QdxArray, drives) + std::size_t{r} * rowSize;
      const std::uint16_t deviceId = u16At(row);
      if (deviceId == kEmptyRow) continue;
      PhysicalDevice* drive = nullptr;
      if (const int numbered = renumber(row, &drive); numbered != 0) {
        releaseDrives(drives);
        return numbered;
      }
      members.emplace_back(drive, deviceId);
    }
  }
  // A restored virtual drive is a new one to this controller.
  std::uint8_t* vds = record + sizeof(QdxConfig) + std::size_t{header.arrayCount} * header.arraySize;
  for (std::uint16_t v = 0; v < header.ldCount; ++v) putU16(vds + std::size_t{v} * header.ldSize + 2, 0);
  std::uint8_t* spares = vds + std::size_t{header.ldCount} * header.ldSize;
  for (std::uint16_t s = 0; s < header.spareCount; ++s) {
    if (const int numbered = renumber(spares + std::size_t{s} * header.spareSize, nullptr); numbered != 0) {
      releaseDrives(drives);
      return numbered;
    }
  }
  for (const auto& [drive, deviceId] : members) {
    const int status = drive->spinUpForConfiguration();
    if (status != 0) {
      releaseDrives(drives);
      return stop("drive " + std::to_string(deviceId) + " could not be spun up for the configuration", status);
    }
  }
  releaseDrives(drives);

  // The controller's current properties are read before anything is
  // written: the saved ones take their sequence number, and they are what
  // is put back when the configuration record is refused.
  std::uint8_t current[SavedConfigFile::kPropertiesSize] = {};
  DcmdQdxDpParams readCurrent(kOpPropertiesRead, 0, 0, 0, current, sizeof current);
  if (const int read = controller_->execute(&readCurrent); read != 0)
    return stop("the controller properties could not be read", read);
  std::uint8_t properties[SavedConfigFile::kPropertiesSize];
  std::memcpy(properties, file.properties(), sizeof properties);
  std::memcpy(properties, current, sizeof(std::uint16_t));
  DcmdQdxDpParams writeProperties(kOpPropertiesWrite, 0, 0, 0, properties, sizeof properties);
  if (const int written = controller_->execute(&writeProperties); written != 0)
    return stop("the controller refused the controller properties", written);

  DcmdQdxDpParams add(kOpAddConfig, 0, 0, 0, record, file.configSize());
  if (const int status = controller_->execute(&add); status != 0) {
    made.configurationRefused = true;
    made.refusedStatus = status;
    made.propertiesPutBack = putBackProperties(current);
    return status;
  }
  made.configurationWritten = true;
  made.hasAssociations = file.extraSize() != 0;
  if (notifyOsView(0, kOsViewAdded) != 0) {
    made.hostNotTold = true;
    return -2;
  }
  // The associations name the restored virtual drives, so they follow the
  // record; a refusal is the result, the configuration stays.
  if (made.hasAssociations) {
    std::vector<std::uint8_t> associations(file.extra(), file.extra() + file.extraSize());
    DcmdQdxDpParams writeAssociations(kOpSscWrite, kAllTargets, 0, 0, associations.data(), file.extraSize());
    made.associationsWrite = controller_->execute(&writeAssociations);
  }
  return made.associationsWrite;
}

// Writes back the properties record read before a restore wrote the saved
// one, under the sequence number the controller holds now: 0, or the
// status of the read or write that failed.
int RmDataQdx::putBackProperties(const std::uint8_t* original) {
  std::uint8_t now[SavedConfigFile::kPropertiesSize] = {};
  DcmdQdxDpParams readNow(kOpPropertiesRead, 0, 0, 0, now, sizeof now);
  if (const int read = controller_->execute(&readNow); read != 0) return read;
  std::uint8_t back[SavedConfigFile::kPropertiesSize];
  std::memcpy(back, original, sizeof back);
  std::memcpy(back, now, sizeof(std::uint16_t));
  DcmdQdxDpParams writeBack(kOpPropertiesWrite, 0, 0, 0, back, sizeof back);
  return controller_->execute(&writeBack);
}

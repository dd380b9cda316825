// The configuration manager's saved-configuration file: saving the
// configuration record, the controller properties and the SSD-cache
// association list, and restoring them onto the drives present now.
#include <cstring>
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
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) return -1;
  ArrayList<PhysicalDevice*>* drives = nullptr;
  if (const int listed = getPdList(&drives); listed != 0 || drives == nullptr) return listed != 0 ? listed : -1;

  std::uint8_t* record = file.config();
  QdxConfig header;
  std::memcpy(&header, record, sizeof header);
  const bool extended = header.arraySize == sizeof(QdxArrayExt);
  const std::size_t rowSize = extended ? sizeof(QdxArrayDriveExt) : sizeof(QdxArrayDrive);

  // Every saved drive and spare is matched with a drive present now (and
  // takes its sequence number) before anything changes on the controller.
  std::vector<PhysicalDevice*> members;
  for (std::uint16_t a = 0; a < header.arrayCount; ++a) {
    std::uint8_t* entry = record + sizeof(QdxConfig) + std::size_t{a} * header.arraySize;
    const std::uint16_t rows = extended ? u16At(entry + offsetof(QdxArrayExt, numDrives)) : entry[8];
    for (std::uint16_t r = 0; r < rows; ++r) {
      std::uint8_t* row = entry + offsetof(QdxArray, drives) + std::size_t{r} * rowSize;
      const std::uint16_t deviceId = u16At(row);
      if (deviceId == kEmptyRow) continue;
      PhysicalDevice* drive = nullptr;
      std::uint16_t sequence = 0;
      // A drive that is not there is -1; one whose id or number cannot be
      // read, that read's status.
      int numbered = driveWithId(drives, deviceId, &drive);
      if (numbered == 0) numbered = drive->getSequenceNumber(&sequence);
      if (numbered != 0) {
        releaseDrives(drives);
        return numbered;
      }
      putU16(row + 2, sequence);
      members.push_back(drive);
    }
  }
  // A restored virtual drive is a new one to this controller.
  std::uint8_t* vds = record + sizeof(QdxConfig) + std::size_t{header.arrayCount} * header.arraySize;
  for (std::uint16_t v = 0; v < header.ldCount; ++v) putU16(vds + std::size_t{v} * header.ldSize + 2, 0);
  std::uint8_t* spares = vds + std::size_t{header.ldCount} * header.ldSize;
  for (std::uint16_t s = 0; s < header.spareCount; ++s) {
    std::uint8_t* entry = spares + std::size_t{s} * header.spareSize;
    PhysicalDevice* drive = nullptr;
    std::uint16_t sequence = 0;
    int numbered = driveWithId(drives, u16At(entry), &drive);
    if (numbered == 0) numbered = drive->getSequenceNumber(&sequence);
    if (numbered != 0) {
      releaseDrives(drives);
      return numbered;
    }
    putU16(entry + 2, sequence);
  }
  for (PhysicalDevice* drive : members) {
    const int status = drive->spinUpForConfiguration();
    if (status != 0) {
      releaseDrives(drives);
      return status;
    }
  }
  releaseDrives(drives);

  DcmdQdxDpParams add(kOpAddConfig, 0, 0, 0, record, file.configSize());
  int status = controller_->execute(&add);
  if (status != 0) return status;
  made.configurationWritten = true;
  made.hasAssociations = file.extraSize() != 0;
  if (notifyOsView(0, kOsViewAdded) != 0) {
    made.hostNotTold = true;
    return -2;
  }

  // Properties and associations are each sent once the configuration is
  // back; a failure of either is the result, the configuration stays.
  std::uint8_t properties[SavedConfigFile::kPropertiesSize];
  std::memcpy(properties, file.properties(), sizeof properties);
  std::uint16_t sequence = 0;
  made.propertiesRead = adapter->getCtrlPropSeqNum(&sequence);
  if (made.propertiesRead == 0) {
    putU16(properties, sequence);
    DcmdQdxDpParams writeProperties(kOpPropertiesWrite, 0, 0, 0, properties, sizeof properties);
    made.propertiesWrite = controller_->execute(&writeProperties);
  }
  if (made.hasAssociations) {
    std::vector<std::uint8_t> associations(file.extra(), file.extra() + file.extraSize());
    DcmdQdxDpParams writeAssociations(kOpSscWrite, kAllTargets, 0, 0, associations.data(), file.extraSize());
    made.associationsWrite = controller_->execute(&writeAssociations);
  }
  if (made.propertiesRead != 0) return made.propertiesRead;
  return made.propertiesWrite != 0 ? made.propertiesWrite : made.associationsWrite;
}

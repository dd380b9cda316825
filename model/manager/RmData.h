// The configuration-data interface a RAID manager forwards to: drive and
// virtual-drive lookups, drive lists, the enclosure list and the
// configuration snapshot. Slots follow the configuration manager's order;
// configuration changes, saved configurations and the new-drive builders
// join at their places when they are built.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "cli/services/ArrayList.h"

class Adapter;
struct ConfigRestoreOutcome;
class Controller;
class ControllerId;
class EnclSlotId;
class PhysicalDevice;
class RmCfg;
class VdIdQdx;
class UnConfiguredVd;
class VirtualDisk;

// What a scan for foreign drives could not read, for the caller to name:
// the foreign configurations, or drives whose record failed (each with its
// read's status). Neither: the drive list.
struct ForeignPdScanUnread {
  bool configuration = false;
  std::vector<std::pair<PhysicalDevice*, int>> drives;
};
struct QdxAddVdRequest;
struct QdxConfig;
struct QdxLdTargetIdList;

class RmData {
 public:
  explicit RmData(Controller* controller);
  RmData(const RmData&) = delete;
  RmData& operator=(const RmData&) = delete;

  Controller* getController() const { return controller_; }
  ControllerId* getControllerId() const { return controllerId_; }

  // The drive at an enclosure and slot: 0 with *out the drive, or null when
  // no drive is there; otherwise the status of the read that could not tell
  // (*out null).
  [[nodiscard]] virtual int findPdBySlot(EnclSlotId* slot, PhysicalDevice** out) = 0;
  virtual PhysicalDevice* findPdByDeviceId(std::uint16_t deviceId) = 0;
  [[nodiscard]] virtual int getPdCount(std::uint16_t* out) = 0;
  [[nodiscard]] virtual int countPdsWithTwoFlags(std::uint16_t* out) = 0;
  [[nodiscard]] virtual int countPdsWithThreeFlags(std::uint16_t* out) = 0;
  [[nodiscard]] virtual int findVd(VdIdQdx* id, VirtualDisk** out) = 0;
  [[nodiscard]] virtual int resolveVdSequence(VdIdQdx* id, VirtualDisk** out, std::uint8_t enable) = 0;
  [[nodiscard]] virtual int getVdCount(std::uint16_t* out) = 0;
  [[nodiscard]] virtual int refresh() = 0;
  [[nodiscard]] virtual int createAdapterElement(Adapter** out) = 0;
  [[nodiscard]] virtual int getPdList(ArrayList<PhysicalDevice*>** out) = 0;
  [[nodiscard]] virtual int getUnconfiguredPdList(ArrayList<PhysicalDevice*>** out) = 0;
  // Whether the drive list has been read whole since the last refresh: a
  // list built on it that fails then failed at a later read.
  virtual bool holdsDriveList() const = 0;
  [[nodiscard]] virtual int getEnclosureCount(std::uint32_t* out) = 0;
  [[nodiscard]] virtual int getEnclosureDeviceId(std::uint8_t index, std::uint16_t* out) = 0;
  [[nodiscard]] virtual int getEnclosureInfoByte(std::uint16_t deviceId, std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getConfig(RmCfg** out) = 0;
  [[nodiscard]] virtual int getForeignConfigCount(int* status) = 0;
  [[nodiscard]] virtual int readForeignConfig(RmCfg** out, std::uint8_t index, std::uint8_t afterImport) = 0;
  [[nodiscard]] virtual int importForeignConfig(std::uint8_t index) = 0;
  [[nodiscard]] virtual int clearForeignConfig(std::uint8_t index) = 0;
  [[nodiscard]] virtual int isSupportedA(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isSupportedB(std::uint8_t unused, std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getJbodPdList(ArrayList<PhysicalDevice*>** out) = 0;
  virtual ~RmData();
  [[nodiscard]] virtual int isVdPresent(std::uint8_t targetId, std::uint8_t refresh, std::uint8_t* out) = 0;
  [[nodiscard]] virtual int sortVdList(ArrayList<VirtualDisk*>* list) = 0;
  [[nodiscard]] virtual int convertConfig(QdxConfig* record, RmCfg** out) = 0;
  [[nodiscard]] virtual int getPdsOfVd(ArrayList<PhysicalDevice*>* list, std::uint8_t targetId) = 0;
  [[nodiscard]] virtual int readPdInfo(std::uint16_t deviceId, void* out512) = 0;
  [[nodiscard]] virtual int getEnclosureList(void* out4616) = 0;
  [[nodiscard]] virtual int applyConfig(QdxConfig* record, std::uint8_t a, std::uint8_t b, std::uint8_t c) = 0;
  [[nodiscard]] virtual int getSafeModeCode() = 0;
  [[nodiscard]] virtual int allVdsOptimal(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int scanDriveList() = 0;
  [[nodiscard]] virtual int anyEnclosureFaulty(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int countNonOptimalVds(std::uint16_t* out) = 0;
  [[nodiscard]] virtual int getConfigRecord(QdxConfig** out) = 0;
  [[nodiscard]] virtual int getEnclosureSummary(void** out) = 0;

  // Configuration changes. A status of -2: the firmware command succeeded
  // but the operating system's view could not be updated.
  [[nodiscard]] virtual int clearConfig(std::uint8_t force) = 0;
  [[nodiscard]] virtual int deleteVd(VdIdQdx* id, std::uint8_t sscDrive, std::uint8_t force, std::uint8_t discardCache) = 0;
  // Spins up the spun-down drives of the lists before a configuration change.
  [[nodiscard]] virtual int spinUpPds(ArrayList<ArrayList<PhysicalDevice*>*>* lists, std::uint32_t* spunUp,
                        std::uint32_t* collected) = 0;
  [[nodiscard]] virtual int addVdOnFreshDrives(UnConfiguredVd* plan) = 0;
  [[nodiscard]] virtual int addVdOnFreeSpace(UnConfiguredVd* plan) = 0;
  [[nodiscard]] virtual int addVdOnDriveList(QdxAddVdRequest* request) = 0;
  [[nodiscard]] virtual int addVdOnArrays(VirtualDisk* plan, ArrayList<ArrayList<PhysicalDevice*>*>* arrays,
                            QdxAddVdRequest* request) = 0;
  // The first non-zero partition answer of the virtual drives.
  // Whether a virtual drive holds OS partitions (*found), apart from the
  // status of a read that could not tell (*found then says nothing).
  [[nodiscard]] virtual int readOsVds(std::uint8_t* found) = 0;
  [[nodiscard]] virtual int isVdSscAssociated(std::uint8_t targetId, std::uint8_t* out) = 0;
  // 2 an SSD-cache drive caches writes, 1 SSD-cache drives cache reads, 0 none.
  [[nodiscard]] virtual int getSsdCacheMode(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int countSsdCacheVds(std::uint8_t* out) = 0;
  // A new target-id list (free with delete[]).
  [[nodiscard]] virtual int getSsdCacheAssociation(std::uint8_t** out, std::uint8_t targetId) = 0;
  [[nodiscard]] virtual int setSsdCacheAssociation(std::uint8_t targetId, std::uint8_t associate) = 0;
  // Sends a prepared configuration record and frees it.
  [[nodiscard]] virtual int addConfigRaw(QdxConfig* record) = 0;
  [[nodiscard]] virtual int checkArrayRow(std::uint16_t arrayRef, std::uint8_t row) = 0;
  [[nodiscard]] virtual int getLdListQuery(std::uint8_t** out) = 0;
  [[nodiscard]] virtual int vdOperation3(std::uint32_t selector, void* buffer, std::uint32_t length) = 0;
  [[nodiscard]] virtual int vdOperation8(std::uint8_t selector, std::uint8_t** out) = 0;
  [[nodiscard]] virtual int vdOperation9(std::uint8_t selector, void* buffer144) = 0;
  [[nodiscard]] virtual int vdOperationA(std::uint8_t** out) = 0;
  [[nodiscard]] virtual int vdCommand1(void* record, std::uint8_t value) = 0;
  [[nodiscard]] virtual int vdCommand2(std::uint8_t** out, std::uint8_t count) = 0;
  [[nodiscard]] virtual int vdCommand3(void* record, std::uint8_t value, std::uint16_t value2) = 0;
  [[nodiscard]] virtual int vdCommand4(void* record) = 0;

  // The drives that carry importable foreign data but belong to no array of
  // the foreign configurations; appended to the caller's list. What could
  // not be read goes to *unread when one is given.
  [[nodiscard]] virtual int scanForeignPds(ArrayList<PhysicalDevice*>* list, ForeignPdScanUnread* unread = nullptr) = 0;
  // The saved-configuration file: the configuration record, the controller
  // properties and the SSD-cache association list. -1 for a file problem
  // (a file that fails its checks sends nothing) or a saved drive or spare
  // that is not present, else the first failing firmware status; -2 when
  // the configuration was restored but the operating system's view not.
  // What the restore made goes to *outcome when one is given.
  [[nodiscard]] virtual int saveConfigToFile(const char* path) = 0;
  [[nodiscard]] virtual int restoreConfigFromFile(const char* path, ConfigRestoreOutcome* outcome) = 0;

 protected:
  Controller* controller_;
  ControllerId* controllerId_;
};

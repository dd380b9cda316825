// The configuration manager of the Qdx firmware interface: makes and caches
// the drive elements by device id, builds the drive lists, finds drives and
// virtual drives, answers the enclosure list and the safe-mode code, and
// turns configuration records into snapshots. Works on its controller's
// QdxData cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/config/ConfigRecordView.h"
#include "model/manager/RmData.h"

class Array;
class UnCfgdVdOnFreeSpOnPd;
class UnCfgdVdOnFreshPd;
class PdIdQdx;
class QdxData;
struct QdxEnclList;
struct QdxPdList;
struct QdxLdConfig;

class RmDataQdx : public RmData {
 public:
  // The creator registered with RmDataFactory: one for any controller.
  static RmData* create(Controller* controller);

  explicit RmDataQdx(Controller* controller);
  // Releases the controller's cache, every cached drive element and the
  // enclosure list.
  ~RmDataQdx() override;

  [[nodiscard]] int findPdBySlot(EnclSlotId* slot, PhysicalDevice** out) override;
  PhysicalDevice* findPdByDeviceId(std::uint16_t deviceId) override;
  [[nodiscard]] int getPdCount(std::uint16_t* out) override;
  [[nodiscard]] int countPdsWithTwoFlags(std::uint16_t* out) override;
  [[nodiscard]] int countPdsWithThreeFlags(std::uint16_t* out) override;
  [[nodiscard]] int findVd(VdIdQdx* id, VirtualDisk** out) override;
  [[nodiscard]] int resolveVdSequence(VdIdQdx* id, VirtualDisk** out, std::uint8_t enable) override;
  [[nodiscard]] int getVdCount(std::uint16_t* out) override;
  [[nodiscard]] int refresh() override;
  [[nodiscard]] int createAdapterElement(Adapter** out) override;
  [[nodiscard]] int getPdList(ArrayList<PhysicalDevice*>** out) override;
  [[nodiscard]] int getUnconfiguredPdList(ArrayList<PhysicalDevice*>** out) override;
  bool holdsDriveList() const override;
  [[nodiscard]] int getEnclosureCount(std::uint32_t* out) override;
  [[nodiscard]] int getEnclosureDeviceId(std::uint8_t index, std::uint16_t* out) override;
  [[nodiscard]] int getEnclosureInfoByte(std::uint16_t deviceId, std::uint8_t* out) override;
  [[nodiscard]] int getConfig(RmCfg** out) override;
  [[nodiscard]] int getForeignConfigCount(int* status) override;
  [[nodiscard]] int readForeignConfig(RmCfg** out, std::uint8_t index, std::uint8_t afterImport) override;
  [[nodiscard]] int importForeignConfig(std::uint8_t index) override;
  [[nodiscard]] int clearForeignConfig(std::uint8_t index) override;
  [[nodiscard]] int isSupportedA(std::uint8_t* out) override;
  [[nodiscard]] int isSupportedB(std::uint8_t unused, std::uint8_t* out) override;
  [[nodiscard]] int getJbodPdList(ArrayList<PhysicalDevice*>** out) override;
  [[nodiscard]] int isVdPresent(std::uint8_t targetId, std::uint8_t refresh, std::uint8_t* out) override;
  [[nodiscard]] int sortVdList(ArrayList<VirtualDisk*>* list) override;
  [[nodiscard]] int convertConfig(QdxConfig* record, RmCfg** out) override;
  [[nodiscard]] int getPdsOfVd(ArrayList<PhysicalDevice*>* list, std::uint8_t targetId) override;
  [[nodiscard]] int readPdInfo(std::uint16_t deviceId, void* out512) override;
  [[nodiscard]] int getEnclosureList(void* out4616) override;
  [[nodiscard]] int applyConfig(QdxConfig* record, std::uint8_t a, std::uint8_t b, std::uint8_t c) override;
  // The code, or the status of the read that kept it from being known.
  [[nodiscard]] int getSafeModeCode() override;
  // The same code and status apart: a firmware status shares its numbers
  // with the codes.
  [[nodiscard]] int readSafeModeCode(std::uint8_t* code);
  [[nodiscard]] int allVdsOptimal(std::uint8_t* out) override;
  [[nodiscard]] int scanDriveList() override;
  [[nodiscard]] int anyEnclosureFaulty(std::uint8_t* out) override;
  [[nodiscard]] int countNonOptimalVds(std::uint16_t* out) override;
  [[nodiscard]] int getConfigRecord(QdxConfig** out) override;
  [[nodiscard]] int getEnclosureSummary(void** out) override;

  [[nodiscard]] int clearConfig(std::uint8_t force) override;
  [[nodiscard]] int deleteVd(VdIdQdx* id, std::uint8_t sscDrive, std::uint8_t force, std::uint8_t discardCache) override;
  [[nodiscard]] int spinUpPds(ArrayList<ArrayList<PhysicalDevice*>*>* lists, std::uint32_t* spunUp,
                std::uint32_t* collected) override;
  [[nodiscard]] int addVdOnFreshDrives(UnConfiguredVd* plan) override;
  [[nodiscard]] int addVdOnFreeSpace(UnConfiguredVd* plan) override;
  [[nodiscard]] int addVdOnDriveList(QdxAddVdRequest* request) override;
  [[nodiscard]] int addVdOnArrays(VirtualDisk* plan, ArrayList<ArrayList<PhysicalDevice*>*>* arrays,
                    QdxAddVdRequest* request) override;
  [[nodiscard]] int readOsVds(std::uint8_t* found) override;
  [[nodiscard]] int isVdSscAssociated(std::uint8_t targetId, std::uint8_t* out) override;
  [[nodiscard]] int getSsdCacheMode(std::uint8_t* out) override;
  [[nodiscard]] int countSsdCacheVds(std::uint8_t* out) override;
  [[nodiscard]] int getSsdCacheAssociation(std::uint8_t** out, std::uint8_t targetId) override;
  [[nodiscard]] int setSsdCacheAssociation(std::uint8_t targetId, std::uint8_t associate) override;
  [[nodiscard]] int addConfigRaw(QdxConfig* record) override;
  [[nodiscard]] int checkArrayRow(std::uint16_t arrayRef, std::uint8_t row) override;
  [[nodiscard]] int getLdListQuery(std::uint8_t** out) override;
  [[nodiscard]] int vdOperation3(std::uint32_t selector, void* buffer, std::uint32_t length) override;
  [[nodiscard]] int vdOperation8(std::uint8_t selector, std::uint8_t** out) override;
  [[nodiscard]] int vdOperation9(std::uint8_t selector, void* buffer144) override;
  [[nodiscard]] int vdOperationA(std::uint8_t** out) override;
  [[nodiscard]] int vdCommand1(void* record, std::uint8_t value) override;
  [[nodiscard]] int vdCommand2(std::uint8_t** out, std::uint8_t count) override;
  [[nodiscard]] int vdCommand3(void* record, std::uint8_t value, std::uint16_t value2) override;
  [[nodiscard]] int vdCommand4(void* record) override;
  [[nodiscard]] int scanForeignPds(ArrayList<PhysicalDevice*>* list, ForeignPdScanUnread* unread = nullptr) override;
  [[nodiscard]] int saveConfigToFile(const char* path) override;
  [[nodiscard]] int restoreConfigFromFile(const char* path, ConfigRestoreOutcome* outcome) override;

  // A planned virtual-drive element (target id 255, sequence unresolved).
  [[nodiscard]] int createVdElement(VirtualDisk** out, std::uint8_t raidLevel, std::uint8_t stripSizeCode,
                      std::uint8_t currentCachePolicy, std::uint8_t defaultCachePolicy, std::uint8_t encryptionType);
  // Whether an id is taken, each as a status and an answer: an id whose use
  // cannot be told is never given to a new virtual drive.
  [[nodiscard]] int isTargetIdConfigured(std::uint8_t targetId, std::uint8_t refresh, bool* configured);
  [[nodiscard]] int isTargetIdReserved(std::uint8_t targetId, bool* reserved);
  // The first free id: 0; -1 with the maximum count as `out` when none is
  // free; the status of a read that failed (`out` untouched).
  [[nodiscard]] int findFreeTargetId(std::uint8_t* out);
  int computeCachePolicy(UnConfiguredVd* plan, std::uint8_t* out);
  // The record belongs to the caller also when the build fails part way.
  [[nodiscard]] int buildFreshDrivesConfig(UnCfgdVdOnFreshPd* plan, QdxConfig** out);
  [[nodiscard]] int buildFreeSpaceConfig(UnCfgdVdOnFreeSpOnPd* plan, QdxConfig** out);
  // The OS-view hook of the controller; -2 when it fails.
  [[nodiscard]] int notifyOsView(std::uint16_t targetId, std::uint8_t change);
  // Writes the properties record read before a restore back (0, or the
  // status of the failed read or write).
  [[nodiscard]] int putBackProperties(const std::uint8_t* original);

  // The snapshot of a configuration record (bufferSize bytes held at it).
  // A foreign snapshot has drive elements of its own, which carry the row
  // states as state overrides and mark rows with sequence number 0 as
  // outdated; the cached drives stay as they are.
  [[nodiscard]] int buildConfigSnapshot(QdxConfig* record, std::size_t bufferSize, RmCfg** out, std::uint8_t foreign);
  // A virtual-drive element over its configuration entry (none: over its
  // id alone); the element owns the id.
  [[nodiscard]] int createVdElementFromRecord(VdIdQdx* id, VirtualDisk** out, QdxLdConfig* entry);
  PhysicalDevice* createPdElement(PdIdQdx* id);
  PhysicalDevice* findCachedPd(std::uint16_t deviceId);
  // The cached drive made for a device id, found without reading a record.
  PhysicalDevice* findCachedPdMadeFor(std::uint16_t deviceId);
  // The cache's drive list; once read, the drives made while it could not
  // be (known by their device ids alone) take the places it gives them.
  [[nodiscard]] int readPdList(QdxPdList** out);
  QdxData* getCache() const { return cache_; }
  // 0 when the drive cache holds every drive of the controller's list (the
  // list is read now when it was not); otherwise the status of the list
  // read that failed, the cache then holding only the drives asked for one
  // by one. A walk of the cache that stands for the whole list asks this
  // first.
  [[nodiscard]] int completeDriveList();

 private:
  [[nodiscard]] int loadEnclosureList();
  Array* createArrayElement(const ConfigRecordView& view, int index, std::uint16_t ref, RmCfg* config);
  [[nodiscard]] int attachArrayDrives(const ConfigRecordView& view, std::uint16_t ref, Array* array, RmCfg* config,
                        std::uint8_t foreign);
  // The drive element of a snapshot's row: the cached drive, or for a
  // foreign snapshot the snapshot's own copy of it.
  PhysicalDevice* snapshotDrive(std::uint16_t deviceId, RmCfg* config, std::uint8_t foreign);
  [[nodiscard]] int buildVdList(ArrayList<VirtualDisk*>** out);
  // An element for each entry of the list, appended; with `skipMade` none
  // for a device the cache has an element for already. -1 when an element
  // cannot be made or the list cannot take it.
  [[nodiscard]] int appendListedDrives(ArrayList<PhysicalDevice*>* to, QdxPdList* list, bool skipMade);
  // The steps of readSafeModeCode after the lists were asked for.
  [[nodiscard]] int judgeSafeMode(int vdListStatus, ArrayList<VirtualDisk*>* vds, int enclosureStatus,
                                  const QdxEnclList& enclosures, std::uint8_t* code);

  QdxData* cache_;
  ArrayList<PhysicalDevice*>* drives_ = nullptr;
  // Whether drives_ holds the whole drive list; else the status of the list
  // read that failed (0 while the list was not asked for). A failed read is
  // not sent again before the next refresh: its status stays the answer
  // unless another reader got the list meanwhile.
  bool drivesWhole_ = false;
  int drivesUnread_ = 0;
  // The device ids of the leading drives of drives_ already asked, each
  // with its drive. A drive keeps its record once read, so its id is taken
  // from here instead of asking the drive again; drives not yet asked are
  // asked in list order, as a walk of the whole list would.
  std::vector<std::pair<PhysicalDevice*, std::uint16_t>> askedIds_;
  // For each id in askedIds_, the place of its first entry there.
  std::unordered_map<std::uint16_t, std::size_t> firstAsked_;
  QdxEnclList* enclosures_ = nullptr;
};

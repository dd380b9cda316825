// The command processors' entry to a controller's configuration. One
// manager per controller (RaidManager::getInstance); SnapShotRaidManager
// keeps a snapshot of the configuration, the drive lists and the
// controller's Adapter, answers list queries and placement checks from it,
// and forwards the rest to the controller's configuration data (RmData).
// The controller-processor manager calls RaidManager::releaseAll when a
// command line has run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/services/ArrayList.h"
#include "cli/services/CBFunctor.h"
#include "model/manager/DriveMixRules.h"

class Adapter;
class Array;
struct ConfigRestoreOutcome;
class Controller;
class DiskGroup;
class EnclSlotId;
struct ForeignPdScanUnread;
class PhysicalDevice;
class RmCfg;
class RmData;
class Spare;
class VdIdQdx;
class UnConfiguredVd;
class VirtualDisk;
struct QdxAddVdRequest;
struct QdxConfig;

class RaidManager {
 public:
  static constexpr std::uint8_t kMaxManagers = 32;

  // The controller's manager, made on first use; null when the controller
  // has no configuration data or the table of managers is full.
  static RaidManager* getInstance(Controller* controller);
  // Destroys every manager (with its snapshot and data object).
  static void releaseAll();
  // The controller information record (2384 bytes) into buffer: from the
  // adapter of the controller's manager, which keeps the record and reads it
  // again only when the controller may have changed since; straight from the
  // controller when no adapter can be had.
  [[nodiscard]] static int readCtrlInfo(Controller* controller, void* buffer);

  RaidManager(RmData* data, Controller* controller);
  RaidManager(const RaidManager&) = delete;
  RaidManager& operator=(const RaidManager&) = delete;

  Controller* getController() const { return controller_; }

  // The drive at an enclosure and slot: 0 with *out the drive, or null when
  // there is none; otherwise the status of the drive-list or drive read
  // that could not tell, *out null. A failed read is never "no drive".
  [[nodiscard]] virtual int getPdByEnclSlot(EnclSlotId* slot, PhysicalDevice** out) = 0;
  virtual PhysicalDevice* getPdByDeviceId(std::uint16_t deviceId) = 0;
  // What an enclosure given as "?" names: the controller's only enclosure,
  // or why there is none to name; or which list could not be read to tell.
  enum class SingleEnclosure : std::uint8_t {
    kFound,              // *out holds its id (0xFFFF: the controller has none)
    kSeveral,            // more than one enclosure
    kDirectBeside,       // a drive outside the enclosure beside it
    kEnclosuresUnread,   // the enclosure list could not be read
    kDrivesUnread,       // the drive list, or a drive's enclosure, could not be read
  };
  // 0 with *answer (and *out when kFound); otherwise the status of the read
  // that could not tell, *answer naming that read's list. A failed read
  // never picks an enclosure.
  [[nodiscard]] virtual int getSingleEnclosureId(std::uint16_t* out, SingleEnclosure* answer) = 0;
  [[nodiscard]] virtual int refresh() = 0;
  [[nodiscard]] virtual int getConfig(RmCfg** out) = 0;
  [[nodiscard]] virtual int getAdapter(Adapter** out) = 0;
  [[nodiscard]] virtual int getDiskGroups(ArrayList<DiskGroup*>** out) = 0;
  [[nodiscard]] virtual int getVd(VdIdQdx* id, VirtualDisk** out) = 0;
  // The number of virtual drives the controller's list holds (up to 256).
  [[nodiscard]] virtual int getVdCount(std::uint16_t* out) = 0;
  [[nodiscard]] virtual int getVirtualDisks(ArrayList<VirtualDisk*>** out) = 0;
  [[nodiscard]] virtual int getArrays(ArrayList<Array*>** out) = 0;
  [[nodiscard]] virtual int getSpares(ArrayList<Spare*>** out) = 0;
  [[nodiscard]] virtual int getAllPds(ArrayList<PhysicalDevice*>** out) = 0;
  [[nodiscard]] virtual int getUnconfiguredPds(ArrayList<PhysicalDevice*>** out) = 0;
  [[nodiscard]] virtual int getJbodPds(ArrayList<PhysicalDevice*>** out) = 0;
  [[nodiscard]] virtual int getUsableUnconfiguredPds(ArrayList<PhysicalDevice*>** out, std::uint8_t sataOnly) = 0;
  [[nodiscard]] virtual int readAllPds(ArrayList<PhysicalDevice*>** out) = 0;
  // The status of the first drive-list read that failed since the snapshot
  // was reloaded (or of the read that failed after it was overcome: the
  // configuration, a drive, the JBOD list), 0 when none did: lists made by
  // a later read do not stand in for it.
  [[nodiscard]] virtual int getDriveListReadStatus() const = 0;
  [[nodiscard]] virtual int getUnconfiguredPdCount(std::uint16_t* out) = 0;
  [[nodiscard]] virtual int isSameArray(PhysicalDevice* a, PhysicalDevice* b, std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getEnclosureCount(std::uint32_t* out) = 0;
  [[nodiscard]] virtual int getEnclosureDeviceId(std::uint8_t index, std::uint16_t* out) = 0;
  [[nodiscard]] virtual int getEnclosureInfoByte(std::uint16_t enclosureDeviceId, std::uint8_t* out) = 0;
  // The number of foreign configurations, kept once read; -1 when it cannot
  // be read, *status (may be null) then the read's whole status. A kept
  // count leaves *status as it was.
  [[nodiscard]] virtual int getForeignConfigCount(int* status) = 0;
  [[nodiscard]] virtual int getForeignConfig(RmCfg** out, std::uint8_t index, std::uint8_t afterImport) = 0;
  [[nodiscard]] virtual int importForeignConfig(std::uint8_t index) = 0;
  [[nodiscard]] virtual int clearForeignConfig(std::uint8_t index) = 0;
  // Whether a virtual drive can be made on drives of no drive group: 0 with
  // *possible 1, or 0 with *possible 0 and *refusal saying why (26: the
  // controller holds as many virtual drives as it allows; 11: no
  // unconfigured drive can take part; 0: the configuration's own answer);
  // otherwise the status of the read that could not tell, *possible 0. A
  // read that fails is never a "no"; *unread then names it (a failure
  // line's text, "Failed to get the VD count" ...), else it is null. A
  // drive that cannot be read decides only when no other drive is usable;
  // it is then named. The text lives until the next call.
  // *piWarning is set when an unconfigured drive lacks protection
  // information.
  [[nodiscard]] virtual int canCreateVd(std::uint8_t* possible, std::uint8_t* piWarning, int* refusal,
                                        const char** unread) = 0;
  [[nodiscard]] virtual int canCreateVdOnArray(DiskGroup* group, std::uint8_t* possible) = 0;
  [[nodiscard]] virtual int isPdUsable(PhysicalDevice* drive, std::uint8_t* out) = 0;
#if QOV_OLDER_BUILD
  // The drives the firmware takes into no configuration (appended to out).
  [[nodiscard]] virtual int getNonConfigurablePds(ArrayList<PhysicalDevice*>* out) = 0;
#endif
  [[nodiscard]] virtual int isSpareCandidateForArray(PhysicalDevice* drive, Array* array, std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isSpareUsableForArray(Spare* spare, Array* array, std::uint8_t* out) = 0;
  virtual std::uint8_t arePdsCompatible(PhysicalDevice* a, PhysicalDevice* b) = 0;
  virtual std::uint8_t isSectorSizeCompatible(PhysicalDevice* drive, ArrayList<PhysicalDevice*>* list) = 0;
  [[nodiscard]] virtual int countSecuredPds(std::uint16_t* out) = 0;
  [[nodiscard]] virtual int countSecuredPdsFiltered(std::uint16_t* out) = 0;
  [[nodiscard]] virtual int validateNewArrays(ArrayList<ArrayList<PhysicalDevice*>*>* lists, DiskGroup** out,
                                std::uint8_t mode) = 0;
  virtual std::uint8_t getLastFwStatus() = 0;
  // Whether a virtual drive of the configuration (read again when refresh
  // is set) has that target id: 0 with *out 1 or 0; otherwise the
  // configuration read's status, which says nothing of the drive.
  [[nodiscard]] virtual int isVdPresent(std::uint8_t targetId, std::uint8_t refresh, std::uint8_t* out) = 0;
  [[nodiscard]] virtual int sortVdList(ArrayList<VirtualDisk*>* list) = 0;
  [[nodiscard]] virtual int buildConfig(QdxConfig* record) = 0;
  [[nodiscard]] virtual int getPdsOfVd(ArrayList<PhysicalDevice*>* list, std::uint8_t targetId) = 0;
  // Destroys the snapshot, then the data object.
  virtual ~RaidManager();
  [[nodiscard]] virtual int getPdInfo(std::uint16_t deviceId, void* out512) = 0;
  [[nodiscard]] virtual int getEnclosureList(void* out4616) = 0;
  [[nodiscard]] virtual int buildConfigRequest(QdxConfig* record, std::uint8_t a, std::uint8_t b, std::uint8_t c) = 0;
  virtual std::uint8_t getSafeModeCode() = 0;
  [[nodiscard]] virtual int areAllVdsOptimal(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int loadAllPdStates() = 0;
  [[nodiscard]] virtual int hasEnclosureFlag(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getDegradedVdCount(std::uint16_t* out) = 0;
  [[nodiscard]] virtual int getRawConfig(QdxConfig** out) = 0;
  [[nodiscard]] virtual int getEnclosureSummary(void** out) = 0;

  // The drive groups in the order this build numbers them: drive group n,
  // wherever a command takes or shows a group number, is entry n of out
  // (appended). quendixkl gives no number to a group holding a drive the
  // firmware takes into no configuration (an emulated drive's group);
  // quendix numbers every group. Returns the status of the group list's
  // read, or of a read that tells whether a group gets a number, with
  // nothing appended when one fails.
  [[nodiscard]] int getNumberedDiskGroups(ArrayList<DiskGroup*>* out);
  // As above, for a report that shows the groups also when one of them
  // cannot be told numbered or not: the groups before it are appended to
  // out with their numbers, and that group and every later one (whose
  // numbers it leaves unknown) to undecided; the read's status is returned.
  [[nodiscard]] int getNumberedDiskGroups(ArrayList<DiskGroup*>* out, ArrayList<DiskGroup*>* undecided);
  // The number of group in such a list; -1 when it has none.
  [[nodiscard]] static int diskGroupNumber(const ArrayList<DiskGroup*>& numbered, const DiskGroup* group);
  // The number, as above, of the drive group holding the virtual drive of
  // target id targetId in *out; kInNoGroup when no group holds it and
  // kUnnumberedGroup when the group holding it has no number. Every group
  // is searched, numbered or not, so that a drive of a group without a
  // number never takes the number another group shows; a group whose
  // arrays cannot be read is passed over. The status of a list's read that
  // fails.
  static constexpr int kInNoGroup = -1;
  static constexpr int kUnnumberedGroup = -2;
  [[nodiscard]] int findNumberedGroupOfVd(std::uint8_t targetId, int* out);

  // Firmware states 0x80, 0x82 and 0x90: a drive shielded by the firmware
  // (unconfigured, spare, configured).
  static bool isShieldedState(std::uint16_t state);
  // The size a dedicated hot spare must have for a virtual drive about to
  // be made: newDrives are the drive lists of its arrays, group the drive
  // group they already form (null on unconfigured drives), stripExponent
  // its strip size (255: the controller's default). On unconfigured drives
  // each array takes the smallest drive's size, down to a whole strip; on a
  // drive group the size of its largest array. The status of a read that
  // fails.
  [[nodiscard]] int getNewVdSpareSize(ArrayList<ArrayList<PhysicalDevice*>*>* newDrives, DiskGroup* group,
                                      std::uint8_t stripExponent, std::uint64_t* out);
  // What a drive named as a dedicated hot spare of that virtual drive would
  // meet once the drive is made, checked in the order it is refused then:
  // shielded, another block size than the new drive's members, a drive
  // that cannot be a spare (in a drive group, a spare or JBOD, foreign),
  // smaller than spareSize. The answer in *out; the status of a read of
  // the drive that could not tell.
  enum class SpareFit { kFits, kShielded, kOtherBlockSize, kNotUsable, kTooSmall };
  [[nodiscard]] static int checkSpareForNewVd(PhysicalDevice* drive, ArrayList<ArrayList<PhysicalDevice*>*>* newDrives,
                                              std::uint64_t spareSize, SpareFit* out);

  // Configuration changes, forwarded to the configuration data; none of
  // them refreshes the snapshot.
  [[nodiscard]] int clearConfig(std::uint8_t force);
  [[nodiscard]] int deleteVd(VdIdQdx* id, std::uint8_t sscDrive, std::uint8_t force, std::uint8_t discardCache);
  [[nodiscard]] int spinUpPds(ArrayList<ArrayList<PhysicalDevice*>*>* lists, std::uint32_t* spunUp, std::uint32_t* collected);
  [[nodiscard]] int addVdOnFreshPds(UnConfiguredVd* plan);
  [[nodiscard]] int addVdOnFreeSpace(UnConfiguredVd* plan);
  [[nodiscard]] int addVdOnDriveList(QdxAddVdRequest* request);
  [[nodiscard]] int addVdOnArrays(VirtualDisk* plan, ArrayList<ArrayList<PhysicalDevice*>*>* arrays, QdxAddVdRequest* request);
  [[nodiscard]] int readOsVds(std::uint8_t* found);
  [[nodiscard]] int isVdSscAssociated(std::uint8_t targetId, std::uint8_t* out);
  // The SSD-cache association mode: 1 read caching, 2 read and write.
  [[nodiscard]] int scanVdStates2(std::uint8_t* out);
  // Foreign drives outside every foreign array, and the saved-configuration
  // file (see RmData).
  [[nodiscard]] int scanForeignPds(ArrayList<PhysicalDevice*>* list, ForeignPdScanUnread* unread = nullptr);
  [[nodiscard]] int saveConfig(const char* path);
  // What the restore made goes to *outcome when one is given.
  [[nodiscard]] int restoreConfig(const char* path, ConfigRestoreOutcome* outcome = nullptr);
  RmData* getData() const { return data_; }

 protected:
  Controller* controller_;
  RmData* data_;
};

class SnapShotRaidManager : public RaidManager {
 public:
  SnapShotRaidManager(RmData* data, Controller* controller);
  ~SnapShotRaidManager() override;

  // The drive-mix rules of this manager's controller.
  const DriveMixRules& getDriveMixRules() const { return mixRules_; }

  [[nodiscard]] int getPdByEnclSlot(EnclSlotId* slot, PhysicalDevice** out) override;
  PhysicalDevice* getPdByDeviceId(std::uint16_t deviceId) override;
  [[nodiscard]] int getSingleEnclosureId(std::uint16_t* out, SingleEnclosure* answer) override;
  [[nodiscard]] int refresh() override;
  [[nodiscard]] int getConfig(RmCfg** out) override;
  [[nodiscard]] int getAdapter(Adapter** out) override;
  [[nodiscard]] int getDiskGroups(ArrayList<DiskGroup*>** out) override;
  [[nodiscard]] int getVd(VdIdQdx* id, VirtualDisk** out) override;
  [[nodiscard]] int getVdCount(std::uint16_t* out) override;
  [[nodiscard]] int getVirtualDisks(ArrayList<VirtualDisk*>** out) override;
  [[nodiscard]] int getArrays(ArrayList<Array*>** out) override;
  [[nodiscard]] int getSpares(ArrayList<Spare*>** out) override;
  [[nodiscard]] int getAllPds(ArrayList<PhysicalDevice*>** out) override;
  [[nodiscard]] int getUnconfiguredPds(ArrayList<PhysicalDevice*>** out) override;
  [[nodiscard]] int getJbodPds(ArrayList<PhysicalDevice*>** out) override;
  [[nodiscard]] int getUsableUnconfiguredPds(ArrayList<PhysicalDevice*>** out, std::uint8_t sataOnly) override;
  [[nodiscard]] int readAllPds(ArrayList<PhysicalDevice*>** out) override;
  [[nodiscard]] int getDriveListReadStatus() const override { return driveListStatus_; }
  [[nodiscard]] int getUnconfiguredPdCount(std::uint16_t* out) override;
  [[nodiscard]] int isSameArray(PhysicalDevice* a, PhysicalDevice* b, std::uint8_t* out) override;
  [[nodiscard]] int getEnclosureCount(std::uint32_t* out) override;
  [[nodiscard]] int getEnclosureDeviceId(std::uint8_t index, std::uint16_t* out) override;
  [[nodiscard]] int getEnclosureInfoByte(std::uint16_t enclosureDeviceId, std::uint8_t* out) override;
  [[nodiscard]] int getForeignConfigCount(int* status) override;
  [[nodiscard]] int getForeignConfig(RmCfg** out, std::uint8_t index, std::uint8_t afterImport) override;
  [[nodiscard]] int importForeignConfig(std::uint8_t index) override;
  [[nodiscard]] int clearForeignConfig(std::uint8_t index) override;
  [[nodiscard]] int canCreateVd(std::uint8_t* possible, std::uint8_t* piWarning, int* refusal,
                                const char** unread) override;
  [[nodiscard]] int canCreateVdOnArray(DiskGroup* group, std::uint8_t* possible) override;
  [[nodiscard]] int isPdUsable(PhysicalDevice* drive, std::uint8_t* out) override;
#if QOV_OLDER_BUILD
  [[nodiscard]] int getNonConfigurablePds(ArrayList<PhysicalDevice*>* out) override;
  // The function map of the virtual drives (which PCI functions reach each
  // one). 031501 reads one drive's entry into buffer (size bytes, its first
  // u32 the size), 031502 the map of every drive ((vdCount + 1) x 32 bytes
  // into map), 031503 writes one drive's entry, 031504 the whole map.
  [[nodiscard]] int ldDcmd031501(void* buffer, std::uint32_t size, std::uint8_t targetId);
  [[nodiscard]] int ldDcmd031502(std::vector<std::uint8_t>* map, std::uint16_t vdCount);
  [[nodiscard]] int ldDcmd031503(void* buffer, std::uint32_t size, std::uint8_t targetId, std::uint8_t flags);
  [[nodiscard]] int ldDcmd031504(std::vector<std::uint8_t>* map);
#endif
  [[nodiscard]] int isSpareCandidateForArray(PhysicalDevice* drive, Array* array, std::uint8_t* out) override;
  [[nodiscard]] int isSpareUsableForArray(Spare* spare, Array* array, std::uint8_t* out) override;
  std::uint8_t arePdsCompatible(PhysicalDevice* a, PhysicalDevice* b) override;
  std::uint8_t isSectorSizeCompatible(PhysicalDevice* drive, ArrayList<PhysicalDevice*>* list) override;
  [[nodiscard]] int countSecuredPds(std::uint16_t* out) override;
  [[nodiscard]] int countSecuredPdsFiltered(std::uint16_t* out) override;
  [[nodiscard]] int validateNewArrays(ArrayList<ArrayList<PhysicalDevice*>*>* lists, DiskGroup** out,
                        std::uint8_t mode) override;
  std::uint8_t getLastFwStatus() override;
  [[nodiscard]] int isVdPresent(std::uint8_t targetId, std::uint8_t refresh, std::uint8_t* out) override;
  [[nodiscard]] int sortVdList(ArrayList<VirtualDisk*>* list) override;
  [[nodiscard]] int buildConfig(QdxConfig* record) override;
  [[nodiscard]] int getPdsOfVd(ArrayList<PhysicalDevice*>* list, std::uint8_t targetId) override;
  [[nodiscard]] int getPdInfo(std::uint16_t deviceId, void* out512) override;
  [[nodiscard]] int getEnclosureList(void* out4616) override;
  [[nodiscard]] int buildConfigRequest(QdxConfig* record, std::uint8_t a, std::uint8_t b, std::uint8_t c) override;
  std::uint8_t getSafeModeCode() override;
  [[nodiscard]] int areAllVdsOptimal(std::uint8_t* out) override;
  [[nodiscard]] int loadAllPdStates() override;
  [[nodiscard]] int hasEnclosureFlag(std::uint8_t* out) override;
  [[nodiscard]] int getDegradedVdCount(std::uint16_t* out) override;
  [[nodiscard]] int getRawConfig(QdxConfig** out) override;
  [[nodiscard]] int getEnclosureSummary(void** out) override;

 private:
  // canCreateVd's failure line naming an unconfigured drive.
  std::string canCreateUnread_;
  void dropSnapshot();
  [[nodiscard]] int fillSnapshot();
  [[nodiscard]] int readConfig();  // into config_, keeping its status
  // Reads the controller's three drive-mix bits into the rules once.
  void fillMixRules();
  // The drive lists of the snapshot, built by a refresh when a configuration
  // was read without them: 0 when they are there, else the status of the
  // read that left them absent.
  [[nodiscard]] int ensureDriveLists();
  [[nodiscard]] int isSpareFit(PhysicalDevice* drive, Array* array, bool testUsable, std::uint8_t* out);

  DriveMixRules mixRules_;
  Adapter* adapter_ = nullptr;
  ArrayList<PhysicalDevice*>* allPds_ = nullptr;
  RmCfg* config_ = nullptr;
  int configStatus_ = 0;  // of the last configuration read
  // The first drive-list read that failed since the snapshot was reloaded;
  // once the drive list is read again, the failure of what the lists read
  // after it takes its place, being then what the lists lack.
  int driveListStatus_ = 0;
  ArrayList<PhysicalDevice*>* unconfiguredPds_ = nullptr;
  ArrayList<PhysicalDevice*>* jbodPds_ = nullptr;
  // The virtual drives made for a look-up the configuration read could not
  // answer; kept until the manager ends, as a caller may still hold one.
  std::vector<VirtualDisk*> lookedUpVds_;
  std::int32_t foreignConfigCount_ = -1;
  // The controller's change count (Controller::getChangeCount) the kept
  // snapshot belongs to, and whether the configuration data has been
  // reloaded for it.
  std::uint32_t snapshotChangeCount_ = 0;
  bool dataReloaded_ = false;
};

// The process-wide list of configuration-data creators; the first non-null
// answer for a controller wins.
class RmDataFactory {
 public:
  using Creator = CBFunctor1wRet<Controller*, RmData*>;

  static RmDataFactory* getInstance();
  virtual RmData* create(Controller* controller);
  virtual ~RmDataFactory();
  void addCreator(const Creator& creator);

 private:
  RmDataFactory();
  ArrayList<Creator>* creators_;
};

// Registers the element creators of kinds 0 to 6 and the configuration-data
// creator; the configuration data layer defines it.
void registerRaidElementCreators();

// The per-controller cache of the firmware's drive lists, virtual-drive
// list and configuration record: each is read once and handed out until
// clearCache forgets it. Obtained by controller from a process-wide
// registry; the controller's configuration manager releases it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cli/services/ArrayList.h"
#include "cli/services/BuildVariant.h"
#include "data/config/ConfigRecordView.h"

class Controller;
class PhysicalDevice;
class VirtualDisk;
struct QdxAddVdRequest;
struct QdxConfig;
struct QdxLdList;
struct QdxLdTargetIdList;
struct QdxPdList;

// The first read of the configuration record: its header and room for a
// small configuration (one array, one virtual drive and one spare in the
// layout of the build's controllers).
inline constexpr std::size_t kConfigFirstReadSize = kOlderBuild ? 616 : 872;

class QdxData {
 public:
  // Room for every controller a process can have a RAID manager for.
  static constexpr std::uint8_t kMaxControllers = 32;

  // The controller's cache, made on first use in a free slot; null when
  // every slot is taken.
  static QdxData* getInstance(Controller* controller);
  // Deletes the controller's cache and frees its slot; -1 when it has none.
  [[nodiscard]] static int release(Controller* controller);

  virtual ~QdxData();
  QdxData(const QdxData&) = delete;
  QdxData& operator=(const QdxData&) = delete;

  Controller* getController() const { return controller_; }
  // Frees and forgets every cached record.
  void clearCache();

  [[nodiscard]] int readPdList(QdxPdList** out);
  // Whether the drive list is held, so that reading it sends nothing.
  bool holdsPdList() const { return pdList_ != nullptr; }
  [[nodiscard]] int readPdListQuery(QdxPdList** out);
  [[nodiscard]] int readLdList(QdxLdList** out);
  // The cached configuration, read again when refresh is set. A failed read
  // caches no record; its status answers every later read until one with
  // refresh set or the cache is cleared.
  [[nodiscard]] int readConfig(QdxConfig** out, std::uint8_t refresh);
  // The cached configuration as a bounded view (invalid when none could be
  // read), in the layout the controller uses.
  ConfigRecordView configView();
  // Entries the cached drive list really holds.
  std::uint32_t pdListCount(const QdxPdList* list) const;
  // Bytes held by the cached configuration record.
  std::size_t configBytes() const { return configBytes_; }

  // A new list of the virtual drives exposed to the host; the caller frees
  // it with delete[] on its bytes.
  [[nodiscard]] int readTargetIdList(QdxLdTargetIdList** out);
  // A new zeroed 4616-byte plain enclosure list (handed out also when the
  // command fails); the caller frees it with delete[].
  [[nodiscard]] int readEnclosureList(void** out);

  [[nodiscard]] int findDeviceIdBySlot(std::uint16_t enclosureDeviceId, std::uint8_t slot);
  std::uint8_t findArrayOfDrive(std::uint16_t enclosureDeviceId, std::uint8_t slot);
  std::uint16_t getFoundArrayIndex() const { return arrayIndex_; }
  std::uint8_t isTargetIdInConfig(std::uint8_t targetId);
  // Whether the other controller node or the host uses an id, as a status
  // and an answer.
  [[nodiscard]] int isTargetIdUsedByPeer(std::uint8_t targetId, bool* used);
  [[nodiscard]] int isTargetIdExposed(std::uint8_t targetId, bool* exposed);
  // The first free id: 0; -1 when none is free; the status of a read that
  // failed.
  [[nodiscard]] int findFreeTargetId(std::uint8_t* out);
  // Whether new virtual drives take the highest free target id first:
  // quendixkl does so when the controller runs the HBA, SDS or JBOD
  // personality (its personality record read once per call); quendix never.
  // `info` is the controller information.
  [[nodiscard]] int takesTargetIdsFromTop(const std::uint8_t* info, bool* out);

  // One virtual drive on the named drives (one array; a named drive that is
  // already in an array puts the drive on that array).
  [[nodiscard]] int addVdOnDriveList(QdxAddVdRequest* request);
  // One virtual drive spanning new arrays of the given drive lists.
  [[nodiscard]] int addVdOnArrays(VirtualDisk* plan, ArrayList<ArrayList<PhysicalDevice*>*>* arrays, QdxAddVdRequest* request);
  // Spins the drives up with one command, then waits five seconds.
  [[nodiscard]] int spinUpDrives(std::uint32_t count, const std::uint16_t* deviceIds, std::uint32_t* countOut);
  static void getStripMask(std::uint8_t exponent, std::uint64_t* mask);
  static void getCachePolicyBits(const QdxAddVdRequest* request, std::uint8_t* policy, std::uint8_t* strip);
  using PauseFunction = void (*)(std::uint32_t seconds);
  // Test seam: how the spin-up waits.
  static void setPauseFunction(PauseFunction pause);

  // Whether the controller lays its configuration out with 544-byte array
  // entries (*extended), with the status of the controller read it rests
  // on: a layout that cannot be asked is no answer.
  [[nodiscard]] int readLayout(bool* extended);

  // The 2384-byte controller information as the controller reports it now:
  // the adapter's kept copy while it is current.
  [[nodiscard]] int readCtrlInfo(std::uint8_t* info);

 private:
  explicit QdxData(Controller* controller);
  // Reads the configuration into config_; 0 or the failed read's status.
  [[nodiscard]] int readConfigRecord();
  [[nodiscard]] int readSizedPdList(std::uint32_t opcode, QdxPdList** cache, std::uint32_t* bytes, QdxPdList** out);
  [[nodiscard]] int buildDriveListConfig(QdxAddVdRequest* request, std::uint8_t driveCachePolicy, QdxConfig** out);
  [[nodiscard]] int buildArraysConfig(VirtualDisk* plan, ArrayList<ArrayList<PhysicalDevice*>*>* arrays,
                        QdxAddVdRequest* request, std::uint8_t driveCachePolicy, QdxConfig** out);
  // The configuration's first bytes, and in *extended the layout they were
  // read in; 0, or the status of the read that failed.
  [[nodiscard]] int readConfigHeader(QdxConfig* header, bool* extended);
  std::uint8_t driveInArray_ = 0;
  std::uint64_t smallestDriveSize_ = 0;
  std::uint64_t arraySizes_[8] = {};

  std::uint8_t* usedTargetIds_ = nullptr;
  std::uint32_t usedTargetIdsBytes_ = 0;
  Controller* controller_;
  QdxPdList* pdList_ = nullptr;
  std::uint32_t pdListBytes_ = 0;
  QdxLdList* ldList_ = nullptr;
  QdxPdList* pdListQuery_ = nullptr;
  std::uint32_t pdListQueryBytes_ = 0;
  QdxConfig* config_ = nullptr;
  int configStatus_ = 0;  // of the last configuration read
  std::size_t configBytes_ = 0;
  // The layout config_ was read in.
  bool configExtended_ = true;
  std::uint16_t arrayIndex_ = 0;
};

/*
 * Applies RAID configuration changes to one controller: it creates volumes and hot spares from a
 * packed caller record, and deletes a single volume or the whole configuration. An addition first
 * checks the request against the controller's limits and a private copy of its drive cache and
 * turns each logical drive into a Plan; only then are actions sent, and a failure there undoes
 * what was already created. Changes go out through RaidActionRequest. The low-level delete helpers
 * leave the drive cache as it was, so their callers must run UpdateCtrlCache afterwards. The
 * command wrappers at the end unpack the command record, and those that add or delete volumes also
 * start a host rescan.
 */
#include "hba/ir/IrConfigWrite.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "hba/ir/IrCacheUpdate.h"
#include "hba/ir/IrConfigRead.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrLdRecords.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrOsServices.h"
#include "hba/ir/IrPdCache.h"
#include "hba/ir/IrPdInfo.h"
#include "hba/ir/IrRaidPages.h"
#include "hba/ir/IrScsi.h"
#include "hba/ir/IrSync.h"
#include "hba/ir/IrSystem.h"
#include "mpi2/Mpi2Messages.h"
#include "qdx/QdxLdRecords.h"

namespace ir {
namespace {

// These levels are compared with primaryRaidLevel in the caller's record. They are not the
// adapter's volume types; planLogicalDrive maps one to the other.
constexpr uint8_t kPrlRaid0 = 0x00;
constexpr uint8_t kPrlRaid1 = 0x01;
constexpr uint8_t kPrlRaid1E = 0x11;
constexpr uint8_t kPiRequested = 8;  // logical drive byte 49
constexpr uint32_t kMaxMembers = 32;  // the rows of an array entry

// The parts of the caller's record, each bounded by its size.
struct Request {
  // All four pointers point into the caller's buffer and own nothing, so a write through lds, such
  // as the new target id, is seen by the caller.
  QdxConfig *head;
  QdxArray *arrays;
  QdxLdConfig *lds;
  QdxSpare *spares;
};

// Splits the record into its header and the arrays, logical drives and spares that follow it back
// to back in that order. The header must fit before its counts are read, and r is filled only on
// success. The pointer itself is not tested, so config must not be null. Bytes beyond the needed
// size are ignored.
bool parts(QdxConfig *config, uint32_t size, Request *r) {
  if (size < sizeof(QdxConfig)) return false;
  // Each count is widened to 64 bits before it is multiplied, so that a large count cannot wrap to
  // a small total and pass the size test.
  const uint64_t need = sizeof(QdxConfig) + uint64_t{config->arrayCount} * sizeof(QdxArray) +
                        uint64_t{config->ldCount} * sizeof(QdxLdConfig) +
                        uint64_t{config->spareCount} * sizeof(QdxSpare);
  if (need > size) return false;
  auto *base = reinterpret_cast<uint8_t *>(config) + sizeof(QdxConfig);
  r->head = config;
  r->arrays = reinterpret_cast<QdxArray *>(base);
  r->lds = reinterpret_cast<QdxLdConfig *>(base + size_t{config->arrayCount} * sizeof(QdxArray));
  r->spares = reinterpret_cast<QdxSpare *>(reinterpret_cast<uint8_t *>(r->lds) +
                                           size_t{config->ldCount} * sizeof(QdxLdConfig));
  return true;
}

// One volume as it will be created, worked out before any action.
struct Plan {
  // Kept in the order of the array's drives. After creation the first entry's targetId no longer
  // names a drive but the new volume.
  std::vector<AB_RAID_MEMBER_S> members;
  uint8_t volumeType = 0;
  // Counted in blocks of the member drives, 512 or 4096 bytes, and left at 0 for RAID 1.
  uint32_t stripeBlocks = 0;
  // Usable size in blocks, not bytes. It must be above zero, because CreateRAIDVolume sends size -
  // 1 as the last address.
  uint64_t size = 0;
  uint32_t settings = 0;
  uint32_t actionDataWord = 0;
  uint8_t initState = 0;
  uint8_t noBgi = 0;
  uint8_t resyncRate = 0;
  uint16_t dataScrubDuration = 0;
  // Sixteen raw bytes that may have no terminating zero.
  char name[16] = {};
};

// Reads one manufacturing page into a struct of the caller. On failure the struct keeps its
// earlier content, so the return code has to be checked before it is used.
template <class Page>
[[nodiscard]] uint32_t readPage(uint32_t ctrlId, uint8_t number, Page *out) {
  void *raw = nullptr;
  uint32_t rc = ReadConfigPage(ctrlId, kMpi2PageTypeManufacturing, 0, number, 0, sizeof(Page), &raw, nullptr);
  if (rc == AB_SUCCESS) std::memcpy(out, raw, sizeof(Page));
  // Runs on success and failure alike; raw starts as null, and freeing null does nothing.
  std::free(raw);
  return rc;
}

// A private copy of the controller's drive cache.
struct CacheCopy {
  std::unique_ptr<CABIRPDInfo> c;
  // A failed allocation leaves c null instead of throwing, so c must be tested before use.
  explicit CacheCopy(CABCtrl *ctrl) : c(new (std::nothrow) CABIRPDInfo) {
    if (!c) return;
    InitPrivateCopy(c.get());
    CopyPdInfo(c.get(), &ctrl->pdInfo);
  }
};

// The checks of AddLogicalDrive and everything it needs to create the
// volume, without sending any action. The drive-count limits come from the
// IOC page 6 the command read before any check (a second read whose
// failure went unseen would let every count pass).
[[nodiscard]] uint32_t planLogicalDrive(uint32_t ctrlId, CABIRPDInfo *cache, const Mpi2IocPage6 &ioc6, const QdxLdConfig &ld,
                          const QdxArray &array, Plan *plan) {
  const uint8_t prl = ld.parameters.primaryRaidLevel;
  const uint32_t n = array.numDrives;
  if ((prl == kPrlRaid1E && ld.parameters.raidLevelQualifier != 0) || (prl == kPrlRaid1 && n > 2))
    return AB_ERR_INVALID_PARAM;
  // An array without drives (or with more than its rows) builds nothing.
  if (n == 0 || n > kMaxMembers) return AB_ERR_INVALID_PARAM;
  // Only RAID 0 has its minimum drive count taken from IOC page 6 here. An unknown level ends in
  // the last branch with the same error code as too few drives.
  if (prl == kPrlRaid0) {
    plan->volumeType = kMpi2RaidVolTypeRaid0;
    if (n < ioc6.MinDrivesRAID0) {
      DebugLog("AddLogicalDrive: Incorrect RAID Level %d\n", prl);
      return kIrErrBadRaidType;
    }
  } else if (prl == kPrlRaid1) {
    plan->volumeType = kMpi2RaidVolTypeRaid1;
  } else if (prl == kPrlRaid1E) {
    plan->volumeType = kMpi2RaidVolTypeRaid1E;
  } else {
    DebugLog("AddLogicalDrive: Incorrect RAID Level %d\n", prl);
    return kIrErrBadRaidType;
  }
  // A drive whose block size is neither 512 nor 4096 adds to neither count, so it fails the test
  // below just as a mix does. With three 512-byte drives and one 4096-byte drive the counts are 3
  // and 1, neither equals 4, and the request is refused.
  uint32_t count512 = 0, count4k = 0;
  for (uint32_t i = 0; i < n; ++i) {
    VZ_PD_INFO info;
    uint32_t rc = GetPDInfoFunc(ctrlId, array.drives[i].deviceId, &info);
    if (rc != AB_SUCCESS) return rc;
    // Only drives in state 0 can become members.
    if (info.firmwareState != 0) {
      DebugLog("pd in wrong state deviceId %d, fwState %x\n", array.drives[i].deviceId, info.firmwareState);
      return kIrErrVolumeActivity;
    }
    // A reported block size of zero is taken as 512.
    const uint32_t block = info.userDataBlockSize ? info.userDataBlockSize : 512;
    if (block == 512) ++count512;
    if (block == 4096) ++count4k;
  }
  DebugLog("AddLogicalDrive: CountOf512bDrives(%d) is %d and countOf4kDrives(%d) is %d\n", n, count512, n, count4k);
  if (count512 != n && count4k != n) {
    DebugLog("AddLogicalDrive: Participating PDs are of MIX sector. This configuration is not supported\n");
    return kIrErrSectorMix;
  }
  const uint32_t blockSize = count4k == n ? 4096 : 512;
  // Sizes are computed in full: a request that does not fit is refused.
  uint64_t size = 0;
  // Only the first span is used, and its numBlocks is the share of each drive. Two drives of
  // 1000000 blocks give 1000000 as RAID 1, since mirroring halves the total; three give 1500000 as
  // RAID 1E, and four give 4000000 as RAID 0.
  if (__builtin_mul_overflow(ld.spans[0].numBlocks, uint64_t{n}, &size)) return AB_ERR_INVALID_PARAM;
  if (plan->volumeType != kMpi2RaidVolTypeRaid0) size /= 2;
  if (plan->volumeType != kMpi2RaidVolTypeRaid1) {
    const uint32_t code = ld.parameters.stripSizeCode;
    // The code is a power of two over 512 bytes: code 7 gives 65536 bytes, which is 128 blocks of
    // 512 or 16 blocks of 4096. Codes of 32 and more become 0 and are refused below, which also
    // keeps the shift within 64 bits. On 4096-byte drives codes 0 to 2 are less than one block and
    // are refused too.
    const uint64_t bytes = code < 32 ? uint64_t{512} << code : 0;
    const uint64_t blocks = bytes / blockSize;
    if (blocks == 0 || blocks > 0xFFFFFFFFu) return AB_ERR_INVALID_PARAM;
    plan->stripeBlocks = static_cast<uint32_t>(blocks);
    // Rounds down to a whole number of strips: 1000100 blocks with strips of 128 become 1000064.
    size -= size % blocks;
  }
  // Catches a span of zero blocks and a size smaller than one strip, either of which would make
  // size - 1 wrap to a huge last address.
  if (size == 0) return AB_ERR_INVALID_PARAM;
  plan->size = size;
  Mpi2ManufacturingPage4 man4{};
  // The volume settings, resync rate and scrub duration come from this page, so failing to read it
  // ends the plan.
  uint32_t rc = readPage(ctrlId, 4, &man4);
  if (rc != AB_SUCCESS) return rc;
  plan->settings = plan->volumeType == kMpi2RaidVolTypeRaid0   ? man4.RAID0VolumeSettings
                   : plan->volumeType == kMpi2RaidVolTypeRaid1 ? man4.RAID1VolumeSettings
                                                               : man4.RAID1EVolumeSettings;
  DebugLog("AddLogicalDrive: volumeSettings = %x\n", plan->settings);
  plan->resyncRate = man4.ResyncRate;
  plan->dataScrubDuration = man4.DataScrubDuration;
  for (uint32_t i = 0; i < n; ++i) {
    // Only the target id is kept from the cache entry. CreateRAIDVolume looks the drive up again
    // by that id when it needs the device handle.
    const AB_IR_PD_INFO_S *pd = GetPdInfoByDeviceId(cache, array.drives[i].deviceId);
    if (!pd) return kIrErrNoSuchDevice;
    AB_RAID_MEMBER_S m{};
    m.ctrlId = ctrlId;
    m.targetId = pd->targetId;
    plan->members.push_back(m);
  }
  Mpi2ManufacturingPage10 man10{};
  // Unlike page 4, this page is optional. If it cannot be read, its bit is clear or the request
  // does not ask for PI, the action word stays 0 and the volume is created without it, with no
  // error.
  if (readPage(ctrlId, 10, &man10) == AB_SUCCESS && (reinterpret_cast<const uint8_t *>(&man10)[13] & 1) &&
      ld.parameters.piType == kPiRequested) {
    DebugLog("AddLogicalDrive: Setting actionDataWord indicating create PI volume");
    plan->actionDataWord = kMpi2RaidActionAdataCreatePi;
  }
  plan->initState = ld.parameters.initState;
  plan->noBgi = ld.properties.noBackgroundInit;
  std::memcpy(plan->name, ld.properties.name, sizeof plan->name);
  return AB_SUCCESS;
}

// The undo of an addition that failed: the volumes it created, then the
// hot spares it created.
void undo(uint32_t ctrlId, const std::vector<uint16_t> &volumes, const std::vector<uint16_t> &spares) {
  // A failed deletion is only logged and the loop goes on, so one stubborn volume does not keep
  // the rest from being removed. The caller still returns the error that started the undo, and
  // must rebuild the cache afterwards.
  for (uint16_t target : volumes) {
    uint32_t rc = DeleteRAIDVolume(ctrlId, target);
    if (rc != AB_SUCCESS) DebugLog("CleanUp: DeleteRAIDVolume failed, rval %x\n", rc);
  }
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  for (uint16_t deviceId : spares) {
    // Looked up in the live cache, which CreateHotSpare rebuilds after each success, because the
    // deletion needs physDiskNum and the list holds device ids.
    const AB_IR_PD_INFO_S *pd = ctrl ? GetPdInfoByDeviceId(&ctrl->pdInfo, deviceId) : nullptr;
    uint32_t rc = pd ? DeleteHotSpare(ctrlId, pd->physDiskNum) : kIrErrNoSuchDevice;
    if (rc != AB_SUCCESS) DebugLog("CleanUp: DeleteHotSpare failed, rval %x\n", rc);
  }
}

}  // namespace

// Works in three stages: controller limits, then a plan for each logical drive and a check of each
// spare, then the actions. Until the action stage a plain return is enough, as nothing has changed
// yet; from there on each error path has to undo and rebuild the cache. On success the new target
// ids are written into the caller's record.
[[nodiscard]] uint32_t AddConfigFunc(uint32_t ctrlId, QdxConfig *config, uint32_t size) {
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  Request req;
  if (!parts(config, size, &req)) return AB_ERR_BUFFER_TOO_SMALL;
  Mpi2IocPage6 ioc6{};
  uint32_t rc = GetIOCPage6(ctrlId, &ioc6);
  if (rc != AB_SUCCESS) {
    DebugLog("AddConfigFunc: GetIOCPage6 failed rval %d\n", rc);
    return rc;
  }
  uint32_t native = 0, foreign = 0;
  if ((rc = GetNumberOfNativeVolumes(ctrlId, &native)) != AB_SUCCESS) {
    DebugLog("AddConfigFunc: GetNumberOfNativeVolumes failed rval %d\n", rc);
    return rc;
  }
  if ((rc = GetNumberOfForeignVolumes(ctrlId, &foreign)) != AB_SUCCESS) {
    DebugLog("AddConfigFunc: GetNumberOfForeignVolumes failed rval %d\n", rc);
    return rc;
  }
  const uint32_t lds = req.head->ldCount;
  // With a limit of 2 and one native volume present, a request for two more gives 3 and is
  // refused.
  if (lds + native > ioc6.MaxVolumes) {
    DebugLog("AddConfigFunc: Maximum volume supported by ctrl has reached, maxvol %d\n", ioc6.MaxVolumes);
    return kIrErrTooManyVolumes;
  }
  for (uint32_t i = 0; i < lds; ++i) {
    const QdxVdParameters &p = req.lds[i].parameters;
    // Depths 0 and 1 both go on, and both are built from the first span alone.
    if (p.spanDepth > 2) {
      DebugLog("AddConfigFunc: Incorrect span depth %d\n", p.spanDepth);
      return kIrErrSpanDepth;
    }
    // A spanned (RAID10) request would be built as one mirror of its first
    // span only: refused.
    if (p.spanDepth == 2) {
      DebugLog("AddConfigFunc: Incorrect raid level %d\n", p.primaryRaidLevel);
      return kIrErrBadRaidType;
    }
  }
  {
    RaidConfigPage active(ctrlId, kMpi2PgadForm2);
    if (active.rc != AB_SUCCESS) return active.rc;
    uint32_t wanted = req.head->spareCount;
    // Counts the drives of every array in the record, even one that no logical drive refers to.
    // With a limit of 14, 8 disks and 1 spare in use, and 6 wanted, the sum is 15 and the request
    // is refused.
    for (uint32_t a = 0; a < req.head->arrayCount; ++a) wanted += req.arrays[a].numDrives;
    const auto &pg = active.page();
    if (uint32_t{pg.NumHotSpares} + pg.NumPhysDisks + wanted > ioc6.MaxPhysDisks) {
      DebugLog("AddConfigFunc: Max Phys disks reached, maxPhysDisks %d, NumActivePhysDisks %d ConfigPage-GHS %d numPDs "
               "%d SpareCount %d\n",
               ioc6.MaxPhysDisks, pg.NumPhysDisks, pg.NumHotSpares, wanted, req.head->spareCount);
      return kIrErrNoPhysDiskRoom;
    }
  }
  // Every logical drive and spare is checked before the first action.
  CacheCopy cache(ctrl);
  if (!cache.c) {
    DebugLog("AddConfigFunc: Memory alloc failed\n");
    return AB_ERR_NO_MEMORY;
  }
  // Plan i belongs to logical drive i of the record; the action loop relies on this to write each
  // target id back to the right entry.
  std::vector<Plan> plans(lds);
  // Device ids claimed so far, shared by the logical drives and the spares so that a drive cannot
  // serve in both roles.
  std::vector<uint16_t> used;
  for (uint32_t i = 0; i < lds; ++i) {
    const QdxLdConfig &ld = req.lds[i];
    const QdxArray *array = nullptr;
    // The first array with a matching reference wins; the loop ends as soon as one is found.
    for (uint32_t a = 0; a < req.head->arrayCount && !array; ++a)
      if (req.arrays[a].arrayRef == ld.spans[0].arrayRef) array = &req.arrays[a];
    if (!array) {
      DebugLog("AddConfigFunc: Incorrect arrayref specified in span pLdConfig[i].span[0].arrayRef %d\n",
               ld.spans[0].arrayRef);
      return AB_ERR_INVALID_PARAM;
    }
    const uint8_t prl = ld.parameters.primaryRaidLevel;
    const uint32_t caps = ioc6.CapabilitiesFlags;
    // A level that is none of the three counts as capable here and is left for planLogicalDrive to
    // refuse.
    const bool capable = !((prl == kPrlRaid0 && !(caps & kMpi2IocPage6CapRaid0)) ||
                           (prl == kPrlRaid1 && array->numDrives == 2 && !(caps & kMpi2IocPage6CapRaid1)) ||
                           (prl == kPrlRaid1E && array->numDrives > 2 && !(caps & kMpi2IocPage6CapRaid1E)));
    if (!capable) {
      DebugLog("AddConfigFunc: Incorrect RAID Level, pLdConfig[i].params.PRL %d\n", prl);
      return kIrErrBadRaidType;
    }
    rc = planLogicalDrive(ctrlId, cache.c.get(), ioc6, ld, *array, &plans[i]);
    if (rc != AB_SUCCESS) {
      DebugLog("AddConfigFunc: AddLogicalDrive failed for ld %d rval %d\n", i, rc);
      return rc;
    }
    // A drive named twice (in two logical drives or twice in one) would
    // only be refused by the adapter half-way.
    for (uint32_t d = 0; d < array->numDrives; ++d) {
      if (std::find(used.begin(), used.end(), array->drives[d].deviceId) != used.end()) return AB_ERR_INVALID_PARAM;
      used.push_back(array->drives[d].deviceId);
    }
  }
  for (uint32_t j = 0; j < req.head->spareCount; ++j) {
    const uint16_t deviceId = req.spares[j].deviceId;
    if (!GetPdInfoByDeviceId(cache.c.get(), deviceId)) {
      DebugLog("AddConfigFunc: CreateHotSpare failed for ld %d rval %d\n", j, kIrErrNoSuchDevice);
      return kIrErrNoSuchDevice;
    }
    // A drive kept unread may be a member or spare already.
    if (const uint32_t unread = GetPdReadStatus(cache.c.get(), deviceId)) return unread;
    if (std::find(used.begin(), used.end(), deviceId) != used.end()) return AB_ERR_INVALID_PARAM;
    used.push_back(deviceId);
  }

  // Only what really succeeded is recorded, so undo never touches volumes or spares that existed
  // before.
  std::vector<uint16_t> created, spares;
  for (uint32_t i = 0; i < lds; ++i) {
    Plan &p = plans[i];
    rc = CreateRAIDVolume(p.members.data(), p.volumeType, p.stripeBlocks, static_cast<uint8_t>(p.members.size()),
                          p.size, p.settings, p.actionDataWord, p.initState, p.noBgi, p.resyncRate,
                          p.dataScrubDuration, p.name);
    if (rc != AB_SUCCESS) {
      DebugLog("AddLogicalDrive: CreateRAIDVolume failed, rval %x\n", rc);
      DebugLog("AddConfigFunc: AddLogicalDrive failed for ld %d rval %d\n", i, rc);
      undo(ctrlId, created, spares);
      // A rebuild that fails leaves drives out of the cache and keeps its
      // status there, which the drive list answers: a later command naming
      // one is refused, and none acts on another drive in its place (as
      // for every rebuild after a change here).
      (void)UpdateCtrlCache(ctrl);
      return rc;
    }
    // CreateRAIDVolume has replaced the first member's target id with that of the new volume. The
    // caller's record takes it as eight bits, while created keeps the 16-bit value for undo.
    const uint16_t target = p.members[0].targetId;
    req.lds[i].properties.targetId = static_cast<uint8_t>(target);
    created.push_back(target);
  }
  for (uint32_t j = 0; j < req.head->spareCount; ++j) {
    rc = CreateHotSpare(ctrlId, req.spares[j].deviceId);
    if (rc != AB_SUCCESS) {
      DebugLog("AddConfigFunc: CreateHotSpare failed for ld %d rval %d\n", j, rc);
      undo(ctrlId, created, spares);
      (void)UpdateCtrlCache(ctrl);
      return rc;
    }
    spares.push_back(req.spares[j].deviceId);
  }
  // The pause comes before the rebuild, so that the cache is read after the adapter has had time
  // to settle. The volumes exist by now, so a failed rebuild does not turn the result into an
  // error.
  Sleep(5000);
  (void)UpdateCtrlCache(ctrl);
  return AB_SUCCESS;
}

// Builds one message, a header followed by a record for each member, sends it and then finds the
// target id of the new volume. members must hold at least one entry, because the first gives the
// controller id and receives the new target id on success.
[[nodiscard]] uint32_t CreateRAIDVolume(AB_RAID_MEMBER_S *members, uint8_t volumeType, uint32_t stripeBlocks, uint8_t count,
                          uint64_t size, uint32_t settings, uint32_t actionDataWord, uint8_t initState, uint8_t noBgi,
                          uint8_t resyncRate, uint16_t dataScrubDuration, const char name[16]) {
  const uint32_t ctrlId = members[0].ctrlId;
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  DebugLog("CreateRAIDVolume: Adapter = %d, Bus = %d, TargetID = %d, Lun = %d, PhysDiskNum = %d, PhyNum = %d\n",
           ctrlId, members[0].bus, members[0].targetId, members[0].lun, members[0].physDiskNum, members[0].phyNum);
  DebugLog("CreateRAIDVolume: raidVolType = %d, stripeSizeInBlks = %d, numPhysDisks = %d, size = %d, settings = %d, "
           "actionDataWord = %d\n",
           volumeType, stripeBlocks, count, static_cast<int>(size), settings, actionDataWord);
  // A mirror uses exactly two members whatever count says. A count of 1 is refused on the next
  // line, before a second member would be read.
  const uint8_t disks = volumeType == kMpi2RaidVolTypeRaid1 ? 2 : count;
  if (count < disks) return AB_ERR_INVALID_PARAM;
  std::vector<uint8_t> data(sizeof(Mpi2RaidVolumeCreation) + sizeof(Mpi2RaidVolumeCreationMember) * disks, 0);
  Mpi2RaidVolumeCreation cr{};
  cr.NumPhysDisks = disks;
  cr.VolumeType = volumeType;
  cr.VolumeSettings = static_cast<uint16_t>(settings);
  cr.ResyncRate = resyncRate;
  cr.DataScrubDuration = dataScrubDuration;
  // The adapter takes the address of the last block, not the number of blocks: a size of 1000064
  // is sent as 1000063.
  cr.VolumeMaxLBA = size - 1;
  if (volumeType != kMpi2RaidVolTypeRaid1) cr.StripeSize = stripeBlocks;
  std::memcpy(cr.Name, name, sizeof cr.Name);
  // State 1 asks for low-level initialization, state 2 adds data migration to it, and other values
  // set neither flag.
  cr.VolumeCreationFlags = initState == 1 ? kMpi2RaidVolCreationLowLevelInit
                           : initState == 2 ? (kMpi2RaidVolCreationMigrateData | kMpi2RaidVolCreationLowLevelInit)
                                            : 0;
  // noBgi has an effect for RAID 0 only. RAID 1 and RAID 1E volumes get background initialization
  // even when the caller asked for none.
  if (!(volumeType == kMpi2RaidVolTypeRaid0 && noBgi)) cr.VolumeCreationFlags |= kMpi2RaidVolCreationBackgroundInit;
  cr.VolumeCreationFlags |= kMpi2RaidVolCreationUseDefaults;
  for (uint8_t i = 0; i < disks; ++i) {
    // The handle comes from the live cache; a member no longer there is
    // refused as an unknown drive.
    const AB_IR_PD_INFO_S *pd = GetPdInfoByTargetId(&ctrl->pdInfo, members[i].targetId, 0);
    if (!pd) {
      DebugLog("CreateRAIDVolume: Invalid TargetId: %d\n", members[i].targetId);
      return kIrErrNoSuchDevice;
    }
    Mpi2RaidVolumeCreationMember m{};
    // Mirror members are numbered 1 and 2, those of the other types 0, 1, 2 and so on.
    m.PhysDiskMap = volumeType == kMpi2RaidVolTypeRaid1 ? static_cast<uint8_t>(i + 1) : i;
    m.PhysDiskDevHandle = pd->devHandle;
    // Member i lies behind the header and the i records before it. The header itself is copied in
    // after the loop.
    std::memcpy(&data[sizeof cr + sizeof m * i], &m, sizeof m);
    DebugLog("PhysDiskMap: %d PhysDiskHandle:%d\n", m.PhysDiskMap, m.PhysDiskDevHandle);
  }
  std::memcpy(data.data(), &cr, sizeof cr);
  char lba[24];
  // The 64-bit address is turned into text before logging; 24 bytes hold the longest value, 20
  // digits, and its terminator.
  std::snprintf(lba, sizeof lba, "%llu", static_cast<unsigned long long>(cr.VolumeMaxLBA));
  // One byte longer than the name and zeroed, so that a name filling all 16 bytes still ends
  // properly in the log.
  char shown[17] = {};
  std::memcpy(shown, cr.Name, 16);
  DebugLog("NumPhysDisks: %d VolumeType:%d ResyncRate:%d DataScrubDuration:%d\n", cr.NumPhysDisks, cr.VolumeType,
           cr.ResyncRate, cr.DataScrubDuration);
  DebugLog("VolumeCreationFlags: %d VolumeSettings:%d\n", cr.VolumeCreationFlags, cr.VolumeSettings);
  DebugLog("VolumeMaxLba: %s\n", lba);
  DebugLog("StripeSize: %d Name: %s\n", cr.StripeSize, shown);
  AB_RAID_ACTION_S ra{};
  ra.ctrlId = ctrlId;
  // The request only borrows the buffer, so data has to live until RaidActionRequest returns.
  ra.pData = data.data();
  ra.dataSize = static_cast<uint32_t>(data.size());
  ra.direction = 1;
  ra.request.Action = kMpi2RaidActionCreateVolume;
  ra.request.ActionDataWord = actionDataWord;
  uint32_t rc = RaidActionRequest(&ra);
  if (rc != AB_SUCCESS) return rc;
  Sleep(5000);
  uint16_t handle = 0;
  // The first two bytes of the reply data are the handle of the new volume, the only link from
  // this request to its target id.
  std::memcpy(&handle, ra.reply.ActionData, sizeof handle);
  uint32_t bus = 0, target = 0;
  // Without the new volume's id the caller could not name it (nor undo it
  // by it): the failure is the answer, not a target id of 0xFFFF.
  rc = GetTargetIdByVolDevHandle(ctrlId, &bus, &target, handle, 1);
  if (rc != AB_SUCCESS) {
    DebugLog("CreateRAIDVolume: GetTargetIdByVolDevHandle failed, rval %x\n", rc);
    return rc;
  }
  members[0].targetId = static_cast<uint16_t>(target);
  return AB_SUCCESS;
}

// Finds the drive's target id in a private cache copy, sends the action and rebuilds the live
// cache on success. An unknown device id is refused before anything is sent.
[[nodiscard]] uint32_t CreateHotSpare(uint32_t ctrlId, uint16_t deviceId) {
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  CacheCopy cache(ctrl);
  if (!cache.c) return AB_ERR_NO_MEMORY;
  const AB_IR_PD_INFO_S *pd = GetPdInfoByDeviceId(cache.c.get(), deviceId);
  if (!pd) return kIrErrNoSuchDevice;
  AB_RAID_ACTION_S ra{};
  ra.ctrlId = ctrlId;
  ra.direction = 1;
  ra.request.Action = kMpi2RaidActionCreateHotSpare;
  // The target id goes into the upper 16 bits and a fixed 1 into the lower ones: target 5 gives
  // 0x00050001.
  ra.request.ActionDataWord = 1u | uint32_t{pd->targetId} << 16;
  uint32_t rc = RaidActionRequest(&ra);
  if (rc != AB_SUCCESS) return rc;
  (void)UpdateCtrlCache(ctrl);  // as after every change: see AddConfigFunc
  return AB_SUCCESS;
}

// Translates the target id into the device handle that the action needs; if there is none, nothing
// is sent. The drive cache is not rebuilt here.
[[nodiscard]] uint32_t DeleteRAIDVolume(uint32_t ctrlId, uint16_t targetId) {
  uint16_t handle = 0;
  uint32_t rc = GetVolDevHandleByTargetId(ctrlId, 1, targetId, &handle, 1);
  if (rc != AB_SUCCESS) return rc;
  AB_RAID_ACTION_S ra{};
  ra.ctrlId = ctrlId;
  ra.request.Action = kMpi2RaidActionDeleteVolume;
  ra.request.VolDevHandle = handle;
  ra.request.ActionDataWord = kMpi2RaidActionAdataZeroLba0;
  return RaidActionRequest(&ra);
}

// Takes the adapter's physical disk number, not a device id. The drive cache is not rebuilt here
// either.
[[nodiscard]] uint32_t DeleteHotSpare(uint32_t ctrlId, uint8_t physDiskNum) {
  AB_RAID_ACTION_S ra{};
  ra.ctrlId = ctrlId;
  ra.request.Action = kMpi2RaidActionDeleteHotSpare;
  ra.request.PhysDiskNum = physDiskNum;
  return RaidActionRequest(&ra);
}

// Deletes one volume and, if it was the last, the hot spares as well. If the volume itself cannot
// be deleted, it returns at once and leaves spares and cache alone.
[[nodiscard]] uint32_t DeleteLDFunc(uint32_t ctrlId, uint8_t targetId) {
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  uint32_t rc = DeleteRAIDVolume(ctrlId, targetId);
  if (rc != AB_SUCCESS) return rc;
  uint32_t result;
  {
    RaidConfigPage c(ctrlId, kMpi2PgadForm2);
    // The page is read after the deletion, so its volume count shows what is left. If the read
    // fails, that error is returned although the volume is already gone, and the cache is still
    // rebuilt.
    result = c.rc;
    if (c.rc == AB_SUCCESS && c.page().NumVolumes == 0) {
      // The last volume is gone: so are the hot spares. The first failure
      // is the answer; the others are still tried.
      for (uint32_t e = 0; e < c.elements(); ++e) {
        const Mpi2RaidConfig0Element &el = c.element(e);
        if ((el.ElementFlags & kMpi2RaidConfig0ElementTypeMask) != kMpi2RaidConfig0ElementHotSpare) continue;
        uint32_t src = DeleteHotSpare(ctrlId, el.PhysDiskNum);
        if (src != AB_SUCCESS) {
          DebugLog("DeleteLDFunc: Error deleting hot spare %d rval: %d\n", e, src);
          if (result == AB_SUCCESS) result = src;
        }
      }
    }
  }
  (void)UpdateCtrlCache(ctrl);  // as after every change: see AddConfigFunc
  return result;
}

// Deletes all volumes and then all hot spares listed in one reading of the active configuration.
// If that page cannot be read, nothing is deleted.
[[nodiscard]] uint32_t ClearConfigFunc(uint32_t ctrlId) {
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  uint32_t result = AB_SUCCESS;
  {
    RaidConfigPage c(ctrlId, kMpi2PgadForm2);
    if (c.rc != AB_SUCCESS) return c.rc;
    // The first pass handles volumes and the second hot spares, wherever they stand in the list:
    // for volume, spare, volume the order is first, third, second.
    for (uint32_t pass = 0; pass < 2; ++pass)
      for (uint32_t e = 0; e < c.elements(); ++e) {
        const Mpi2RaidConfig0Element &el = c.element(e);
        const uint16_t type = el.ElementFlags & kMpi2RaidConfig0ElementTypeMask;
        uint32_t rc;
        if (pass == 0 && type == kMpi2RaidConfig0ElementVolume) {
          uint32_t bus = 0, target = 0;
          // An id that cannot be had deletes nothing in its stead.
          rc = GetTargetIdByVolDevHandle(ctrlId, &bus, &target, el.VolDevHandle, 1);
          if (rc == AB_SUCCESS) rc = DeleteRAIDVolume(ctrlId, static_cast<uint16_t>(target));
        } else if (pass == 1 && type == kMpi2RaidConfig0ElementHotSpare) {
          rc = DeleteHotSpare(ctrlId, el.PhysDiskNum);
        } else {
          continue;
        }
        // The first error is kept as the result, and the remaining elements are still tried.
        if (result == AB_SUCCESS) result = rc;
      }
  }
  // What was deleted before a failure is gone too: the cache follows (as
  // after every change: see AddConfigFunc).
  (void)UpdateCtrlCache(ctrl);
  return result;
}

[[nodiscard]] uint32_t AddConfig(AB_LIB_CMD_PARAM_S *rec) {
  // Only a lower bound on the size; AddConfigFunc compares it with the counts in the record. The
  // null test below is needed because the record is read without another one.
  if (rec->dataSize < 16) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  uint32_t rc = AddConfigFunc(rec->ctrlId, static_cast<QdxConfig *>(rec->pData), rec->dataSize);
  // The command answers for the change, which stands whatever the host's
  // rescan gives (a failed one is logged), here and below.
  (void)ab_vmware_rescan(rec->ctrlId);
  return rc;
}

[[nodiscard]] uint32_t ClearConfig(AB_LIB_CMD_PARAM_S *rec) {
  uint32_t rc = ClearConfigFunc(rec->ctrlId);
  (void)ab_vmware_rescan(rec->ctrlId);
  return rc;
}

// The rescan also runs after a failed deletion, since the error may come from a hot spare after
// the volume itself has gone.
[[nodiscard]] uint32_t DeleteLD(AB_LIB_CMD_PARAM_S *rec) {
  uint32_t rc = DeleteLDFunc(rec->ctrlId, static_cast<uint8_t>(rec->ldTargetId));
  (void)ab_vmware_rescan(rec->ctrlId);
  return rc;
}

// Needs no cache update of its own, as CreateHotSpare does that on success. It starts no host
// rescan, unlike the commands above.
uint32_t MakeGlobalHotspare(AB_LIB_CMD_PARAM_S *rec) { return CreateHotSpare(rec->ctrlId, rec->pdDeviceId); }

}  // namespace ir

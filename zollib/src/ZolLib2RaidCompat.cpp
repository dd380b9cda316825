// RAID compatibility: the firmware's comparison of a candidate disk with a
// source disk or volume, its use by volume creation and hot-spare
// selection, and the block-size rules of the adapter.
#include <algorithm>
#include <cstring>

#include "mpi2/Mpi2ConfigPages.h"
#include "zollib/src/ZolLib2Internal.h"

namespace {

inline constexpr uint32_t kBlock512 = 512;
inline constexpr uint32_t kBlock4k = 4096;

[[nodiscard]] QOV_STATUS readMfg10(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, Mpi2ManufacturingPage10 *page) {
  *page = Mpi2ManufacturingPage10{};
  return ZolReadPage(state, adapter, 0, kMpi2PageTypeManufacturing, 10, 0, page, sizeof *page);
}

// One compatibility request. The firmware that does not perform the check
// says so by refusing the action as unknown (invalid function or field);
// any other refusal is a check that failed, not one that was not made. A
// check that could not be made hands back its status through `failed`.
enum class Answer { Compatible, Incompatible, NotChecked, Failed, Refused };
Answer ask(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, PTR_ZOLLIB2_HANDLE source,
           PTR_ZOLLIB2_HANDLE candidate, ZOLLIB2_RAID_COMPATIBILITY_REPLY *reply, QOV_STATUS *failed) {
  ZOLLIB2_RAID_COMPATIBILITY_REQUEST request{source, candidate, 0};
  QOV_STATUS status = CheckRaidCompatibility(state, adapter, &request, reply);
  *failed = status;
  if (status == QOV_STATUS_RAID_ACTION_FAILED) {
    const uint16_t ioc = static_cast<uint16_t>(state->LastError.IocStatus & kMpi2IocStatusMask);
    if (ioc == kMpi2IocStatusInvalidFunction || ioc == kMpi2IocStatusInvalidField) {
      // A check the firmware does not make is no failed read.
      if (state) state->FailedRead = ZOLLIB2_FAILED_READ{};
      return Answer::NotChecked;
    }
    return Answer::Refused;
  }
  if (status) return Answer::Failed;
  return reply->State == 1 ? Answer::Incompatible : Answer::Compatible;
}

}  // namespace

[[nodiscard]] QOV_STATUS CheckRaidCompatibility(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                                  ZOLLIB2_RAID_COMPATIBILITY_REQUEST *request, ZOLLIB2_RAID_COMPATIBILITY_REPLY *reply) {
  auto *input = static_cast<Mpi2RaidCompatibilityInput *>(ZOL_ALLOC(state, sizeof(Mpi2RaidCompatibilityInput)));
  auto *result = static_cast<uint8_t *>(ZOL_ALLOC(state, 24));
  QOV_STATUS status = QOV_STATUS_FAILED;
  if (!input || !result || !request || !reply) {
    ZOLTRACE(DBG_ERROR, "Either Request or Reply Compatibility Structure is NULL");
  } else {
    ADAPTER_ENTRY *a = nullptr;
    status = GetAdapterEntry(state, adapter, &a);
    uint32_t flags = request->ReportSourceInfo == 1 ? kMpi2RaidCompatReportSourceInfo : 0;
    uint16_t source = 0, candidate = 0;
    if (status == QOV_STATUS_SUCCESS) {
      status = ValidateDeviceHandle(state, adapter, request->PtrSourceDeviceHandle, &source);
      if (status == QOV_STATUS_FAILED) {
        ZOLTRACE(DBG_ERROR, "Device Handle Validation Failed");
        status = QOV_STATUS_INVALID_HANDLE;
      } else if (status == QOV_STATUS_INVALID_HANDLE) {
        status = ValidateVolumeHandle(state, adapter, request->PtrSourceDeviceHandle, &source);
        if (status) ZOLTRACE(DBG_ERROR, "Volume Handle Validation Failed");
        else flags |= kMpi2RaidCompatSourceIsVolume;
      }
    }
    if (status == QOV_STATUS_SUCCESS && request->ReportSourceInfo != 1)
      status = ValidateDeviceHandle(state, adapter, request->PtrCandidateDeviceHandle, &candidate);
    if (status == QOV_STATUS_SUCCESS) {
      input->SourceDevHandle = source;
      input->CandidateDevHandle = candidate;
      input->Flags = flags;
      uint32_t size = sizeof *input;
      status = SendRaidActionRequest(state, adapter, kMpi2RaidActionCompatibilityCheck, 0, result, input, &size);
      // The answer is a read of the device's attributes: one not given is
      // kept so that the caller can name it.
      if (status)
        ZolNoteFailedRead(state, ZOLLIB2_FAILED_READ_RAID_COMPATIBILITY, status,
                          request->ReportSourceInfo == 1 ? source : candidate, kMpi2RaidActionCompatibilityCheck);
    }
    if (status == QOV_STATUS_SUCCESS) {
      Mpi2RaidCompatibilityResult r{};
      std::memcpy(&r, result, sizeof r);
      reply->State = r.State;
      reply->GenericAttributes = r.GenericAttributes;
      reply->OEMSpecificAttributes = r.OEMSpecificAttributes;
    }
  }
  if (input) ZOL_FREE(state, input);
  if (result) ZOL_FREE(state, result);
  return status;
}

[[nodiscard]] QOV_STATUS IsCompatibilityCheckNeeded(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                                                  BOOLEAN *needed) {
  *needed = 0;
  Mpi2ManufacturingPage10 page{};
  const QOV_STATUS status = readMfg10(state, adapter, &page);
  if (status) return status;
  ZOLTRACE(DBG_INFO, "GenericFlags0 = %x", page.GenericFlags0);
  *needed = (page.GenericFlags0 & kMfg10EnablePi) && !(page.GenericFlags0 & kMfg10EnablePiMixing) ? 1 : 0;
  return QOV_STATUS_SUCCESS;
}

[[nodiscard]] QOV_STATUS CheckMaxSupportedIOCBlockSize(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                                                     uint32_t *largest) {
  *largest = kBlock512;
  uint8_t *ioc6 = nullptr;
  uint32_t length = 0;
  QOV_STATUS status = ZolReadPageAlloc(state, adapter, 0, kMpi2PageTypeIoc, 6, 0, &ioc6, &length);
  if (status) return status;
  Mpi2IocPage6 page6{};
  std::memcpy(&page6, ioc6, std::min<size_t>(length, sizeof page6));
  ZOL_FREE(state, ioc6);
  Mpi2ManufacturingPage10 page10{};
  status = readMfg10(state, adapter, &page10);
  if (status) return status;
  if ((page6.CapabilitiesFlags & kMpi2IocPage6Cap4kSectors) && !(page10.GenericFlags0 & kMfg10FourKSupportDisable))
    *largest = kBlock4k;
  return QOV_STATUS_SUCCESS;
}

[[nodiscard]] QOV_STATUS AddRaidIncompatStatus(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                                 const ZOLLIB2_RAID_COMPATIBILITY_REPLY *s, const ZOLLIB2_RAID_COMPATIBILITY_REPLY *k,
                                 ZOLLIB2_RAID_COMMAND_STATUS *list, BOOLEAN piCheckNeeded) {
  uint32_t bits = 0;
  const uint32_t sp = s->GenericAttributes & ZOLLIB2_RAID_COMPAT_GENATTRIB_PROTOCOL_MASK;
  const uint32_t kp = k->GenericAttributes & ZOLLIB2_RAID_COMPAT_GENATTRIB_PROTOCOL_MASK;
  if ((sp == 2 && kp == 1) || (sp == 1 && kp == 2)) bits |= ZOLLIB2_RCS_SUB_IDF_SAS_SATA_INCOMPATIBILITY;
  const uint32_t sm = s->GenericAttributes & ZOLLIB2_RAID_COMPAT_GENATTRIB_MEDIA_MASK;
  const uint32_t km = k->GenericAttributes & ZOLLIB2_RAID_COMPAT_GENATTRIB_MEDIA_MASK;
  if ((sm == 8 && km == 4) || (sm == 4 && km == 8)) bits |= ZOLLIB2_RCS_SUB_IDF_HDD_SSD_INCOMPATIBILITY;
  // The pages tell which differences count: one that cannot be read fails
  // the check rather than leave a difference out of the reason.
  uint32_t largest = kBlock512;
  QOV_STATUS status = CheckMaxSupportedIOCBlockSize(state, adapter, &largest);
  if (status) return status;
  if (largest == kBlock4k && ((s->GenericAttributes ^ k->GenericAttributes) & ZOLLIB2_RAID_COMPAT_GENATTRIB_4K_SECTOR))
    bits |= ZOLLIB2_RCS_SUB_IDF_4K_SECTOR_INCOMPATIBILITY;
  BOOLEAN piNeeded = 1;
  if (piCheckNeeded == 1) {
    status = IsCompatibilityCheckNeeded(state, adapter, &piNeeded);
    if (status) return status;
  }
  if (piNeeded) {
    const uint32_t differ = s->OEMSpecificAttributes ^ k->OEMSpecificAttributes;
    if (differ & ZOLLIB2_RAID_COMPAT_OEMATTRIB_PI_SUPPORTED) bits |= ZOLLIB2_RCS_SUB_IDF_PI_INCOMPATIBILITY;
    else if (differ & ZOLLIB2_RAID_COMPAT_OEMATTRIB_PI_ENABLED) bits |= ZOLLIB2_RCS_SUB_IDF_PI_ENABLED_INCOMPATIBILITY;
  }
  return AddRaidCommandStatus(state, list, ZolLib2RCSIncompatibleDriveFound, bits);
}

[[nodiscard]] QOV_STATUS CheckDisksInVolForRaidCompatibility(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                                               ZOLLIB2_RAID_CREATE_REQUEST *request) {
  if (!adapter || !request) return QOV_STATUS_FAILED;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, adapter, &a);
  if (status) return status;
  PTR_ZOLLIB2_HANDLE source = &request->PhysDisk[0].PhysDiskHandle;
  const uint32_t members = std::min<uint32_t>(request->NumPhysDisks, ZOLLIB2_MAX_PHYS_DISKS);
  for (uint32_t i = 1; i < members; ++i) {
    ZOLLIB2_RAID_COMPATIBILITY_REPLY candidate{};
    QOV_STATUS failed = QOV_STATUS_SUCCESS;
    const Answer answer = ask(state, adapter, source, &request->PhysDisk[i].PhysDiskHandle, &candidate, &failed);
    if (answer == Answer::Refused) return QOV_STATUS_RAID_ACTION_FAILED;
    if (answer == Answer::Failed) return failed;
    if (answer == Answer::NotChecked) return QOV_STATUS_SUCCESS;
    if (answer == Answer::Compatible) continue;
    // Only the first incompatible candidate is recorded, against member 0's
    // own attributes.
    ZOLLIB2_RAID_COMPATIBILITY_REQUEST report{source, nullptr, 1};
    ZOLLIB2_RAID_COMPATIBILITY_REPLY own{};
    status = CheckRaidCompatibility(state, adapter, &report, &own);
    if (status) return status;
    return AddRaidIncompatStatus(state, adapter, &own, &candidate, &request->CommandStatus, 1);
  }
  return QOV_STATUS_SUCCESS;
}

[[nodiscard]] QOV_STATUS CheckHotSpareForRaidCompatibility(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                                             PTR_ZOLLIB2_HANDLE candidate, PTR_ZOLLIB2_HANDLE volume,
                                             ZOLLIB2_RAID_COMMAND_STATUS *list) {
  if (!adapter || !candidate || !volume) return QOV_STATUS_FAILED;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, adapter, &a);
  if (status) return status;
  ZOLLIB2_RAID_COMPATIBILITY_REPLY reply{};
  QOV_STATUS failed = QOV_STATUS_SUCCESS;
  const Answer answer = ask(state, adapter, volume, candidate, &reply, &failed);
  if (answer == Answer::Refused) return QOV_STATUS_RAID_ACTION_FAILED;
  if (answer == Answer::Failed) return failed;
  if (answer != Answer::Incompatible) return QOV_STATUS_SUCCESS;
  ZOLLIB2_RAID_COMPATIBILITY_REQUEST report{volume, nullptr, 1};
  ZOLLIB2_RAID_COMPATIBILITY_REPLY own{};
  status = CheckRaidCompatibility(state, adapter, &report, &own);
  if (status) return status;
  return AddRaidIncompatStatus(state, adapter, &own, &reply, list, 0);
}

[[nodiscard]] QOV_STATUS CheckBlockSizeCompatible(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, DEVICE_ENTRY *device,
                                    ZOLLIB2_RAID_COMMAND_STATUS *list) {
  const uint32_t size = device->DeviceInfo.DriverDeviceInfo.BytesPerBlock;
  if (size == kBlock512) return QOV_STATUS_SUCCESS;
  const uint32_t where = (device->Bus & 0xFF) << ZOLLIB2_RCS_SUB_IDF_BUS_SHIFT | (device->TargetId & 0xFF);
  if (size != kBlock4k)
    return AddRaidCommandStatus(state, list, ZolLib2RCSInvalidDiskFound,
                                ZOLLIB2_RCS_SUB_IDF_CODE_INVALID_BLOCK_SIZE | where);
  // A 4K disk is refused only by an adapter known not to take it.
  uint32_t largest = kBlock512;
  const QOV_STATUS status = CheckMaxSupportedIOCBlockSize(state, adapter, &largest);
  if (status) return status;
  if (largest != kBlock4k)
    return AddRaidCommandStatus(state, list, ZolLib2RCSInvalidDiskFound,
                                ZOLLIB2_RCS_SUB_IDF_CODE_4K_BLOCK_SIZE_NOT_SUPPORTED | where);
  return QOV_STATUS_SUCCESS;
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2CheckRaidCompatibility(PTR_ZOLLIB2_HANDLE adapter,
                                                    ZOLLIB2_RAID_COMPATIBILITY_REQUEST *request,
                                                    ZOLLIB2_RAID_COMPATIBILITY_REPLY *reply) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  QOV_STATUS status = CheckRaidCompatibility(gPtrLibraryExtension, adapter, request, reply);
  ZOLTRACE(DBG_OUTPUT, "Status 0x%x", status);
  return status;
}

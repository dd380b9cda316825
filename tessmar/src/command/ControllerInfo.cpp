#include "tessmar/src/command/ControllerInfo.h"

#include "mpi2/Mpi2ConfigPages.h"
#include "tessmar/src/command/Commands.h"
#include "tessmar/src/command/IrSteps.h"
#include "tessmar/src/command/TessmarBuild.h"

namespace {
constexpr U32 kMan10Size = sizeof(Mpi2ManufacturingPage10);
constexpr U32 kIoc6Size = 60;
static_assert(sizeof(Mpi2IocPage6) >= kIoc6Size);

// Names of the capability pages, by CONTROLLER_PAGE.
constexpr const CHAR *kControllerPageNames[] = {"Manufacturing Page 10", "IOC Page 6"};
static_assert(sizeof kControllerPageNames / sizeof kControllerPageNames[0] == CONTROLLER_PAGE_IOC_6 + 1);

// The record of one capability page read: a page the firmware does not
// have is read (its flags FALSE); any other failure keeps its status and
// the IOC status it left.
CONTROLLER_PAGE_READ pageRead(CONTROLLER_PAGE page, QOV_STATUS status) {
  CONTROLLER_PAGE_READ read{};
  read.Page = page;
  if (status == QOV_STATUS_SUCCESS || status == QOV_STATUS_CONFIG_INVALID_PAGE) return read;
  read.Status = status;
  ZOLLIB2_IOC_STATUS last{};
  last.Size = sizeof last;
  if (PalMpiGetLastError(&last) != QOV_STATUS_SUCCESS) {
    PalDebugPrint(2, "%s: failure getting the last IOC status\n", TESSMAR_PROGRAM_NAME_ERR);
  }
  read.IocStatus = last.IocStatus;
  read.IocLogInfo = last.IocLogInfo;
  return read;
}
}  // namespace

[[nodiscard]] BOOLEAN ControllerFlagsKnown(CONTROLLER_PAGE_READ *read) {
  if (read->Status == QOV_STATUS_SUCCESS) return TRUE;
  if (!read->Named) {
    read->Named = 1;
    const CHAR *page = read->Page < sizeof kControllerPageNames / sizeof kControllerPageNames[0]
                           ? kControllerPageNames[read->Page]
                           : "a capability page";
    PalPrintToConsole("%s: failure reading %s; ZOLLIB Status = %#010x \n", TESSMAR_PROGRAM_NAME_ERR, page,
                      read->Status);
    ZOLLIB2_IOC_STATUS ioc{};
    ioc.Size = sizeof ioc;
    ioc.IocStatus = read->IocStatus;
    ioc.IocLogInfo = read->IocLogInfo;
    PrintIocStatusOf(ioc);
  }
  return FALSE;
}

[[nodiscard]] U32 GetControllerInfo(U32 ControllerNumber, CONTROLLER_INFO **PtrPtrControllerInfo) {
  // With no adapter at all the library answers a failure with a count of
  // 0: the count is looked at before the status.
  U32 count = 0;
  QOV_STATUS status = PalMpiGetAdapterCount(&count);
  const bool namedFailure = status == QOV_STATUS_DISCOVERY_FAILURE || status == QOV_STATUS_ADAPTER_OUT_OF_RANGE ||
                            status == QOV_STATUS_ADAPTER_NOT_FOUND;
  if (status != QOV_STATUS_SUCCESS && (namedFailure || count != 0)) {
    PalDebugPrint(3, "Failed getting adapter count; ZOLLIB status = %#010x\n", status);
    if (status == QOV_STATUS_DISCOVERY_FAILURE) {
      PalPrintToConsole(TESSMAR_PREFIX "Discovery Error.\n");
      return kControllerListingFailed;
    } else if (status == QOV_STATUS_ADAPTER_OUT_OF_RANGE) {
      PalPrintToConsole("%s: Controller specified is out of range!\n", TESSMAR_PROGRAM_NAME_ERR);
    } else if (status == QOV_STATUS_ADAPTER_NOT_FOUND) {
      PalPrintToConsole("%s: Controller specified is not found!\n", TESSMAR_PROGRAM_NAME_ERR);
    } else {
      // The adapters are there (the count says so) but their discovery
      // failed: that is the answer, not an absent controller.
      PrintZolLibStatusError(status);
      return kControllerListingFailed;
    }
    return 0;
  }
  if (count == 0) {
    PalPrintToConsole(TESSMAR_PREFIX "No Controllers Found.\n");
    return 0;
  }
  ZOLLIB2_ADAPTER_INFO adapter{};
  U32 size = sizeof adapter;
  status = PalMpiGetAdapterInfo(ControllerNumber, nullptr, &adapter, &size);
  if (status != QOV_STATUS_SUCCESS) {
    PalDebugPrint(3, "%s: Failed getting controller info; ZOLLIB status = %#010x\n", TESSMAR_PROGRAM_NAME_ERR, status);
    // An index the library lists is an adapter that is there: it is not
    // "not found", and no other adapter answers for it.
    if (ControllerNumber < count) {
      PrintUnreadableController(ControllerNumber, status);
      if (FailedReadKept(status)) PrintFailedReads(status);
      return kControllerUnreadable;
    }
    PalPrintToConsole("%s: Controller with index %d not found!\n", TESSMAR_PROGRAM_NAME_ERR,
                      static_cast<int>(ControllerNumber));
    return 0;
  }
  if (adapter.SystemAdapterInfo.ReturnsAdapterNotExist) {
    PalPrintToConsole(
        "%s: Controller has no drives attached.\n        Unable to issue IOCTL calls in the absence of " TESSMAR_DRIVER_NAME
        " pseudo device driver!\n",
        TESSMAR_PROGRAM_NAME_ERR);
    return 0;
  }

  U32 result = 1;
  auto *info = static_cast<CONTROLLER_INFO *>(PalZeroAlloc(sizeof(CONTROLLER_INFO)));
  if (info == nullptr) {
    PalDebugPrint(3, "%s: Could not allocate memory!\n", TESSMAR_PROGRAM_NAME_ERR);
    result = 0;
  } else {
    PalMemCpy(&info->ZolLibAdapterInfo, &adapter, sizeof adapter);
    info->IocNumber = ControllerNumber;
  }
  ZOLLIB2_HANDLE *handle = &adapter.Handle;
  // The pages tell what the controller allows (RAID, protection
  // information, consistency checks). A page the firmware does not have
  // allows nothing; one that cannot be read leaves its flags unknown, and
  // only the commands and lines they decide fail.
  U8 *man10 = static_cast<U8 *>(PalZeroAlloc(kMan10Size));
  if (man10 == nullptr) {
    PalDebugPrint(2, "%s: failure allocating Man Page 10 \n ", TESSMAR_PROGRAM_NAME_ERR);
    result = 0;
  } else if (result == 1) {
    U32 length = kMan10Size;
    const QOV_STATUS read =
        PalMpiConfigGetPage(handle, 0, kMpi2PageTypeManufacturing, 10, 0, ZolLib2ConfigActionCurrent, man10, &length);
    info->PiFlagsRead = pageRead(CONTROLLER_PAGE_MANUFACTURING_10, read);
#if !defined(TESSMAR_GEN2)
    info->IrccRead = info->PiFlagsRead;
#endif
    if (read == QOV_STATUS_SUCCESS) {
      U32 flags0 = 0;
      PalMemCpy(&flags0, man10 + offsetof(Mpi2ManufacturingPage10, GenericFlags0), sizeof flags0);
      if (flags0 & IOC_MFG10_GF0_ENABLE_PI) {
        info->Pi_Support = TRUE;
        info->Pi_Mixing = (flags0 & IOC_MFG10_GF0_ENABLE_PI_MIXING) ? TRUE : FALSE;
      }
#if !defined(TESSMAR_GEN2)
      info->IRCC_DISABLED = (flags0 & IOC_MFG10_GF0_CONSISTENCY_CHECKING_DISABLED) ? TRUE : FALSE;
#endif
    }
  }

  U8 *ioc6 = static_cast<U8 *>(PalZeroAlloc(kIoc6Size));
  if (ioc6 == nullptr) {
    PalDebugPrint(2, "%s: failure allocating IOC page 6\n ", TESSMAR_PROGRAM_NAME_ERR);
    result = 0;
  } else if (result == 1) {
    U32 length = kIoc6Size;
    const QOV_STATUS read = PalMpiConfigGetPage(handle, 0, kMpi2PageTypeIoc, 6, 0, ZolLib2ConfigActionCurrent, ioc6,
                                                &length);
    info->RaidSupportRead = pageRead(CONTROLLER_PAGE_IOC_6, read);
    if (read == QOV_STATUS_SUCCESS) {
      U32 caps = 0;
      PalMemCpy(&caps, ioc6 + offsetof(Mpi2IocPage6, CapabilitiesFlags), sizeof caps);
      constexpr U32 kRaidBits = MPI2_IOCPAGE6_CAP_FLAGS_RAID10_SUPPORT | MPI2_IOCPAGE6_CAP_FLAGS_RAID1_SUPPORT |
                                MPI2_IOCPAGE6_CAP_FLAGS_RAID1E_SUPPORT | MPI2_IOCPAGE6_CAP_FLAGS_RAID0_SUPPORT;
      info->Raid_Support = (caps & kRaidBits) ? TRUE : FALSE;
    }
  }

  if (result == 1) {
    info->CtlrFamily = CONTROLLER_FAMILY_SAS;
    Mpi2IocFactsReply facts{};
    U32 length = sizeof facts;
    ZOLLIB2_IOC_STATUS iocStatus{};
    iocStatus.Size = sizeof iocStatus;
    // A reply the firmware answered with a failing IOC status carries no
    // facts: its fields would show as the adapter's.
    const QOV_STATUS read = PalMpiGetIocFacts(handle, &facts, &length, &iocStatus);
    if (read == QOV_STATUS_SUCCESS && (iocStatus.IocStatus & 0x7FFF) == 0) {
      PalMemCpy(&info->IocFacts, &facts, sizeof facts);
    } else {
      PalDebugPrint(3, "%s: Failure getting IOC Facts information or bad IOCTL Status: %#010x\n",
                    TESSMAR_PROGRAM_NAME_ERR, iocStatus.IocStatus);
      // The controller is there (the library lists it): it could not be
      // read, which is not "not found". A reply refused by the firmware is
      // the library's failure status, as the library names it itself.
      const QOV_STATUS failed = read != QOV_STATUS_SUCCESS ? read : QOV_STATUS_FAILED;
      PrintUnreadableController(ControllerNumber, failed);
      // The read that failed, with what the library and the firmware said.
      PalPrintToConsole("%s: failure reading IOC Facts; ZOLLIB Status = %#010x \n", TESSMAR_PROGRAM_NAME_ERR,
                        static_cast<unsigned>(failed));
      PrintIocStatusOf(iocStatus);
      PalMemFree(info);
      PalMemFree(man10);
      PalMemFree(ioc6);
      return kControllerUnreadable;
    }
  }

  if (result != 1) {
    PalPrintToConsole("%s: Couldn't get controller information!\n", TESSMAR_PROGRAM_NAME_ERR);
    PalMemFree(info);
    *PtrPtrControllerInfo = nullptr;
  } else {
    *PtrPtrControllerInfo = info;
  }
  PalMemFree(man10);
  PalMemFree(ioc6);
  return result;
}

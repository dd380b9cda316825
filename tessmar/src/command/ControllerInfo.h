/*
 * The context of the controller named on the command line: the library's
 * adapter record, its IOC FACTS reply and the capability flags read from
 * manufacturing page 10 and IOC page 6.
 */
#ifndef TESSMAR_CONTROLLERINFO_H
#define TESSMAR_CONTROLLERINFO_H

#include <cstddef>

#include "mpi2/Mpi2Messages.h"
#include "tessmar/src/command/TessmarBuild.h"
#include "tessmar/src/pal/common/Pal.h"

inline constexpr U8 CONTROLLER_FAMILY_SAS = 0x01;
inline constexpr U32 IOC_MFG10_GF0_ENABLE_PI = 0x00000100u;
inline constexpr U32 IOC_MFG10_GF0_ENABLE_PI_MIXING = 0x00000200u;
inline constexpr U32 IOC_MFG10_GF0_CONSISTENCY_CHECKING_DISABLED = 0x00020000u;
inline constexpr U32 MPI2_IOCPAGE6_CAP_FLAGS_RAID10_SUPPORT = 0x10;
inline constexpr U32 MPI2_IOCPAGE6_CAP_FLAGS_RAID1_SUPPORT = 0x08;
inline constexpr U32 MPI2_IOCPAGE6_CAP_FLAGS_RAID1E_SUPPORT = 0x04;
inline constexpr U32 MPI2_IOCPAGE6_CAP_FLAGS_RAID0_SUPPORT = 0x02;

// The volume request of CREATE.
struct RAID_VOL_INFO {
  U8 PrimaryID;
  U8 SecondaryID;
  U8 HotSpareID;
  U8 HotSparePool;
  U8 RaidVolType;
  U8 SizeSpecified;
  U8 Reserved[2];
  U32 RequestedVolumeSize;  // MB; 0xFFFFFFFF for MAX
  U32 ActualVolumeSize;
  U32 StripSize;
  U32 ActionDataWord;
};
static_assert(sizeof(RAID_VOL_INFO) == 24);

// The capability pages the context reads.
enum CONTROLLER_PAGE : U8 { CONTROLLER_PAGE_MANUFACTURING_10 = 0, CONTROLLER_PAGE_IOC_6 = 1 };

// How the read behind a capability flag ended. Status 0: the page was read,
// or the firmware has no such page (the flag is then FALSE); otherwise the
// flag is not known, and IocStatus and IocLogInfo are those of that read.
struct CONTROLLER_PAGE_READ {
  QOV_STATUS Status;
  U32 IocStatus;
  U32 IocLogInfo;
  U8 Page;   // a CONTROLLER_PAGE
  U8 Named;  // the failure was named in this run
  U8 Reserved[2];
};
static_assert(sizeof(CONTROLLER_PAGE_READ) == 16);
static_assert(offsetof(CONTROLLER_PAGE_READ, IocStatus) == 4);
static_assert(offsetof(CONTROLLER_PAGE_READ, Page) == 12);

// The MPI2 PORT FACTS reply; kept zero.
struct TESSMAR_PORT_FACTS_REPLY {
  U8 Bytes[28];
};

struct CONTROLLER_INFO {
  U8 CtlrFamily;
  U8 Reserved0[3];
  BOOLEAN Pi_Support;
  BOOLEAN Pi_Mixing;
  BOOLEAN Raid_Support;
#if !defined(TESSMAR_GEN2)
  BOOLEAN IRCC_DISABLED;
#endif
  U8 Reserved[3];
  U32 IocNumber;
  ZOLLIB2_ADAPTER_INFO ZolLibAdapterInfo;
  Mpi2IocFactsReply IocFacts;
  TESSMAR_PORT_FACTS_REPLY PortFacts;
  U32 NumRAIDCandidates;
  RAID_VOL_INFO RaidVolumeInfo;
  // The reads behind the flags: Pi_Support and Pi_Mixing, IRCC_DISABLED
  // (manufacturing page 10), Raid_Support (IOC page 6). A flag whose read
  // failed is FALSE and not known: only what it decides fails.
  CONTROLLER_PAGE_READ PiFlagsRead;
#if !defined(TESSMAR_GEN2)
  CONTROLLER_PAGE_READ IrccRead;
#endif
  CONTROLLER_PAGE_READ RaidSupportRead;
};
static_assert(offsetof(CONTROLLER_INFO, Pi_Support) == 4);

// TRUE when the flags of `read` are known. Otherwise FALSE; the first call
// for it in a run names the failed page read, with its status and IOC
// status, on the console.
[[nodiscard]] BOOLEAN ControllerFlagsKnown(CONTROLLER_PAGE_READ *read);

// 1 when the context was built (*PtrPtrControllerInfo then points to it;
// the caller frees it), kControllerListingFailed when the adapters could not
// be listed (said already: no index names an adapter then, not even an
// absent one), kControllerUnreadable when the index names an adapter that
// could not be read (said already: it is there, so it is not "not found"),
// 0 otherwise.
inline constexpr U32 kControllerListingFailed = 2;
inline constexpr U32 kControllerUnreadable = 3;
[[nodiscard]] U32 GetControllerInfo(U32 ControllerNumber, CONTROLLER_INFO **PtrPtrControllerInfo);

#endif

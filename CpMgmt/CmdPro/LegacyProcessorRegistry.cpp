#include "CpMgmt/CmdPro/LegacyProcessorRegistry.h"

#include "CpMgmt/CmdPro/AdAECCp.h"
#include "CpMgmt/CmdPro/AdAlInCp.h"
#include "CpMgmt/CmdPro/AdAllInfoCp.h"
#include "CpMgmt/CmdPro/AdBbuCp.h"
#include "CpMgmt/CmdPro/AdEvLgCp.h"
#include "CpMgmt/CmdPro/AdBiosCp.h"
#include "CpMgmt/CmdPro/AdBootCp.h"
#include "CpMgmt/CmdPro/AdFlshCp.h"
#include "CpMgmt/CmdPro/AdMaintCp.h"
#include "CpMgmt/CmdPro/AdPhyErrCp.h"
#include "CpMgmt/CmdPro/AdPrCp.h"
#include "CpMgmt/CmdPro/AdPropCp.h"
#include "CpMgmt/CmdPro/AdVrfyCp.h"
#include "CpMgmt/CmdPro/AppVersionCp.h"
#include "CpMgmt/CmdPro/EncInfoCp.h"
#include "CpMgmt/CmdPro/CfgDsplyCp.h"
#include "cli/framework/CpRegistration.h"
#include "CpMgmt/CmdPro/ForeignCfgCp.h"
#include "CpMgmt/CmdPro/LdAddCp.h"
#include "CpMgmt/CmdPro/LdAutoCp.h"
#include "CpMgmt/CmdPro/LdBbtECp.h"
#include "CpMgmt/CmdPro/LdDelCp.h"
#include "CpMgmt/CmdPro/LdInfoCp.h"
#include "CpMgmt/CmdPro/LdOpCp.h"
#include "CpMgmt/CmdPro/LdPropCp.h"
#include "CpMgmt/CmdPro/LdPwPolCp.h"
#include "CpMgmt/CmdPro/LdReconCp.h"
#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"
#include "CpMgmt/CmdPro/LockKeyCp.h"
#include "CpMgmt/CmdPro/PdFwDwnLdCp.h"
#include "CpMgmt/CmdPro/PdHspCp.h"
#include "CpMgmt/CmdPro/PdInfoCp.h"
#include "CpMgmt/CmdPro/PrfMonCp.h"
#include "CpMgmt/CmdPro/ShowSumCp.h"
#include "CpMgmt/CmdPro/PdRbldCp.h"
#include "CpMgmt/CmdPro/PdStateCp.h"
#include "CpMgmt/CmdPro/PresCacheCp.h"
#include "CpMgmt/CmdPro/SSCDAddCp.h"
#include "CpMgmt/CmdPro/SecureEraseCp.h"

namespace {

using Registration = void (*)();

template <class X>
void row() {
  CpRegistration<X> registration;
}

// The registration table, in its order. Each processor layer adds its row
// at its place; a command id without a row ends, once parsed, as a command
// without a processor ("Un-supported command").
//   1 AdpAllInfoCp 2; 2 LdBbtEntriesCp 124; 3 AdpFacDefSetCp 5;
//   4 AdpEventLogCp 159; 5 AdpBbuCp 61; 6 CfgDsplyCp 47, 130;
//   7 LdAddCp 45, 46; 8 LdAutoCp 78; 9 CfgEachDiskCp 44; 10 AdpCfgClrCp 51;
//   11 PdInfoCp 33; 12 PdOnLnCp 35; 13 PdOfLnCp 34; 14 PdHspCp 43;
//   15 PdListCp 32; 16 PdPrpForRmvCp 42; 17 PdClrCp 37;
//   18 LdDelCp 53, 108, 162; 19 FreeSpaceInfoCp 52; 20 LdPdInfoCp 27;
//   21 AdpPropertyCp 8, 9; 22 LdInfoCp 23; 23 LdPropertyCp 30, 29;
//   24 LdOperationCp 24, 25, 26; 25 AdpFwFlashCp 56; 26 PdRbldCp 36;
//   27 ObjNumberCp 22, 31; 28 AdpBiosCp 10; 29 AdpBootDriveCp 11;
//   30 AppVersionCp 1, 137, 158, 167; 31 LdReconstructCp 28;
//   32 AdpPhyInfoCp 58; 33 AdpSetGetTimeCp 12, 13; 34 CfgSaveRestoreCp 48, 49;
//   35 PdReplaceMissingCp 40; 36 AdpPatrolReadCp 20; 37 AdpTTYLogCp 17;
//   38 ForeignCfgCp 55; 39 AdpSetVerifyCp 62; 40 PdMakeGoodCp 63;
//   41 PdMakeSystemCp 100; 42 AdpShutDownCp 64; 43 MuxModeCp 72, 73;
//   44 AdpPhyErrorCtsCp 74; 45 PdMappingCp 111; 46 AdpCCSchedulingCp 76;
//   47 PdCopyBackCp 77; 48 AdpCacheFlushCp 6; 49 AdpAutoRbldCp 4;
//   50 EncInfoCp 60, 109; 51 DiscardPreservedCacheCp 91;
//   52 PreservedCacheListCp 90; 53 CliVersionCp 123; 54 LdMakeSecureCp 88;
//   55 DestroyLockKeyCp 83; 56 LockKeyCp 85, 84, 89;
//   57 PdReprovisionCp 106, 82; 58 AdpPdKeyIDSetGetCp 86, 87;
//   59 PdRawFwDwnLdCp 70; 60 AdpAlIInLogCp 101; 61 LdBBMClearCp 95;
//   62 LdExpansionInfoCp 102; 63 LdExpansionCp 103; 64 AdpGetPciInfoCp 117;
//   65 SSCDAddCp 107, 129; 66 ShowSummaryCp 7;
//   67 LdMirrorCp 113, 114, 115; 68 LdPowerPolicyCp 116; 69 DpmStatCp 119;
//   70 PerfMonCp 112; 71 AdAECCp 120; 72 AdpRestartCp 168;
//   73 AdpPhySetLinkSpeedCp 118; 74 SecureEraseCp 121; 75 AdpDowngradeCp 144
const Registration kTable[] = {
    &row<AdpAllInfoCp>,         // 1
    &row<LdBbtEntriesCp>,       // 2
    &row<AdpFacDefSetCp>,       // 3
    &row<AdpEventLogCp>,        // 4
    &row<AdpBbuCp>,             // 5
    &row<CfgDsplyCp>,           // 6
    &row<LdAddCp>,              // 7
    &row<LdAutoCp>,             // 8
    &row<CfgEachDiskCp>,        // 9
    &row<AdpCfgClrCp>,          // 10
    &row<PdInfoCp>,             // 11
    &row<PdOnLnCp>,             // 12
    &row<PdOfLnCp>,             // 13
    &row<PdHspCp>,              // 14
    &row<PdListCp>,             // 15
    &row<PdPrpForRmvCp>,        // 16
    &row<PdClrCp>,              // 17
    &row<LdDelCp>,              // 18
    &row<FreeSpaceInfoCp>,      // 19
    &row<LdPdInfoCp>,           // 20
    &row<AdpPropertyCp>,        // 21
    &row<LdInfoCp>,             // 22
    &row<LdPropertyCp>,         // 23
    &row<LdOperationCp>,        // 24
    &row<AdpFwFlashCp>,         // 25
    &row<PdRbldCp>,             // 26
    &row<ObjNumberCp>,          // 27
    &row<AdpBiosCp>,            // 28
    &row<AdpBootDriveCp>,       // 29
    &row<AppVersionCp>,         // 30
    &row<LdReconstructCp>,      // 31
    &row<AdpPhyInfoCp>,         // 32
    &row<AdpSetGetTimeCp>,      // 33
    &row<CfgSaveRestoreCp>,     // 34
    &row<PdReplaceMissingCp>,   // 35
    &row<AdpPatrolReadCp>,      // 36
    &row<AdpTTYLogCp>,          // 37
    &row<ForeignCfgCp>,         // 38
    &row<AdpSetVerifyCp>,       // 39
    &row<PdMakeGoodCp>,         // 40
    &row<PdMakeSystemCp>,       // 41
    &row<AdpShutDownCp>,        // 42
    &row<MuxModeCp>,            // 43
    &row<AdpPhyErrorCtsCp>,     // 44
    &row<PdMappingCp>,          // 45
    &row<AdpCCSchedulingCp>,    // 46
    &row<PdCopyBackCp>,         // 47
    &row<AdpCacheFlushCp>,      // 48
    &row<AdpAutoRbldCp>,        // 49
    &row<EncInfoCp>,            // 50
    &row<DiscardPreservedCacheCp>,// 51
    &row<PreservedCacheListCp>, // 52
    &row<CliVersionCp>,         // 53
    &row<LdMakeSecureCp>,       // 54
    &row<DestroyLockKeyCp>,     // 55
    &row<LockKeyCp>,            // 56
    &row<PdReprovisionCp>,      // 57
    &row<AdpPdKeyIDSetGetCp>,   // 58
    &row<PdRawFwDwnLdCp>,       // 59
    &row<AdpAlIInLogCp>,        // 60
    &row<LdBBMClearCp>,         // 61
    &row<LdExpansionInfoCp>,    // 62
    &row<LdExpansionCp>,        // 63
    &row<AdpGetPciInfoCp>,      // 64
    &row<SSCDAddCp>,            // 65
    &row<ShowSummaryCp>,        // 66
    &row<LdMirrorCp>,           // 67
    &row<LdPowerPolicyCp>,      // 68
    &row<DpmStatCp>,            // 69
    &row<PerfMonCp>,            // 70
    &row<AdAECCp>,              // 71
    &row<AdpRestartCp>,         // 72
    &row<AdpPhySetLinkSpeedCp>, // 73
    &row<SecureEraseCp>,        // 74
    &row<AdpDowngradeCp>,       // 75
};

}  // namespace

void registerLegacyCommandProcessors() {
  static int pending = 1;
  if (pending == 0) return;
  pending = 0;
  for (Registration registration : kTable) {
    if (registration != nullptr) registration();
  }
}

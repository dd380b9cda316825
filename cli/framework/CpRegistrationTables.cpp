#include "cli/framework/CpRegistrationTables.h"

#include "cli/framework/CpRegistration.h"
#include "cli/framework/RVCliRootCp.h"
#include "commands/cache/BbmtCp.h"
#include "commands/cache/ExpandVdCp.h"
#include "commands/cache/JaskoCStatsCp.h"
#include "commands/cache/MirrorCp.h"
#include "commands/cache/PreservedCacheCp.h"
#include "commands/cache/STDelJaskoCCp.h"
#include "commands/cache/SetDgCp.h"
#include "commands/controller/CtPhyCp.h"
#include "commands/controller/CtrlDSPrCp.h"
#include "commands/controller/PatrolReadCp.h"
#include "commands/controller/StCtPrCp.h"
#include "commands/controller/SwCtAlCp.h"
#include "commands/controller/SwCtPrCp.h"
#include "commands/controller/TrmLgCP.h"
#include "commands/drive/DriveMaintenanceCp.h"
#include "commands/drive/DriveOperationCp.h"
#include "commands/drive/DriveStateCp.h"
#include "commands/drive/DrvOrEncFWDwnldCp.h"
#include "commands/drive/HotSpareCp.h"
#include "commands/drive/ShowDriveCp.h"
#include "commands/drive/ShowDrvOpStatus.h"
#include "commands/drive/ShowEncInfoCp.h"
#include "commands/help/HelpCp.h"
#include "commands/ops/CtGGFlashCp.h"
#include "commands/ops/CtLaneCp.h"
#include "commands/ops/CtModeMuxCp.h"
#include "commands/ops/CtProfileCp.h"
#include "commands/ops/CtrlMaintenanceCp.h"
#include "commands/ops/DeqLgCp.h"
#include "commands/ops/FlushCacheCp.h"
#include "commands/ops/STpdDFFDiagCp.h"
#include "commands/ops/ScapVPDCp.h"
#include "commands/ops/SetGetConfigCp.h"
#include "commands/ops/SwAliLogCp.h"
#include "commands/system/CtFlshCp.h"
#include "commands/system/ScrtyCp.h"
#include "commands/system/ShowSystemCp.h"
#include "commands/system/StBbuCp.h"
#include "commands/system/SwBbuCp.h"
#include "commands/system/SwEvtCp.h"
#include "commands/vd/AddVDCp.h"
#include "commands/vd/CpDelVD.h"
#include "commands/vd/CpShowDgrp.h"
#include "commands/vd/CpShowFreeSpc.h"
#include "commands/vd/ForeignCp.h"
#include "commands/vd/STFSHintingCp.h"
#include "commands/adapter/ITCtPhyCp.h"
#include "commands/adapter/ITShwDrvCp.h"
#include "commands/adapter/ItImageCp.h"
#include "commands/adapter/ItVpd.h"
#include "commands/adapter/ITStCtPrCp.h"
#include "commands/adapter/ITtestCp.h"
#include "commands/adapter/ITSwCtAlCp.h"
#include "commands/adapter/ITShwEncCp.h"
#include "commands/adapter/ItLocateCp.h"
#include "commands/adapter/ITSwCtPrCp.h"
#include "commands/vd/SetVdPropCp.h"
#include "commands/vd/ShowVdInfoCp.h"
#include "commands/vd/VdOperationCp.h"
#if QOV_OLDER_BUILD
#include "quendixkl/SetPersonalityCp.h"
#include "quendixkl/ShowEpdInfoCp.h"
#include "quendixkl/SLdVFMapCp.h"
#endif

namespace {

using Registration = void (*)();

template <class X>
void root() {
  CpRegistration<X> registration;
}

template <class X>
void sub() {
  CpSubRegistration<X> registration;
}

// Table A, in its order: the order fixes the order of creators within a
// slot. Each processor layer adds its rows at their places.
//   A1 SwEvtCp, A2 CtFlshCp, A3 DrvOrEncFWDwnldCp, A4 RVCliRootCp,
//   A5 SwCtPrCp, A6 StCtPrCp, A7 ResCtrP, A8 StopCtrP, A9 StrtCtrP,
//   A10 SusCtrP, A11 ScrtyCp, A12 SwCtAlCp, A13 SwAliLogCp, A14 StBbuCp,
//   A15 SwBbuCp, A16 ShowSystemCp, A17 ShowVdInfoCp, A18 ShowDriveCp,
//   A19 AddHSPCp, A20 DeleteHSPCp, A21 StartDrvOps, A22 StopDrvOps,
//   A23 PauseDrvOps, A24 ResumeDrvOps, A25 ShowDrvOpStatus, A26 CpDelVD,
//   A27 CpShowFreeSpc, A28 CpShowDgrp, A29 AddVDCp, A30 ForeignCp,
//   A31 HelpCp, A32 SetDrvStateCp, A33 InsertDrvCp, A34 SetVdPropCp,
//   A35 StartVdOpCp, A36 StopVdOpCp, A37 SuspendVdOpCp, A38 ResumeVdOpCp,
//   A39 CtrlDSPrCp, A40 ExpandVdCp, A41 CtPhyCp, A42 CtLaneCp,
//   A43 PreservedCacheCp, A44 ShowEncInfoCp, A45 FlushCacheCp,
//   A46 FlashEraseCp, A47 DownGradeCp, A48 RestartCp, A49 SetDgCp,
//   A50 CtModeMuxCp, A51 ShutDownCp, A52 SetFacDefaultsCp, A53 BbmtCp,
//   A54 TrmLgCP, A55 MirrorCp, A56 SetGetConfigCp, A57 CtProfileCp,
//   A58 ResetDrvPhyErrorCcounters, A59 CtGGFlashCp, A60 DeqLgCp,
//   A61 STpdDFFDiagCp, A62 STFSHintingCp, A63 STDelJaskoCCp, A64 AddEVSCp,
//   A65 FrmtCtrlCp, A66 RawDataCp, A67 ScapVPDCp, A68 JaskoCStatsCp
// (all CpSubRegistration except A4, the root registry's).
constexpr Registration kRaidTable[] = {
    &sub<SwEvtCp>,            // A1
    &sub<CtFlshCp>,           // A2
    &sub<DrvOrEncFWDwnldCp>,  // A3
    &root<RVCliRootCp>,       // A4
    &sub<SwCtPrCp>,           // A5
    &sub<StCtPrCp>,           // A6
    &sub<ResCtrP>,            // A7
    &sub<StopCtrP>,           // A8
    &sub<StrtCtrP>,           // A9
    &sub<SusCtrP>,            // A10
    &sub<ScrtyCp>,            // A11
    &sub<SwCtAlCp>,           // A12
    &sub<SwAliLogCp>,         // A13
    &sub<StBbuCp>,            // A14
    &sub<SwBbuCp>,            // A15
    &sub<ShowSystemCp>,       // A16
    &sub<ShowVdInfoCp>,       // A17
    &sub<ShowDriveCp>,        // A18
    &sub<AddHSPCp>,           // A19
    &sub<DeleteHSPCp>,        // A20
    &sub<StartDrvOps>,        // A21
    &sub<StopDrvOps>,         // A22
    &sub<PauseDrvOps>,        // A23
    &sub<ResumeDrvOps>,       // A24
    &sub<ShowDrvOpStatus>,    // A25
    &sub<CpDelVD>,            // A26
    &sub<CpShowFreeSpc>,      // A27
    &sub<CpShowDgrp>,         // A28
    &sub<AddVDCp>,            // A29
    &sub<ForeignCp>,          // A30
    &sub<HelpCp>,             // A31
    &sub<SetDrvStateCp>,      // A32
    &sub<InsertDrvCp>,        // A33
    &sub<SetVdPropCp>,        // A34
    &sub<StartVdOpCp>,        // A35
    &sub<StopVdOpCp>,         // A36
    &sub<SuspendVdOpCp>,      // A37
    &sub<ResumeVdOpCp>,       // A38
    &sub<CtrlDSPrCp>,         // A39
    &sub<ExpandVdCp>,         // A40
    &sub<CtPhyCp>,            // A41
#if !QOV_OLDER_BUILD
    &sub<CtLaneCp>,           // A42 (quendixkl has no lanes)
#endif
    &sub<PreservedCacheCp>,   // A43
    &sub<ShowEncInfoCp>,      // A44
    &sub<FlushCacheCp>,       // A45
    &sub<FlashEraseCp>,       // A46
    &sub<DownGradeCp>,        // A47
    &sub<RestartCp>,          // A48
    &sub<SetDgCp>,            // A49
    &sub<CtModeMuxCp>,        // A50
    &sub<ShutDownCp>,         // A51
    &sub<SetFacDefaultsCp>,   // A52
    &sub<BbmtCp>,             // A53
    &sub<TrmLgCP>,            // A54
    &sub<MirrorCp>,           // A55
    &sub<SetGetConfigCp>,     // A56
#if !QOV_OLDER_BUILD
    &sub<CtProfileCp>,        // A57 (quendixkl has no profiles)
#endif
    &sub<ResetDrvPhyErrorCcounters>,  // A58
    &sub<CtGGFlashCp>,        // A59
    &sub<DeqLgCp>,            // A60
    &sub<STpdDFFDiagCp>,      // A61
    &sub<STFSHintingCp>,      // A62
    &sub<STDelJaskoCCp>,      // A63
    &sub<FrmtCtrlCp>,         // A65
    &sub<RawDataCp>,          // A66
    &sub<ScapVPDCp>,          // A67
    &sub<JaskoCStatsCp>,      // A68
#if QOV_OLDER_BUILD
    // quendixkl's own.
    &sub<ShowEpdInfoCp>,
    &sub<SetPersonalityCp>,
    &sub<SLdVFMapCp>,
#endif
};

// Table B, in its order:
//   B1 ShowSystemCp, B2 RVCliRootCp, B3 ITCtFlshCp, B4 ITSwCtPrCp,
//   B5 ITStCtPrCp, B6 ITRestartCp, B7 ITSwCtAlCp, B8 ITStopDrCp,
//   B9 ITStVpdCp, B10 ITtestCp, B11 ITShwEncCp, B12 ITShwDrvCp,
//   B13 ITGetImageCp, B14 ITDrlocateCp, B15 ITCtPhyCp, B16 HelpCp
// (all CpSubRegistration except B2).
constexpr Registration kItTable[] = {
    &sub<ShowSystemCp>,  // B1
    &root<RVCliRootCp>,  // B2
    &sub<ITCtFlshCp>,    // B3
    &sub<ITSwCtPrCp>,    // B4
    &sub<ITStCtPrCp>,    // B5
    &sub<ITRestartCp>,   // B6
    &sub<ITSwCtAlCp>,    // B7
    &sub<ITStopDrCp>,    // B8
    &sub<ITStVpdCp>,     // B9
    &sub<ITtestCp>,      // B10
    &sub<ITShwEncCp>,    // B11
    &sub<ITShwDrvCp>,    // B12
    &sub<ITGetImageCp>,  // B13
    &sub<ITDrlocateCp>,  // B14
    &sub<ITCtPhyCp>,     // B15
    &sub<HelpCp>,        // B16
};

template <std::size_t N>
void registerTable(const Registration (&table)[N], int& pending) {
  if (pending == 0) return;
  pending = 0;
  for (Registration registration : table) registration();
}

LegacyProcessorRegistration& installedLegacyRegistration() {
  static LegacyProcessorRegistration registration = nullptr;
  return registration;
}

}  // namespace

void registerRaidCommandProcessors() {
  static int pending = 1;
  registerTable(kRaidTable, pending);
}

void registerItCommandProcessors() {
  static int pending = 1;
  registerTable(kItTable, pending);
}

void setLegacyProcessorRegistration(LegacyProcessorRegistration registration) {
  installedLegacyRegistration() = registration;
}

void runLegacyProcessorRegistration() {
  LegacyProcessorRegistration registration = installedLegacyRegistration();
  if (registration != nullptr) registration();
}

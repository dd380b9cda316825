#include "CpRegistrationTables.h"

#include "CpRegistration.h"
#include "RVCliRootCp.h"
#include "system/CtFlshCp.h"
#include "system/ScrtyCp.h"
#include "system/ShowSystemCp.h"
#include "system/StBbuCp.h"
#include "system/SwBbuCp.h"
#include "system/SwEvtCp.h"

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
    &sub<SwEvtCp>,       // A1
    &sub<CtFlshCp>,      // A2
    &root<RVCliRootCp>,  // A4
    &sub<ScrtyCp>,       // A11
    &sub<StBbuCp>,       // A14
    &sub<SwBbuCp>,       // A15
    &sub<ShowSystemCp>,  // A16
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

// The controller questions the tool asks before it builds its objects:
// generation, compatibility level, the limits of units and drives, phy
// and connection counts, the architecture word and the host link's
// bandwidth. Public operations (Cml...) forward to the core operations
// (CmlCore...), which dispatch on the generation code.
#ifndef OMBRIX_MGMT_CORE_CML_CONTROLLER_LIMITS_H
#define OMBRIX_MGMT_CORE_CML_CONTROLLER_LIMITS_H

#include <cstdint>

#include "ombrix/mgmt/core/CmlTypes.h"

[[nodiscard]] int CmlCoreGetControllerGeneration(CmlApiContext *api, CmlAddress controller, uint32_t *code);
// 1 for generations 8 and 10, else 0; always 0.
[[nodiscard]] int CmlCoreIsGeneration8Or10(CmlApiContext *api, CmlAddress controller, uint32_t *yes);
[[nodiscard]] int CmlCoreGetCompatLevel(CmlApiContext *api, CmlAddress controller, uint32_t *level);
[[nodiscard]] int CmlCoreCompatLevelAbove35(CmlApiContext *api, CmlAddress controller, uint32_t *yes);
[[nodiscard]] int CmlCoreHasPhyTables(CmlApiContext *api, CmlAddress controller, uint32_t *yes);
[[nodiscard]] int CmlCoreGetPortCount(CmlApiContext *api, CmlAddress controller, uint32_t *out);
[[nodiscard]] int CmlCoreGetMaxCreateDriveCount(CmlApiContext *api, CmlAddress controller, uint32_t *out);
[[nodiscard]] int CmlCoreGetMaxUnitCount(CmlApiContext *api, CmlAddress controller, uint32_t *out);
[[nodiscard]] int CmlCoreGetUnitLimit(CmlApiContext *api, CmlAddress controller, uint32_t *out);
[[nodiscard]] int CmlCoreGetControllerPhyCount(CmlApiContext *api, CmlAddress controller, uint32_t *out);
[[nodiscard]] int CmlCoreGetConnectionCount(CmlApiContext *api, CmlAddress controller, uint32_t *out);
[[nodiscard]] int CmlCoreGetActiveDriveCount(CmlApiContext *api, CmlAddress controller, uint32_t *out);
[[nodiscard]] int CmlCoreGetControllerArchId(CmlApiContext *api, CmlAddress controller, uint32_t *out);
[[nodiscard]] int CmlCoreGetHostLinkBandwidth(CmlApiContext *api, CmlAddress controller, uint32_t *out);
[[nodiscard]] int CmlCoreGetCtrlParam402x21(CmlApiContext *api, CmlAddress controller, uint8_t *out8);

[[nodiscard]] int CmlGetCompatLevel(CmlAddress controller, uint32_t *level);
[[nodiscard]] int CmlCompatLevelAbove35ByGeneration(CmlAddress controller, uint32_t *yes);
[[nodiscard]] int CmlGetPortCount(CmlAddress controller, uint32_t *out);
[[nodiscard]] int CmlGetMaxCreateDriveCount(CmlAddress controller, uint32_t *out);
[[nodiscard]] int CmlGetMaxUnitCount(CmlAddress controller, uint32_t *out);
[[nodiscard]] int CmlGetUnitLimit(CmlAddress controller, uint32_t *out);
[[nodiscard]] int CmlGetUnitLimitForDisplay(CmlAddress controller, uint32_t *out);
[[nodiscard]] int CmlGetControllerPhyCount(CmlAddress controller, uint32_t *out);
[[nodiscard]] int CmlGetConnectionCount(CmlAddress controller, uint32_t *out);
[[nodiscard]] int CmlGetActiveDriveCount(CmlAddress controller, uint32_t *out);
[[nodiscard]] int CmlGetControllerArchId(CmlAddress controller, uint32_t *out);
// A controller's drive capacity: its port count, errors and all.
[[nodiscard]] int CmlGetMaxDriveCount(CmlAddress controller, uint32_t *out);
[[nodiscard]] int CmlGetHostLinkBandwidth(CmlAddress controller, uint32_t *out);
[[nodiscard]] int CmlGetCtrlParam402x21(CmlAddress controller, uint8_t *out8);

#endif

// The OS layer: the controllers behind the drivers' device nodes with
// their generation codes, the driver command channels of both families,
// the unit rescan that tells the host's SCSI layer about units, time
// conversions for schedules and events, and string trimming. Each
// operation takes the OS context first and forwards to the Linux function
// of the same role.
#ifndef OMBRIX_MGMT_OS_CML_OS_H
#define OMBRIX_MGMT_OS_CML_OS_H

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "cml/CmlDriver.h"
#include "ombrix/mgmt/core/CmlTypes.h"

struct CmlOsContext {
  uint8_t generationsValid;
  uint32_t nodeCount;          // nodes registered (a controller found twice counts twice)
  char nodes[16][32];          // device path per controller id; empty: none
  int32_t generations[16];
  // Probes the drivers' device nodes and reads the generation codes.
  CmlOsContext();
};

// The construction: clears the context, probes the drivers and loads the
// generation codes (records API error 1 when no node was found). Tests
// build a fresh context with it once their system is in place.
void CmlOsContextInit(CmlOsContext *ctx);

// ---- discovery and device nodes ----

[[nodiscard]] int32_t CmlOsGetGeneration(CmlOsContext *ctx, CmlAddress address);
[[nodiscard]] int CmlOsGetControllerList(CmlOsContext *ctx, CmlAddressList16 *out);
[[nodiscard]] int CmlOsOpenDevice(CmlOsContext *ctx, const CmlAddress *address, int *fd);
[[nodiscard]] int CmlOsCloseDevice(CmlOsContext *ctx, int fd);

// One driver of the probe table: node base name, /proc/scsi directory.
void CmlLinuxProbeDriver(CmlOsContext *ctx, const char *baseName, const char *driverName);
[[nodiscard]] int CmlLinuxLoadGenerations(CmlOsContext *ctx);
void CmlLinuxReadGeneration(CmlOsContext *ctx, CmlAddress controller, int32_t *code);

// ---- driver commands ----

// A Besk-family driver command: header, 1024-byte packet and data. 0 when
// done (the header's status may then be 0x1003 or 0x1004), -1 failed.
[[nodiscard]] int CmlOsDriverCommand(CmlOsContext *ctx, const int *fd, CmlDriverHeader *header, CmlFirmwarePacket *packet,
                       void *data, uint32_t length);
// An older-family driver command: one ioctl with the request byte.
[[nodiscard]] int CmlOsLegacyDriverCommand(CmlOsContext *ctx, const int *fd, CmlArvoPacket *packet, void *data, uint32_t length,
                             uint8_t request);
// 1 when the controller's driver was built for VMware.
[[nodiscard]] int CmlOsIsVmwareDriver(CmlOsContext *ctx, CmlAddress controller);
// The operation bytes of a unit notice.
enum : uint8_t { kCmlOsHostRemove = 0, kCmlOsHostAdd = 1 };
// Tells the host's SCSI layer that a unit was removed (0) or added (1).
[[nodiscard]] int CmlOsRescanUnit(CmlOsContext *ctx, CmlAddress controller, CmlAddress unit, uint8_t operation);
// The same, saying in *changed how many LUNs, from LUN 0 on, the host was
// told of (also when it fails part way): a LUN already in the state told
// ends the notice, so a host that lacks a unit is told nothing of it.
[[nodiscard]] int CmlOsRescanUnitCounted(CmlOsContext *ctx, CmlAddress controller, CmlAddress unit, uint8_t operation,
                                         uint8_t *changed);
// The same for a unit whose LUN count the caller has read: the host's part
// alone (no driver check, no reading of the controller).
[[nodiscard]] int CmlOsTellHostOfUnit(CmlOsContext *ctx, CmlAddress controller, CmlAddress unit, uint8_t operation,
                                      uint8_t luns, uint8_t *changed);
// A unit that stays after a removal notice took `taken` of its LUNs from
// the host: those are given back, and no other. The last error stays the
// caller's; a give-back that fails marks it kCmlErrLeftSet and is kept as
// the put-back error (CmlGetPutBackError).
void CmlOsGiveBackUnit(CmlOsContext *ctx, CmlAddress controller, CmlAddress unit, uint8_t taken);
[[nodiscard]] int CmlLinuxScsiDevicePresent(int host, int target, int lun, int *present);

// ---- time ----

uint32_t CmlOsUtcToLocalTime(CmlOsContext *ctx, uint32_t seconds);
uint32_t CmlOsLocalWeekMinutesToUtc(CmlOsContext *ctx, uint32_t minutes);
uint32_t CmlOsUtcWeekMinutesToLocal(CmlOsContext *ctx, uint32_t minutes);

[[nodiscard]] int CmlOsGetDeviceUnit(CmlOsContext *ctx, const char *device, uint32_t *controller, uint32_t *unit);
[[nodiscard]] int CmlTrimWhitespace(char *text);

#endif

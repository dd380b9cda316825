// Drives coming and going on a Besk-generation controller: a drive taken
// off its port (with the checks that keep a redundant unit alive), ports
// scanned for drives, auto-detect switched, the units drives carry
// imported, and the controller rescan that does all of it.
#ifndef OMBRIX_MGMT_BESK_CML_BESK_PORTS_H
#define OMBRIX_MGMT_BESK_CML_BESK_PORTS_H

#include <cstdint>

#include "ombrix/mgmt/besk/CmlBeskContext.h"
#include "ombrix/mgmt/core/CmlTypes.h"

// Port masks: 32 bytes, port p is bit p mod 8 of byte p / 8.
[[nodiscard]] int CmlBeskSendImportPorts(CmlBeskContext *c, CmlAddress controller, const uint8_t *mask32);
[[nodiscard]] int CmlBeskSendAutoDetectCommand(CmlBeskContext *c, CmlAddress controller, const uint8_t *mask32, uint8_t on);
[[nodiscard]] int CmlBeskSendPortScan(CmlBeskContext *c, CmlAddress controller, const uint8_t *mask32);

[[nodiscard]] int CmlBeskRemoveDrive(CmlBeskContext *c, CmlAddress drive);
[[nodiscard]] int CmlBeskAddDrive(CmlBeskContext *c, CmlAddress port, CmlAddress *drive);
[[nodiscard]] int CmlBeskSetPortAutoDetect(CmlBeskContext *c, const CmlAddressList128 *drives, uint8_t on);
[[nodiscard]] int CmlBeskScanDriveList(CmlBeskContext *c, const CmlAddressList128 *drives);
// The ports whose drive is present; -1 when the port table cannot be read.
[[nodiscard]] int CmlBeskGetDriveList(CmlBeskContext *c, CmlAddress controller, CmlAddressList128 *out);
[[nodiscard]] int CmlBeskScanPresentDrives(CmlBeskContext *c, CmlAddress controller);
// The ports below the port count; -1 when the count cannot be read.
[[nodiscard]] int CmlBeskGetPortList(CmlBeskContext *c, CmlAddress controller, CmlAddressList128 *out);
[[nodiscard]] int CmlBeskIsPortIndexValid(CmlBeskContext *c, CmlAddress controller, uint32_t port);
// `units` lists the units the import made, also when a reading of them
// failed after it (-1); `unread` (when given) those of them that could not
// be read or that the host could not be told of.
[[nodiscard]] int CmlBeskImportUnit(CmlBeskContext *c, const CmlAddressList128 *drives, int osAware,
                                    CmlAddressList128 *units, CmlAddressList128 *unread);
// `units` lists the units found, `leftOver` the new drives none of them
// holds, `dropped` the units the rescan dropped and did not take back,
// `unread` the units found that could not be read or that the host could
// not be told of. A unit or port list that cannot be read ends it before
// anything is dropped; a later failure does not stop it: it goes on taking
// back what it can, fills the four lists as far as they go and returns -1
// with the first failure; `failures` (or null) receives every failure it
// went on past.
[[nodiscard]] int CmlBeskRescanController(CmlBeskContext *c, CmlAddress controller, int osAware,
                                          CmlAddressList128 *units, CmlAddressList128 *leftOver,
                                          CmlAddressList128 *dropped, CmlAddressList128 *unread,
                                          CmlRescanFailures *failures = nullptr);

#endif

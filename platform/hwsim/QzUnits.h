// Unit commands of a Besk-family controller's firmware: 0x74 creates a
// unit from a descriptor (checked as the firmware checks it; the lowest
// free unit number is returned in the packet), 0x15 deletes one; verify,
// member replacement, rebuild, split, join and migration change them.
#ifndef HWSIM_QZ_UNITS_H
#define HWSIM_QZ_UNITS_H

#include <cstdint>
#include <string>

#include "cml/CmlDriver.h"
#include "platform/hwsim/QzModel.h"

namespace hwsim {

// 0, or the firmware error with *detail; *changed when the state changed.
[[nodiscard]] uint16_t qzCreateUnit(QzController &c, CmlFirmwarePacket *packet, const Bytes &data, std::string *detail,
                                    bool *changed);
[[nodiscard]] uint16_t qzDeleteUnit(QzController &c, CmlFirmwarePacket *packet, std::string *detail, bool *changed);
// 0x05: verify start (byte 135 = 1) or stop (0x80).
[[nodiscard]] uint16_t qzVerifyUnit(QzController &c, CmlFirmwarePacket *packet, std::string *detail, bool *changed);
// 0x09: the failed member of a degraded unit is replaced by the drive of
// the CBOD or spare unit named in byte 134, which goes.
[[nodiscard]] uint16_t qzReplaceMember(QzController &c, CmlFirmwarePacket *packet, std::string *detail, bool *changed);
// 0x17 with 0x80: the rebuild of a replaced member starts; the log has it.
[[nodiscard]] uint16_t qzRebuildUnit(SimSystemState &sys, QzController &c, CmlFirmwarePacket *packet, std::string *detail,
                                     bool *changed);
// A member record of a unit's tree: its parent record and its place there.
struct QzMemberAt {
  QzRecord *parent = nullptr;
  size_t index = 0;
};
// The unit whose tree holds the drive on the port as a member, or null.
QzUnit *qzMemberOfPort(QzController &c, uint8_t port, QzMemberAt *at);
// 0x0A with byte 134 = 0: the drive on the port in byte 135 is taken off
// its port, as the firmware has a pulled drive (qzDriveEvent): a unit it
// belongs to loses it, a hot spare may take its place, the log has it.
[[nodiscard]] uint16_t qzPortCommand(SimSystemState &sys, QzController &c, CmlFirmwarePacket *packet, std::string *detail,
                                     bool *changed);
// 0x06: the ports of the mask (bytes 136..167) are scanned and their drives
// found again (byte 134 = 0), or their auto-detect switched on (1).
[[nodiscard]] uint16_t qzPortScan(QzController &c, CmlFirmwarePacket *packet, std::string *detail, bool *changed);
// 0x07: the exported units whose drives all lie in the mask come back.
[[nodiscard]] uint16_t qzImportPorts(QzController &c, CmlFirmwarePacket *packet, std::string *detail, bool *changed);
// 0x6F: split a mirror (operation 2), join a single disk and a CBOD into a
// mirror (operation 8), or migrate to the layout of the descriptor sent.
[[nodiscard]] uint16_t qzUnitChange(QzController &c, CmlFirmwarePacket *packet, const Bytes &data, std::string *detail,
                                    bool *changed);

}  // namespace hwsim

#endif

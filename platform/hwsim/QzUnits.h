// Unit commands of a Besk-family controller's firmware: 0x74 creates a
// unit from a descriptor (checked as the firmware checks it; the lowest
// free unit number is returned in the packet), 0x15 deletes one.
#ifndef HWSIM_QZ_UNITS_H
#define HWSIM_QZ_UNITS_H

#include <cstdint>
#include <string>

#include "cml/CmlDriver.h"
#include "platform/hwsim/QzModel.h"

namespace hwsim {

// 0, or the firmware error with *detail; *changed when the state changed.
uint16_t qzCreateUnit(QzController &c, CmlFirmwarePacket *packet, const Bytes &data, std::string *detail,
                      bool *changed);
uint16_t qzDeleteUnit(QzController &c, CmlFirmwarePacket *packet, std::string *detail, bool *changed);

}  // namespace hwsim

#endif

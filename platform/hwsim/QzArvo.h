// The older family's firmware commands (request 0x1F) that change its
// units, drives and tasks: 0x54 create from a unit descriptor, 0x15 delete
// or export, 0x0A drive off its port, 0x06 port scan, 0x07 import, 0x09
// member replacement, 0x17 unit task (rebuild start, pause, resume), 0x05
// verify, 0x0E flush, 0x18 media scan and the ATA pass-through (0x11,
// 0xB1). The unit model is the one the Besk family shares.
#ifndef HWSIM_QZ_ARVO_H
#define HWSIM_QZ_ARVO_H

#include <cstdint>
#include <string>

#include "cml/CmlDriver.h"
#include "platform/hwsim/QzModel.h"

namespace hwsim {

struct SimSystemState;

// 0, or the firmware's answer (flags << 8 | status) with *detail; true in
// *handled when the opcode is one of these commands.
[[nodiscard]] uint16_t qzArvoCommand(SimSystemState &sys, QzController &c, CmlArvoPacket *p, Bytes *data, std::string *detail,
                                     bool *changed, bool *handled);

}  // namespace hwsim

#endif

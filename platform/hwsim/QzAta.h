// ATA commands a Besk-family controller passes to the SATA drive on one of
// its ports (opcode 0x11 without data, 0xB1 with data): the task-file
// registers go in at bytes 136..147 of the packet and the drive's come back
// there; IDENTIFY DEVICE and SMART are answered from the drive's state.
#ifndef HWSIM_QZ_ATA_H
#define HWSIM_QZ_ATA_H

#include <cstdint>
#include <string>

#include "cml/CmlDriver.h"
#include "platform/hwsim/QzModel.h"

namespace hwsim {

// Runs the command of the packet on the drive of its port: 0, or the
// firmware error with *detail. The registers written back are those the
// drive left, also when it aborted the command.
[[nodiscard]] uint16_t qzAtaCommand(const QzController &c, CmlFirmwarePacket *packet, Bytes *data, std::string *detail);

// The IDENTIFY DEVICE data of a drive (512 bytes).
Bytes qzAtaIdentify(const QzDrive &d);
// The SMART READ DATA page of a drive (512 bytes).
Bytes qzAtaSmartData(const QzDrive &d);

}  // namespace hwsim

#endif

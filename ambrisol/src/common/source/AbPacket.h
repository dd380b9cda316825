// The library packet QDX_IOCTL, its conversion into the 276-byte driver
// packet, the submission routine and the four frame builders (firmware
// command, SCSI, SMP and STP pass-through) with the PASSTHRU commands.
#ifndef AMBRISOL_AB_PACKET_H
#define AMBRISOL_AB_PACKET_H

#include <stddef.h>
#include <stdint.h>

#include "ambrisol/AbLibCommand.h"
#include "qdx/QdxDriverIoctl.h"

#pragma pack(push, 1)
// Library packet: allocated below 4 GiB (188 bytes plus the data) for each
// request; the frame's SGL and sense address point into it.
struct QDX_IOCTL {
  uint16_t reserved0;       // 0
  uint16_t hostNo;          // 2: stamped by SendIoctl
  char signature[8];        // 4: "QOVTERRA", no terminator
  uint32_t zero12;          // 12
  uint32_t driverValue;     // 16: AB_DCMD_INPUT_S value at 8 (firmware commands)
  uint8_t reserved20[8];    // 20
  QdxFrameArea frame;       // 28
  uint8_t sense[32];        // 156
  // data from 188
};
#pragma pack(pop)
static_assert(sizeof(QDX_IOCTL) == 188);
static_assert(offsetof(QDX_IOCTL, hostNo) == 2);
static_assert(offsetof(QDX_IOCTL, signature) == 4);
static_assert(offsetof(QDX_IOCTL, driverValue) == 16);
static_assert(offsetof(QDX_IOCTL, frame) == 28);
static_assert(offsetof(QDX_IOCTL, sense) == 156);

inline uint8_t *QdxIoctlData(QDX_IOCTL *p) { return reinterpret_cast<uint8_t *>(p) + sizeof(QDX_IOCTL); }

extern "C" {

// Copied from byte 2 of every SYSTEM/0 record.
extern uint8_t gAppsSupport240VDs;

[[nodiscard]] uint32_t SendDCMD(uint32_t ctrlId, AB_DCMD_INPUT_S *dcmd);
[[nodiscard]] uint32_t SendDCDB(uint32_t ctrlId, AB_SCSI_PASSTHRU_S *p);
[[nodiscard]] uint32_t SendSMP(uint32_t ctrlId, AB_SMP_PASSTHRU_S *p);
[[nodiscard]] uint32_t SendSTP(uint32_t ctrlId, AB_STP_PASSTHRU_S *p);
[[nodiscard]] uint32_t SendIoctl(uint32_t ctrlId, QDX_IOCTL *packet, uint32_t size);
[[nodiscard]] uint32_t mapIOPacket(QDX_IOCTL *packet, AB_IOC_PACKET *ioc);
[[nodiscard]] uint32_t mapIOPacketNative(QDX_IOCTL *packet, AB_IOC_PACKET *ioc);
void InitializeQDXIoctlHeader(QDX_IOCTL *packet, uint32_t length);
[[nodiscard]] uint32_t Fill_mbox_for_ext_support(uint32_t ctrlId, AB_DCMD_INPUT_S *dcmd);

[[nodiscard]] uint32_t SendSCSIPassthru(AB_LIB_CMD_PARAM_S *p);  // PASSTHRU/0
[[nodiscard]] uint32_t SendSMPPassthru(AB_LIB_CMD_PARAM_S *p);   // PASSTHRU/1
[[nodiscard]] uint32_t SendSTPPassthru(AB_LIB_CMD_PARAM_S *p);   // PASSTHRU/2
[[nodiscard]] uint32_t SendDirectCmd(AB_LIB_CMD_PARAM_S *p);     // PASSTHRU/3
}

// A zeroed firmware command block.
AB_DCMD_INPUT_S ABDcmd(uint32_t opcode, uint8_t direction, uint32_t length, void *data);
inline void ABDcmdMbox8(AB_DCMD_INPUT_S *d, size_t at, uint8_t v) { d->mbox[at] = v; }
void ABDcmdMbox16(AB_DCMD_INPUT_S *d, size_t at, uint16_t v);
void ABDcmdMbox32(AB_DCMD_INPUT_S *d, size_t at, uint32_t v);

#endif

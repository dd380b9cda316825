// Configuration pages the flash utility reads and writes itself, with the
// page types and actions of the configuration requests. Little-endian.
#pragma once

#include <cstddef>

#include "wendrop/util/WdTypes.h"

namespace wdimage {

#pragma pack(push, 1)

struct MPI2_CONFIG_PAGE_HEADER {
    U8 PageVersion;
    U8 PageLength;  // 32-bit words
    U8 PageNumber;
    U8 PageType;  // low four bits the type
};
static_assert(sizeof(MPI2_CONFIG_PAGE_HEADER) == 4);

struct MPI2_CONFIG_EXTENDED_PAGE_HEADER {
    U8 PageVersion;
    U8 Reserved1;
    U8 PageNumber;
    U8 PageType;  // 0x0F
    U16 ExtPageLength;  // 32-bit words
    U8 ExtPageType;
    U8 Reserved2;
};
static_assert(sizeof(MPI2_CONFIG_EXTENDED_PAGE_HEADER) == 8);
static_assert(offsetof(MPI2_CONFIG_EXTENDED_PAGE_HEADER, ExtPageLength) == 4);
static_assert(offsetof(MPI2_CONFIG_EXTENDED_PAGE_HEADER, ExtPageType) == 6);

// Manufacturing page 1: the VPD area.
struct MPI2_CONFIG_PAGE_MAN_1 {
    MPI2_CONFIG_PAGE_HEADER Header;
    U8 VPD[256];
};
static_assert(sizeof(MPI2_CONFIG_PAGE_MAN_1) == 260);
static_assert(offsetof(MPI2_CONFIG_PAGE_MAN_1, VPD) == 4);

struct MPI2_CONFIG_PAGE_BIOS_3 {
    MPI2_CONFIG_PAGE_HEADER Header;
    U32 GlobalFlags;
    U32 BiosVersion;
    U8 AdapterOrder[16];
    U32 Reserved1;
};
static_assert(sizeof(MPI2_CONFIG_PAGE_BIOS_3) == 32);
static_assert(offsetof(MPI2_CONFIG_PAGE_BIOS_3, BiosVersion) == 8);

// IPv4 in the first word (first dotted group most significant), or IPv6 in
// four words (the first two groups in word 3).
struct MPI2_ETHERNET_IP_ADDR {
    U32 Word[4];
};
static_assert(sizeof(MPI2_ETHERNET_IP_ADDR) == 16);

struct MPI2_CONFIG_PAGE_ETHERNET_0 {
    MPI2_CONFIG_EXTENDED_PAGE_HEADER Header;
    U8 NumInterfaces;
    U8 Reserved0;
    U16 Reserved1;
    U32 Status;  // bit 0 interface enabled, bit 1 IPv6 addresses
    U8 MediaState;  // bit 7 full duplex, bits 0-2 the speed
    U8 Reserved2;
    U16 Reserved3;
    U8 MacAddress[6];  // the written form reversed
    U8 Reserved4;
    U8 Reserved5;
    MPI2_ETHERNET_IP_ADDR IpAddress;
    MPI2_ETHERNET_IP_ADDR SubnetMask;
    MPI2_ETHERNET_IP_ADDR GatewayIpAddress;
    MPI2_ETHERNET_IP_ADDR DNS1IpAddress;
    MPI2_ETHERNET_IP_ADDR DNS2IpAddress;
    MPI2_ETHERNET_IP_ADDR DhcpIpAddress;
    U8 HostName[32];
};
static_assert(sizeof(MPI2_CONFIG_PAGE_ETHERNET_0) == 156);
static_assert(offsetof(MPI2_CONFIG_PAGE_ETHERNET_0, Status) == 12);
static_assert(offsetof(MPI2_CONFIG_PAGE_ETHERNET_0, MediaState) == 16);
static_assert(offsetof(MPI2_CONFIG_PAGE_ETHERNET_0, MacAddress) == 20);
static_assert(offsetof(MPI2_CONFIG_PAGE_ETHERNET_0, IpAddress) == 28);
static_assert(offsetof(MPI2_CONFIG_PAGE_ETHERNET_0, DhcpIpAddress) == 108);
static_assert(offsetof(MPI2_CONFIG_PAGE_ETHERNET_0, HostName) == 124);

struct MPI2_CONFIG_PAGE_ETHERNET_1 {
    MPI2_CONFIG_EXTENDED_PAGE_HEADER Header;
    U32 Reserved0;
    U32 Flags;
    U8 MediaState;
    U8 Reserved1;
    U16 Reserved2;
    U8 MacAddress[6];
    U8 Reserved3;
    U8 Reserved4;
    MPI2_ETHERNET_IP_ADDR StaticIpAddress;
    MPI2_ETHERNET_IP_ADDR StaticSubnetMask;
    MPI2_ETHERNET_IP_ADDR StaticGatewayIpAddress;
    MPI2_ETHERNET_IP_ADDR StaticDNS1IpAddress;
    MPI2_ETHERNET_IP_ADDR StaticDNS2IpAddress;
    U32 Reserved5;
    U32 Reserved6;
    U32 Reserved7;
    U32 Reserved8;
    U8 HostName[32];
};
static_assert(sizeof(MPI2_CONFIG_PAGE_ETHERNET_1) == 156);
static_assert(offsetof(MPI2_CONFIG_PAGE_ETHERNET_1, Flags) == 12);
static_assert(offsetof(MPI2_CONFIG_PAGE_ETHERNET_1, MediaState) == 16);
static_assert(offsetof(MPI2_CONFIG_PAGE_ETHERNET_1, MacAddress) == 20);
static_assert(offsetof(MPI2_CONFIG_PAGE_ETHERNET_1, StaticIpAddress) == 28);
static_assert(offsetof(MPI2_CONFIG_PAGE_ETHERNET_1, StaticDNS2IpAddress) == 92);
static_assert(offsetof(MPI2_CONFIG_PAGE_ETHERNET_1, HostName) == 124);

// IO unit page 0: the NVDATA versions (bytes Dev, Unit, Minor, Major).
struct MPI2_CONFIG_PAGE_IO_UNIT_0 {
    MPI2_CONFIG_PAGE_HEADER Header;
    U32 UniqueValueLow;
    U32 UniqueValueHigh;
    U32 NvdataVersionDefault;
    U32 NvdataVersionPersistent;
};
static_assert(sizeof(MPI2_CONFIG_PAGE_IO_UNIT_0) == 20);
static_assert(offsetof(MPI2_CONFIG_PAGE_IO_UNIT_0, NvdataVersionDefault) == 12);
static_assert(offsetof(MPI2_CONFIG_PAGE_IO_UNIT_0, NvdataVersionPersistent) == 16);

struct MPI2_CONFIG_PAGE_MAN_0 {
    MPI2_CONFIG_PAGE_HEADER Header;
    U8 ChipName[16];
    U8 ChipRevision[8];
    U8 BoardName[16];
    U8 BoardAssembly[16];
    U8 BoardTracerNumber[16];
};
static_assert(sizeof(MPI2_CONFIG_PAGE_MAN_0) == 76);
static_assert(offsetof(MPI2_CONFIG_PAGE_MAN_0, BoardName) == 28);
static_assert(offsetof(MPI2_CONFIG_PAGE_MAN_0, BoardAssembly) == 44);
static_assert(offsetof(MPI2_CONFIG_PAGE_MAN_0, BoardTracerNumber) == 60);

// Manufacturing page 5: one entry per PHY after the head.
struct MPI2_MANUFACTURING5_ENTRY {
    U32 WWIDLow;
    U32 WWIDHigh;
    U32 DeviceNameLow;
    U32 DeviceNameHigh;
};
static_assert(sizeof(MPI2_MANUFACTURING5_ENTRY) == 16);

struct MPI2_CONFIG_PAGE_MAN_5_HEAD {
    MPI2_CONFIG_PAGE_HEADER Header;
    U8 NumPhys;
    U8 Reserved1;
    U16 Reserved2;
    U32 Reserved3;
    U32 Reserved4;
};
static_assert(sizeof(MPI2_CONFIG_PAGE_MAN_5_HEAD) == 16);
static_assert(offsetof(MPI2_CONFIG_PAGE_MAN_5_HEAD, NumPhys) == 4);

// SAS IO unit page 0: 20-byte PHY entries after the head; the upper four
// bits of NegotiatedLinkRate are the logical rate.
struct MPI2_SAS_IO_UNIT0_PHY_DATA {
    U8 Port;
    U8 PortFlags;
    U8 PhyFlags;
    U8 NegotiatedLinkRate;
    U32 ControllerPhyDeviceInfo;
    U16 AttachedDevHandle;
    U16 ControllerDevHandle;
    U32 DiscoveryStatus;
    U32 Reserved;
};
static_assert(sizeof(MPI2_SAS_IO_UNIT0_PHY_DATA) == 20);
static_assert(offsetof(MPI2_SAS_IO_UNIT0_PHY_DATA, NegotiatedLinkRate) == 3);

struct MPI2_CONFIG_PAGE_SASIOUNIT_0_HEAD {
    MPI2_CONFIG_EXTENDED_PAGE_HEADER Header;
    U32 Reserved1;
    U8 NumPhys;
    U8 Reserved2;
    U16 Reserved3;
};
static_assert(sizeof(MPI2_CONFIG_PAGE_SASIOUNIT_0_HEAD) == 16);
static_assert(offsetof(MPI2_CONFIG_PAGE_SASIOUNIT_0_HEAD, NumPhys) == 12);

// SAS IO unit page 1: 12-byte PHY entries after the 20-byte head.
struct MPI2_SAS_IO_UNIT1_PHY_DATA {
    U8 Port;
    U8 PortFlags;
    U8 PhyFlags;
    U8 MaxMinLinkRate;
    U32 ControllerPhyDeviceInfo;
    U16 MaxTargetPortConnectTime;
    U16 Reserved1;
};
static_assert(sizeof(MPI2_SAS_IO_UNIT1_PHY_DATA) == 12);

struct MPI2_CONFIG_PAGE_SASIOUNIT_1_HEAD {
    MPI2_CONFIG_EXTENDED_PAGE_HEADER Header;
    U16 ControlFlags;
    U16 SASNarrowMaxQueueDepth;
    U16 AdditionalControlFlags;
    U16 SASWideMaxQueueDepth;
    U8 NumPhys;
    U8 SATAMaxQDepth;
    U8 ReportDeviceMissingDelay;
    U8 IODeviceMissingDelay;
};
static_assert(sizeof(MPI2_CONFIG_PAGE_SASIOUNIT_1_HEAD) == 20);
static_assert(offsetof(MPI2_CONFIG_PAGE_SASIOUNIT_1_HEAD, NumPhys) == 16);

#pragma pack(pop)

}  // namespace wdimage

inline constexpr U8 MPI2_CONFIG_PAGETYPE_IO_UNIT = 0x00;
inline constexpr U8 MPI2_CONFIG_PAGETYPE_BIOS = 0x02;
inline constexpr U8 MPI2_CONFIG_PAGETYPE_MANUFACTURING = 0x09;
inline constexpr U8 MPI2_CONFIG_PAGETYPE_EXTENDED = 0x0F;
inline constexpr U8 MPI2_CONFIG_EXTPAGETYPE_SAS_IO_UNIT = 0x10;
inline constexpr U8 MPI2_CONFIG_EXTPAGETYPE_ETHERNET = 0x19;
inline constexpr U8 MPI2_CONFIG_ACTION_PAGE_READ_CURRENT = 0x01;
inline constexpr U8 MPI2_CONFIG_ACTION_PAGE_WRITE_CURRENT = 0x02;
inline constexpr U8 MPI2_CONFIG_ACTION_PAGE_WRITE_NVRAM = 0x04;
inline constexpr U8 MPI2_CONFIG_ACTION_PAGE_READ_DEFAULT = 0x05;
inline constexpr U8 MPI2_CONFIG_ACTION_PAGE_READ_NVRAM = 0x06;

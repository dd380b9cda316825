// The driver interface and MPI2 records as bytes on the wire: request codes
// as the kernel's own ioctl macros build them, signature versions, the PCI
// location word, and records filled field by field against their bytes.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>
#include <linux/ioctl.h>

#include "mpi2/Mpi2ConfigPages.h"
#include "mpi2/Mpi2Events.h"
#include "mpi2/Mpi2FirmwareImage.h"
#include "mpi2/Mpi2Messages.h"
#include "msgzol/MsgzolIoctl.h"

namespace {

// Copies the record's object representation, so the tests see fields in host byte order; the
// expected bytes below hold on a little-endian host. T should be a plain record, since padding
// bytes would carry no defined value.
template <class T>
std::vector<uint8_t> bytesOf(const T &t) {
  const uint8_t *p = reinterpret_cast<const uint8_t *>(&t);
  return std::vector<uint8_t>(p, p + sizeof t);
}

TEST(DriverRecords, RequestCodesAreReadWriteRequestsOfTypeLWithTheRecordSize) {
  // The code also carries the record size, so ZOL2IOCINFO and ZOL2PCICONFIG can share number 17
  // and still differ, as 92 and 280 bytes. The char arrays only supply those sizes.
  struct Row {
    unsigned long code;
    unsigned long expected;
  };
  const Row rows[] = {
      {ZOL2IOCINFO, _IOWR('L', 17, char[92])},        {ZOL2PCICONFIG, _IOWR('L', 17, char[280])},
      {ZOL2COMMAND, _IOWR('L', 20, char[56])},        {ZOL2EVENTQUERY, _IOWR('L', 21, char[32])},
      {ZOL2EVENTENABLE, _IOWR('L', 22, char[28])},    {ZOL2EVENTREPORT, _IOWR('L', 23, char[212])},
      {ZOL2HARDRESET, _IOWR('L', 24, char[12])},      {ZOL2DIAGREGISTER, _IOWR('L', 26, char[120])},
      {ZOL2DIAGRELEASE, _IOWR('L', 27, char[16])},    {ZOL2DIAGUNREGISTER, _IOWR('L', 28, char[16])},
      {ZOL2DIAGQUERY, _IOWR('L', 29, char[124])},     {ZOL2DIAGREADBUFFER, _IOWR('L', 30, char[32])},
      {ZOL2BTDHMAPPING, _IOWR('L', 31, char[24])},
  };
  for (const Row &r : rows) EXPECT_EQ(r.code, r.expected) << std::hex << r.code;
  // The records behind the codes have the sizes the codes carry.
  EXPECT_EQ(_IOC_SIZE(ZOL2IOCINFO), sizeof(zol2_ioctl_iocinfo));
  EXPECT_EQ(_IOC_SIZE(ZOL2PCICONFIG), sizeof(zol2_ioctl_pciconfig));
  EXPECT_EQ(_IOC_SIZE(ZOL2COMMAND), sizeof(zol2_ioctl_command));
  EXPECT_EQ(_IOC_SIZE(ZOL2EVENTREPORT), sizeof(zol2_ioctl_eventreport));
  // The size in the code counts 12 bytes ahead of the MPI record, so the record itself must take
  // 120 - 12 = 108 bytes here and 124 - 12 = 112 in the query below.
  EXPECT_EQ(_IOC_SIZE(ZOL2DIAGREGISTER), 12 + sizeof(MPI_FW_DIAG_REGISTER));
  EXPECT_EQ(_IOC_SIZE(ZOL2DIAGQUERY), 12 + sizeof(MPI_FW_DIAG_QUERY));
  EXPECT_EQ(_IOC_SIZE(ZOL2BTDHMAPPING), sizeof(zol2_ioctl_btdh_mapping));
}

// The instance lands in bits 16 to 23 and must not spill into the version byte above: 300 mod 256
// is 44, or 0x2C, and 1022 mod 256 is 254, or 0xFE.
TEST(DriverRecords, SignatureVersionsCarryTheInstanceModulo256) {
  EXPECT_EQ(msgzolSignatureVersion(kMsgzolVersionIr, 300), 0xFA2C0000u);
  EXPECT_EQ(msgzolSignatureVersion(kMsgzolVersionIt, 5), 0xFC050000u);
  EXPECT_EQ(msgzolSignatureVersion(kMsgzolVersionGen2, 1022), 0xFBFE0000u);
}

// The low byte 0x45 splits into device 5 (bits 0 to 4) and function 2 (bits 5 to 7); the bus is
// all that lies above. Bus 0x123 needs more than eight bits, so cutting it to a byte would fail
// here.
TEST(DriverRecords, PciLocationWordHoldsDeviceFunctionAndBus) {
  EXPECT_EQ(msgzolPciBus(0x00012345), 0x123u);
  EXPECT_EQ(msgzolPciDevice(0x00012345), 5u);
  EXPECT_EQ(msgzolPciFunction(0x00012345), 2u);
  EXPECT_EQ(msgzolPciLocation(0x123, 5, 2), 0x00012345u);
}

TEST(DriverRecords, CommandRecordsOfBothPathsShareTheirHead) {
  msgzol_ioctl_command m{};
  m.hdr.ioc_number = 0x01020304;
  m.timeout = 180;
  m.reply_frame_buf_ptr = 0x11223344;
  m.data_sge_offset = 10;
  m.mf_ptr = 0xAABBCCDD;
  std::vector<uint8_t> b = bytesOf(m);
  EXPECT_EQ(b[0], 0x04);
  EXPECT_EQ(b[12], 180);
  EXPECT_EQ(b[16], 0x44);
  EXPECT_EQ(b[19], 0x11);
  EXPECT_EQ(b[48], 10);
  EXPECT_EQ(b[52], 0xDD);
  zol2_ioctl_command z{};
  // 52 bytes end just before mf_ptr, the first field that only the first record has. The copy
  // therefore covers the shared head and leaves the last 4 of the 56 bytes zero.
  std::memcpy(&z, &m, 52);
  EXPECT_EQ(z.data_sge_offset, 10u);
  EXPECT_EQ(z.reply_frame_buf_ptr, 0x11223344u);
}

TEST(DriverRecords, EventEntriesAreTwoHundredBytes) {
  // A report of 50 entries travels in 10012 bytes.
  EXPECT_EQ(sizeof(zol2_ioctl_header) + 50 * sizeof(zol2_ioctl_events), 10012u);
  // The two leading words take 8 bytes, so the data starts at 8 and fills the other 192 of the
  // 200.
  zol2_ioctl_events e{};
  e.event = kMpi2EventSasTopologyChangeList;
  e.context = 7;
  e.data[0] = 0x34;
  std::vector<uint8_t> b = bytesOf(e);
  EXPECT_EQ(b[0], 0x1C);
  EXPECT_EQ(b[4], 7);
  EXPECT_EQ(b[8], 0x34);
}

TEST(DriverRecords, ConfigRequestCarriesTheHeaderAndAddressWhereRepliesDo) {
  Mpi2ConfigRequest r{};
  r.Action = kMpi2ConfigActionPageReadNvram;
  r.Function = kMpi2FunctionConfig;
  r.ExtPageType = kMpi2ExtPageTypeSasIoUnit;
  r.Header.PageType = kMpi2PageTypeExtended;
  r.Header.PageNumber = 1;
  // The lowest and highest bytes differ, so the checks at 24 and 27 catch a wrong offset as well
  // as a wrong byte order.
  r.PageAddress = 0x20000009;
  std::vector<uint8_t> b = bytesOf(r);
  EXPECT_EQ(b[0], 6);
  EXPECT_EQ(b[3], 4);
  EXPECT_EQ(b[6], 0x10);
  EXPECT_EQ(b[22], 1);
  EXPECT_EQ(b[23], 0x0F);
  EXPECT_EQ(b[24], 9);
  EXPECT_EQ(b[27], 0x20);
  // Every reply carries its IOC status and log info at 14 and 16.
  EXPECT_EQ(offsetof(Mpi2ConfigReply, IOCStatus), kMpi2ReplyIocStatus);
  EXPECT_EQ(offsetof(Mpi2RaidActionReply, IOCStatus), kMpi2ReplyIocStatus);
  EXPECT_EQ(offsetof(Mpi2ScsiIoReply, IOCStatus), kMpi2ReplyIocStatus);
  EXPECT_EQ(offsetof(Mpi2SmpPassthroughReply, IOCLogInfo), kMpi2ReplyIocLogInfo);
  EXPECT_EQ(offsetof(Mpi2FwUploadReply, IOCLogInfo), kMpi2ReplyIocLogInfo);
}

// Subtracting one entry from the declared size gives the offset at which the list starts, provided
// nothing follows the list. A field added to a head or an entry that changes its size shows up
// here.
TEST(DriverRecords, PagesEndingInAListGrowByTheirEntry) {
  // Pages sized by their lists: the size of the one-entry declaration is
  // the head plus one entry, as the page-size table of the libraries has it.
  EXPECT_EQ(sizeof(Mpi2SasIoUnitPage0) - sizeof(Mpi2SasIoUnit0PhyData), 16u);
  EXPECT_EQ(sizeof(Mpi2SasIoUnitPage1) - sizeof(Mpi2SasIoUnit1PhyData), 20u);
  EXPECT_EQ(sizeof(Mpi2RaidVolPage0) - sizeof(Mpi2RaidVol0PhysDisk), kMpi2RaidVolPage0Head);
  EXPECT_EQ(sizeof(Mpi2LogPage0) - sizeof(Mpi2LogPage0Entry), kMpi2LogPage0Head);
  EXPECT_EQ(sizeof(Mpi2RaidConfigPage0) - sizeof(Mpi2RaidConfig0Element), 48u);
  EXPECT_EQ(sizeof(Mpi2ManufacturingPage5) - sizeof(Mpi2ManPage5Phy), 16u);
  EXPECT_EQ(sizeof(Mpi2ManufacturingPage7) - sizeof(Mpi2ManPage7ConnectorInfo), 36u);
}

}  // namespace

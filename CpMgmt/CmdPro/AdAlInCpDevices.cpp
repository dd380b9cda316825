// The diagnostic report's device and logical-drive sections.
#include <cstring>
#include <vector>

#include "CpMgmt/CmdPro/AdAlInCp.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "model/provider/AmbrisolDp.h"
#include "model/element/Array.h"
#include "model/controller/Controller.h"
#include "model/request/DcdbQdxDpParams.h"
#include "model/element/DiskGroup.h"
#include "CpMgmt/CmdPro/LegacyCpSupport.h"
#include "cli/services/MessageCatalogue.h"
#include "model/element/PhysicalDevice.h"
#include "model/element/RaidElementId.h"
#include "model/element/ReportValues.h"
#include "qdx/QdxStatus.h"
#include "model/manager/RaidManager.h"
#include "model/element/VirtualDisk.h"

using legacycp::Bytes;
using legacycp::format;
using legacycp::nl;
using legacycp::num;
using legacycp::text;

namespace {

// Both kinds of object have a list command that gives the ids and an information command that
// takes one id as its parameter, the device id for a physical device and the target id for a
// virtual drive.
constexpr std::uint32_t kOpPdList = 0x02010000;
constexpr std::uint32_t kOpPdInfo = 0x02020000;
constexpr std::uint32_t kOpVdList = 0x03010000;
constexpr std::uint32_t kOpVdInfo = 0x03020000;
// Size of one device list entry. The entries follow an 8-byte header and begin with the device id.
constexpr std::size_t kPdEntry = 24;
// Tied to the list buffer in printVirtualDrives(): 8 header bytes and 256 entries of 16 bytes make
// its 4104 bytes, so the two must change together.
constexpr std::uint32_t kMaxVds = 256;
// The span entries of the information record: eight, from byte 64 (the
// record's own layout; they end where the size field begins).
constexpr std::uint8_t kMaxSpans = 8;
constexpr std::size_t kSpans = 64;

void pad25(const std::string& piece) { printMessage(0x35, piece.c_str()); }

// Scales 0 to 65535 to a percentage, rounded down: 32768 gives 50, 65534 gives 99, and 100 appears
// for 65535 alone. The largest product, 6553500, fits in 32 bits.
int progressFigure(std::uint16_t progress) { return static_cast<int>(progress * 100u / 65535u); }

// Byte 192 is the path count that the report also prints. With none, both lines are left out; from
// one path on, both address fields are printed.
void sasAddresses(const Bytes& info) {
  if (info.u8(192) < 1) return;
  text(format("\n%s %d%s0x%-23llx", "SAS Address", 0, ":     ", static_cast<unsigned long long>(info.u64(200))));
  text(format("%s %d%s0x%llx", "SAS Address", 1, ":       ", static_cast<unsigned long long>(info.u64(208))));
}

}  // namespace

// Converts blocks to whole MB, rounding down. At 512 bytes two blocks make 1 KB, so 1953525168
// blocks give 953869. Larger blocks are counted by their size in KB: 262144 blocks of 4096 bytes
// are 1048576 KB, which is 1024 MB.
long long AdpAlIInLogCp::megabytes(std::uint64_t blocks, std::uint16_t blockSize) {
  if (blockSize == 0 || blockSize == 512) return static_cast<long long>((blocks / 2) / 1024);
  return static_cast<long long>((blocks * (blockSize / 1024u)) / 1024);
}

// Asks the disk for the lengths of its primary and grown defect lists with a SCSI pass-through
// command and prints both on one line. If the first request fails the second is not sent, and both
// columns carry the same mark.
int AdpAlIInLogCp::printDefectCounts(CpController* controller, std::uint16_t deviceId) {
  Controller* c = legacycp::controllerOf(controller);
  if (c == nullptr || AmbrisolQdxDp::getInstanceForIdType(0xFF) == nullptr) {
    printMessage(0x36016, index_);
    return -1;
  }
  // Sends READ DEFECT DATA and works out the count from the reply's header. The allocation length
  // of 4 asks for that header alone, not the list itself. On a failure the count is left untouched
  // and the status returned.
  auto request = [&](std::uint8_t listKind, std::uint32_t* count) {
    const std::uint8_t cdb[10] = {0x37, 0, listKind, 0, 0, 0, 0, 0, 4, 0};
    std::uint8_t data[512] = {};
    DcdbQdxDpParams readDefects(4, deviceId, 0, sizeof cdb, cdb, sizeof data, data, 2, 0, nullptr, 32, 0);
    const int status = c->execute(&readDefects);
    // Bytes 2 and 3 hold the list length, high byte first, and a defect descriptor takes 8 bytes:
    // 01 20 is 288 bytes, so 36 defects.
    if (status == 0) *count = static_cast<std::uint32_t>((data[2] * 256u + data[3]) / 8u);
    return status;
  };
  std::uint32_t primary = 0, grown = 0;
  // A disk that rejects the request (its SCSI error came back) has no
  // counts to give: "---". Any other failure left counts no one read.
  const auto missing = [this](int status) {
    if (status == kQdxStatScsiDoneWithError) return "---";
    // printDevices() drops this method's return value, so this field is what carries an unread
    // count into the report's result. The first failure is kept.
    if (defectRead_ == 0) defectRead_ = status;
    return report::kUnread;
  };
  // 0x15 selects the primary list and 0x0D, further down, the grown one; both ask for the same
  // descriptor format in their low three bits, which is why one divisor serves the two.
  int status = request(0x15, &primary);
  if (status != 0) {
    const char* mark = missing(status);
    text(format("\n%-19s%-25s%-21s%s", "Primary Defect:", mark, "Grown Defect:", mark));
    return status;
  }
  text(format("\n%-19s%-25d", "Primary Defect:", static_cast<int>(primary)));
  status = request(0x0D, &grown);
  if (status == 0) text(format("%-21s%-25d", "Grown Defect:", static_cast<int>(grown)));
  else text(format("%-21s%s", "Grown Defect:", missing(status)));
  return status;
}

// Reads the device list twice, first its header for the count and then the whole list into a
// buffer of the right size, and prints one block per device. A failure of the list ends the
// section, while a failure of one device does not.
int AdpAlIInLogCp::printDevices(CpController* controller) {
  std::uint8_t head[32] = {};
  // A read that ends the report is named where its section would be.
  if (int status = legacycp::sendDcmd(controller, kOpPdList, 0, head, sizeof head)) {
    legacy::printMessageWithStatus(status, 0x35017, "PD List");
    return status;
  }
  const std::uint32_t count = Bytes(head, sizeof head).u32(4);
  // Bounds the allocation below: the largest accepted count, 65535, needs 1572848 bytes.
  if (count > 0xFFFF) return -1;
  // The extra 8 bytes are the header. With a count of 0 the buffer holds just that and no device
  // is printed.
  std::vector<std::uint8_t> list(count * kPdEntry + 8, 0);
  if (int status = legacycp::sendDcmd(controller, kOpPdList, 0, list.data(), static_cast<std::uint32_t>(list.size()))) {
    legacy::printMessageWithStatus(status, 0x35017, "PD List");
    return status;
  }
  const Bytes l(list.data(), list.size());
  // The list can change between the two reads, so the smaller count is used. A larger second count
  // would lead past the buffer, and a smaller one leaves entries that were not filled.
  const std::uint32_t entries = l.u32(4) < count ? l.u32(4) : count;
  text("\n" + std::string(30, ' ') + "Device Information");
  text("\n" + std::string(30, ' ') + std::string(18, '='));
  nl();
  std::uint8_t buffer[512];
  // A device that cannot be read is named in its place; the others are shown.
  int unread = 0;
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::uint16_t id = l.u16(8 + kPdEntry * i);
    // The buffer serves all devices in turn, so the previous device's bytes are cleared before the
    // read.
    std::memset(buffer, 0, sizeof buffer);
    if (int status = legacycp::sendDcmd(controller, kOpPdInfo, id, buffer, 0)) {
      nl();
      legacy::printMessageWithStatus(status, 0x35017, ("the information of Device Id " + std::to_string(id)).c_str());
      // Keeps the first failure as the section's result while the loop goes on.
      if (unread == 0) unread = status;
      continue;
    }
    const Bytes info(buffer, sizeof buffer);
    // The drive's standard inquiry data is embedded in the record from byte 4. The offsets used on
    // it are those of the SCSI inquiry layout: vendor at 8, product at 16, revision at 32.
    const Bytes inquiry(buffer + 4, 96);
    text("\nDevice Name:       ");
    pad25(inquiry.printable(8, 8));
    text("Product Id:          " + inquiry.printable(16, 16));
    text("\nRev:               ");
    pad25(inquiry.printable(32, 4));
    text("Vendor Specific:     " + inquiry.printable(36, 20));
    const std::uint16_t blockSize = info.u16(404);
    const std::uint8_t type = info.u8(165);
    // Type 0 is a disk. Other devices get the short form with enclosure and path lines, since the
    // error counters, state, speed, defects and sizes are printed for disks.
    if (type != 0) {
      text(format("%-s%-25d", "\nDevice ID:         ", info.u16(0)));
      text(format("%s%d\n", "Sequence Number:     ", info.u16(2)));
      text(format("%s%-25d", "Enclosure's ID:    ", info.u16(256)));
      text(format("%s%d", "Enclosure index:     ", info.u8(258)));
      text("\nDevice Type:       ");
      pad25(type == 1 ? "TAPE" : type == 3 ? "PROCESSOR" : type == 5 ? "CDROM" : type == 13 ? "SES ENCLOSURE" : "UNKNOWN");
      text(format("%s%d\n", "Path Count:          ", info.u8(192)));
      sasAddresses(info);
    } else {
      text("\nDevice Type:       ");
      pad25("DISK");
      text("Device ID:           ");
      num(info.u16(0));
      sasAddresses(info);
      // The counters are unsigned 32-bit values cast to int to match %d in the format.
      text(format("%-s%-25d", "\nMedia Error:       ", static_cast<int>(info.u32(168))));
      text(format("%-s%d", "Other Error:         ", static_cast<int>(info.u32(172))));
      text(format("%-s%-25d", "\nPredictiveFail:    ", static_cast<int>(info.u32(176))));
      text("Firmware State:      ");
      const std::uint16_t state = info.u16(184);
      switch (state) {
        // Byte 358 is consulted for this state alone, to tell a spun down drive from a running
        // one.
        case 0: text(info.u8(358) != 0 ? "Unconfigured(good), Spun down" : "Unconfigured(good), Spun Up"); break;
        case 1: text("Unconfigured(bad)"); break;
        case 2: text("Hotspare"); break;
        case 16: text("Offline"); break;
        case 17: text("Failed"); break;
        case 20: text("Rebuild"); break;
        case 24: text("Online"); break;
        case 32: text("Copyback"); break;
        default: text("Unknown"); break;
      }
      static const char* const kSpeeds[] = {"Unknown", "1.5Gb/s", "3.0Gb/s", "6.0Gb/s", "12.0Gb/s"};
      static const char* const kInterfaces[] = {"Unknown", "Parallel SCSI", "SAS", "SATA", "FC"};
      text("\nSpeed:             ");
      // The speed code is checked before it is used as an index; the table has entries for 0 to 4.
      pad25(info.u8(167) <= 4 ? kSpeeds[info.u8(167)] : "Unknown");
      // The interface type is the upper half of byte 189: 0x20 gives 2, which is SAS.
      const unsigned interfaceType = info.u8(189) >> 4;
      text(std::string("DDF State:           ") + (interfaceType <= 4 ? kInterfaces[interfaceType] : "Unknown"));
      // Counts a disk rejects show "---"; counts that could not be read are
      // marked unread, and the report goes on and fails at its end.
      (void)printDefectCounts(controller, id);
      text("\nRaw size:          ");
      // The three sizes are 64-bit block counts at bytes 232, 240 and 248, converted with the
      // drive's own block size from byte 404.
      pad25(format("%lld MB", megabytes(info.u64(232), blockSize)));
      text("Non-coerced size:    " + format("%lld MB", megabytes(info.u64(240), blockSize)));
      text("\nCoerced size:      ");
      pad25(format("%lld MB", megabytes(info.u64(248), blockSize)));
      text("Enclosure index:     ");
      num(info.u8(258));
      text(format("\n%s%-25d", "Path Count:        ", info.u8(192)));
      text("Slot Number          ");
      num(info.u8(259));
      const std::uint8_t progress = info.u8(260);
      // The low three bits flag running operations, and the heading is printed if at least one is
      // set.
      if (progress & 0x07) {
        text(format("\n%-35s :", "Drive Progress Information"));
        const struct {
          std::uint8_t bit;
          const char* name;
          std::size_t offset;
        } operations[] = {{0x01, "Rebuild in progress", 264}, {0x02, "Patrol Read in progress", 268}, {0x04, "Clear in progress", 272}};
        // Each operation has two 16-bit values, its progress and then its elapsed seconds. A flag
        // byte of 0x05 prints the rebuild from 264 and 266 and the clear from 272 and 274.
        for (const auto& op : operations) {
          if ((progress & op.bit) == 0) continue;
          text(format("%-35s : Progress = %d; Elapsed Seconds = %d\n", op.name, progressFigure(info.u16(op.offset)),
                      info.u16(op.offset + 2)));
        }
      }
    }
    nl();
    nl();
  }
  return unread;
}

// Works out the space used for redundancy in blocks from the RAID level, the drives per span and
// the span count, then prints it in MB. The pointer must lead to at least 384 bytes. Levels
// without a case of their own print 0.
int AdpAlIInLogCp::printRedundantSpace(const std::uint8_t* vdInfo, std::uint16_t blockSize) {
  const Bytes v(vdInfo, 384);
  const std::uint64_t size = v.u64(256);
  const std::uint64_t perSpan = v.u8(36), spans = v.u8(37);
  std::uint64_t redundant = 0;
  switch (v.u8(32)) {
    case 1: case 17: redundant = size * spans; break;
    // The test for 0 keeps an empty record from causing a division by zero.
    case 5: redundant = perSpan == 0 ? 0 : (size / perSpan) * spans; break;
    // With 2 drives the divisor would be 0, and with fewer the unsigned subtraction would wrap to
    // a huge number, so both give 0. For one span of 6 drives and 8000 blocks the result is 8000 /
    // 4 * 2 = 4000.
    case 6: redundant = perSpan <= 2 ? 0 : (size / (perSpan - 2)) * spans * 2; break;
    default: redundant = 0; break;
  }
  text(format("\n%s %u\n", "Total Redundant space(MB)       :", static_cast<unsigned>(megabytes(redundant, blockSize))));
  return 0;
}

// Walks disk groups, their arrays and the virtual disks on them, and prints the member drives of
// an array when one of its virtual disks has the wanted target id. No match prints nothing and
// returns 0, whereas a failing list read ends the walk with its status.
int AdpAlIInLogCp::printArrayDrives(std::uint8_t targetId) {
  // The disk group walk needs the snapshot kind of manager; a null manager or one of another type
  // gives -1.
  auto* manager = dynamic_cast<SnapShotRaidManager*>(raidManager);
  if (manager == nullptr) return -1;
  // One snapshot serves every virtual drive of the report.
  if (!refreshed_) {
    if (manager->refresh() != 0) return -1;
    // Set after a successful refresh, so a refresh that failed is tried again for the next virtual
    // drive.
    refreshed_ = true;
  }
  ArrayList<DiskGroup*>* groups = nullptr;
  if (int status = manager->getDiskGroups(&groups)) {
    legacy::printMessageWithStatus(status, 0x30024);
    return status;
  }
  int result = 0;
  for (std::uint32_t g = 0; groups != nullptr && g < groups->getCount(); ++g) {
    ArrayList<Array*>* arrays = nullptr;
    if (int status = groups->get(static_cast<std::uint16_t>(g))->getArrays(&arrays)) {
      legacy::printMessageWithStatus(status, 0x35017, "Array List");
      return status;
    }
    for (std::uint32_t a = 0; arrays != nullptr && a < arrays->getCount(); ++a) {
      Array* array = arrays->get(static_cast<std::uint16_t>(a));
      if (array == nullptr) {
        printMessage(0x35017, "Array");
        return -1;
      }
      ArrayList<VirtualDisk*>* vds = nullptr;
      if (int status = array->getVirtualDisks(&vds)) {
        legacy::printMessageWithStatus(status, 0x35017, "VD");
        return status;
      }
      for (std::uint32_t v = 0; vds != nullptr && v < vds->getCount(); ++v) {
        VirtualDisk* vd = vds->get(static_cast<std::uint16_t>(v));
        auto* id = vd != nullptr ? dynamic_cast<VdId*>(vd->getId()) : nullptr;
        // A null disk or an id of another type is passed over like a number that does not match.
        if (id == nullptr || id->getNumber() != targetId) continue;
        ArrayList<PhysicalDevice*>* drives = nullptr;
        if (int status = array->getPhysicalDevices(&drives)) {
          legacy::printMessageWithStatus(status, 0x35017, "PD");
          return status;
        }
        const std::uint32_t count = drives != nullptr ? drives->getCount() : 0;
        text("Number of Physical Devices  : ");
        num(static_cast<long>(count));
        nl();
        for (std::uint32_t d = 0; d < count; ++d) {
          std::uint16_t deviceId = 0;
          if (int status = drives->get(static_cast<std::uint16_t>(d))->getDeviceId(&deviceId)) {
            legacy::printMessageWithStatus(status, 0x35017, "PD");
            return status;
          }
          if (d % 16 != 0) text("\n");
          text("Device IDs:     ");
          num(deviceId);
        }
        // Leaves the loop over this array's virtual disks, but the walk goes on to the next array,
        // so a virtual drive lying on several arrays gets a device list for each.
        break;
      }
    }
  }
  return result;
}

// Prints one block per virtual drive: the list entry, the detailed record with its spans and
// progress, then the drives behind it. A failure in one drive is remembered and does not stop the
// next.
int AdpAlIInLogCp::printVirtualDrives(CpController* controller) {
  // Room for the 8-byte header and 256 entries of 16 bytes.
  std::vector<std::uint8_t> list(4104, 0);
  if (int status = legacycp::sendDcmd(controller, kOpVdList, 0, list.data(), 0)) {
    legacy::printMessageWithStatus(status, 0x35017, "VD List");
    return status;
  }
  const Bytes l(list.data(), list.size());
  // The count is taken from the low 16 bits and printed as it is; the loop below stops at 256
  // entries even if it is larger.
  const std::uint32_t count = l.u32(0) & 0xFFFF;
  text("\n\n# of Logical Drives :");
  num(static_cast<long>(count));
  nl();
  std::uint8_t buffer[384];
  // A drive that cannot be read is named in its place; the others are shown.
  int unread = 0;
  for (std::uint32_t i = 0; i < count && i < kMaxVds; ++i) {
    // Within an entry the target id is byte 0, the sequence number is at byte 2 and the size in
    // blocks at byte 8. The third entry, for example, starts at 40.
    const std::size_t entry = 8 + 16 * static_cast<std::size_t>(i);
    const std::uint8_t target = l.u8(entry);
    // Sizes in the records are block counts, so the sector size is needed to turn them into MB. It
    // is taken from the virtual drive's first physical device; if that lookup fails or answers 0,
    // 512 stays and no failure is recorded.
    std::uint16_t blockSize = 512;
    ArrayList<PhysicalDevice*> drives(32);
    if (raidManager != nullptr && raidManager->getPdsOfVd(&drives, target) == 0 && drives.getCount() > 0) {
      std::uint16_t sector = 0;
      if (drives.get(0)->getLogicalSectorSize(&sector) == 0 && sector != 0) blockSize = sector;
    }
    text("\nLogical Drive# ");
    // This number is the position in the list, which can differ from the target id printed below
    // it.
    num(static_cast<long>(i));
    text("\n================");
    text("\n        Target ID            : ");
    num(target);
    text("\n        Sequence Number      : ");
    num(l.u16(entry + 2));
    text(format("\n        Size                 : %lld MB", megabytes(l.u64(entry + 8), blockSize)));
    // Cleared for each drive so that no bytes of the one before can show up in this record.
    std::memset(buffer, 0, sizeof buffer);
    if (int status = legacycp::sendDcmd(controller, kOpVdInfo, target, buffer, 0)) {
      // Named in its place with the read's status; the next drive is shown.
      nl();
      legacy::printMessageWithStatus(status, 0x35017, ("the information of Virtual Drive " + std::to_string(target)).c_str());
      if (unread == 0) unread = status;
      nl();
      // Skips the drive's details and its array walk as well, so this one failure stands for the
      // whole drive.
      continue;
    }
    const Bytes v(buffer, sizeof buffer);
    text("\n\nDetail Logical Drive Information");
    text("\n--------------------------------");
    nl();
    text("\nTarget ID                      : ");
    num(v.u8(0));
    text("\nSequence Number                : ");
    num(v.u16(2));
    text("\nLogical Drive name             : " + v.text(4, 16));
    printRedundantSpace(buffer, blockSize);
    // Adaptive needs both bits of 0x0C and must be tested first, since 0x04 alone means plain read
    // ahead. 0x08 alone counts as no read ahead.
    auto readPolicy = [](std::uint8_t p, bool current) {
      if ((p & 0x0C) == 0x0C) return "Adaptive Read Ahead";
      if (p & 0x04) return "Read Ahead";
      return current ? "No Read Ahead " : "No Read Ahead";
    };
    // Cached IO needs both bits; 0x20 or 0x40 alone still shows Direct IO.
    auto cachePolicy = [](std::uint8_t p) { return (p & 0x60) == 0x60 ? "Cached IO" : "Direct IO"; };
    // Default and current policy use the same bit layout. A value of 0x0D reads as adaptive read
    // ahead, write back and direct IO.
    const std::uint8_t defaults = v.u8(20), current = v.u8(23);
    // Bit 0x10 has an effect only together with 0x01, so 0x10 alone is shown as write through.
    const char* defaultWrite = (defaults & 0x11) == 0x11 ? "Write caching ok if bad BBU"
                               : (defaults & 0x01)       ? "WriteBack "
                                                         : "Write through";
    const char* currentWrite = (current & 0x11) == 0x11 ? "Write caching ok if bad BBU\n"
                               : (current & 0x01)       ? "Write Back"
                                                        : "Write through";
    // Codes without a name of their own fall to the last choice: a disk cache value of 2 or more
    // shows DISABLED, an access value of 0 or 1 shows Read/Write.
    const std::uint8_t disk = v.u8(22), access = v.u8(21);
    text(format("\nDefault Read Policy            : %s", readPolicy(defaults, false)) +
         format("\nDefault Write Policy           : %s", defaultWrite) +
         format("\nDefault Cache Policy           : %s", cachePolicy(defaults)) +
         format("\nCurrent Read Policy            : %s", readPolicy(current, true)) +
         format("\nCurrent Write Policy           : %s", currentWrite) +
         format("\nCurrent Cache Policy           : %s", cachePolicy(current)) +
         format("\nPD Cache Policy                : %s", disk == 0 ? "UNCHANGED" : disk == 1 ? "ENABLED" : "DISABLED") +
         format("\nAccess Policy                  : %s", access == 3 ? "Blocked" : access == 2 ? "Read Only" : "Read/Write"));
    const std::uint8_t init = v.u8(39), state = v.u8(38), consistent = v.u8(40);
    static const char* const kInit[] = {"No init in progress", "Quick init in progress", "Full init in progress"};
    static const char* const kStates[] = {"OFFLINE", "PARTIALLY DEGRADED", "DEGRADED", "OPTIMAL"};
    // The strip size byte is a power of two counted in 512-byte units: 7 gives 128 / 2 and is
    // shown as 7 (64K). From 31 on, the shift would not fit in an int, so 0 is shown instead.
    std::string lines = format("\nBackground Initialization      : %s", v.u8(24) != 0 ? "Disabled" : "Enabled") +
                        format("\nPrimary RAID Level             : %d", v.u8(32)) +
                        format("\nRAID Level Qualifier           : %d", v.u8(33)) +
                        format("\nSecondary RAID Level           : %d", v.u8(34)) +
                        format("\nStrip Size per DDF            : %d (%dK)", v.u8(35),
                               v.u8(35) < 31 ? (1 << v.u8(35)) / 2 : 0) +
                        format("\n# of drivers per span          : %d", v.u8(36)) +
                        format("\n# of spans                     : %d", v.u8(37));
    if (v.u8(43) != 0) lines += "\nPreserved Cache Data\t\t   : Yes";
    // Values beyond the name table are printed as numbers. The c_str() of the temporary is valid
    // here because the temporary lives until the whole statement ends.
    lines += format("\nInit Progress State            : %s",
                    init < 3 ? kInit[init] : format("Unknown Init State : %d", init).c_str());
    lines += format("\nState                          : %s",
                    state < 4 ? kStates[state] : format("Undefined; val = 0x%X\n", state).c_str());
    lines += format("\nConsistentcy                   : %s",
                    consistent == 0   ? "Not Consistent or Not Applicable"
                    : consistent == 1 ? "Consistent"
                                      : format("Unknown State : %d", consistent).c_str());
    text(lines);
    // Stops at the record's own span count or at the eight entries it has room for, whichever
    // comes first. The eighth entry starts at 232 and ends at 256, so a larger count would read
    // the size field as a span.
    for (std::uint8_t s = 0; s < v.u8(37) && s < kMaxSpans; ++s) {
      const std::size_t span = kSpans + 24 * static_cast<std::size_t>(s);
      text(format("\nSpan# %d                        :", s) +
           format("\n Start Block     : %lldMB", megabytes(v.u64(span), blockSize)) +
           format("\n # blocks        : %lldMB", megabytes(v.u64(span + 8), blockSize)) +
           format("\n Array Index     : %d", v.u16(span + 16)));
    }
    text(format("\n\nTotal size of the logical drive: %lldMB", megabytes(v.u64(256), blockSize)));
    const std::uint8_t progress = v.u8(264);
    // The low four bits flag running operations, and the progress and seconds pairs lie 4 bytes
    // apart from byte 268 on.
    if (progress & 0x0F) {
      text("Progress Information\n");
      const struct {
        std::uint8_t bit;
        const char* format;
        std::size_t offset;
      } operations[] = {
          {0x01, "\tCheck Consistency in progress : Progress = %d; Elapsed Secs = %d\n", 268},
          {0x02, "\tBackground Initialization in progress : Progress = %d; Elapsed Secs = %d\n", 272},
          {0x04, "\tForeground Initialization in progress : Progress = %d; Elapsed Secs = %d\n", 276},
          {0x08, "\tReconstruction in progress : Progress = %d; Elapsed Secs = %d\n", 280},
      };
      for (const auto& op : operations) {
        // The table's text is used as the format string itself, so a new row must contain exactly
        // two %d in the order progress, seconds.
        if (progress & op.bit) text(format(op.format, progressFigure(v.u16(op.offset)), v.u16(op.offset + 2)));
      }
    }
    text(format("\n%-30s: %d\n", "Logical Drive owner's Device ID", v.u16(300)));
    // Its failure counts toward the section's result only if nothing failed earlier, and the next
    // virtual drive is printed either way.
    if (const int status = printArrayDrives(target); status != 0 && unread == 0) unread = status;
    nl();
    nl();
  }
  return unread;
}

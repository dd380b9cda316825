// The device section of the all-in-one log: every device the controller
// reports, disks with their counters, state, sizes and defect lists.
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "model/provider/AmbrisolDp.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "cli/framework/CpController.h"
#include "model/request/DcdbQdxDpParams.h"
#include "cli/services/MessageCatalogue.h"
#include "commands/controller/CtrlCommand.h"
#include "commands/ops/OpsSupport.h"
#include "commands/ops/SwAliLogCp.h"
#include "model/element/ReportValues.h"
#include "qdx/QdxStatus.h"

namespace {

constexpr std::uint32_t kPdList = 0x02010000;
constexpr std::uint32_t kPdInfo = 0x02020000;
// The highest offset read below is the two-byte block size at 404, so this size must not drop
// under 406.
constexpr std::size_t kPdInfoSize = 512;
// The stride between entries; the device identifier is the first two bytes of each.
constexpr std::size_t kPdEntrySize = 24;
// The drive list of a controller holds at most this many entries.
constexpr std::uint32_t kMaxDevices = 1024;

void emit(const std::string& text) { printMessage(1, text.c_str()); }
void newline() { printMessage(2); }
void pad25(const std::string& text) { printMessage(0x35, text.c_str()); }
void number(long value) { printMessage(3, static_cast<int>(value)); }

std::uint16_t u16At(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t u32At(const std::uint8_t* p) {
  std::uint32_t v = 0;
  std::memcpy(&v, p, 4);
  return v;
}
// Copied because the address and size fields need not lie on an 8-byte boundary in the caller's
// buffer; the value takes the host's byte order.
std::uint64_t u64At(const std::uint8_t* p) {
  std::uint64_t v = 0;
  std::memcpy(&v, p, 8);
  return v;
}

// Each byte yields one character, so the columns keep their width. Turning zero bytes into spaces
// also matters because emit passes a C string, which would end at the first zero.
std::string printable(const std::uint8_t* p, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(p[i] >= 0x20 && p[i] < 0x7F ? static_cast<char>(p[i]) : ' ');
  return s;
}

// The power byte counts for state 0 alone, where any value but 0 reads as spun down. A hotspare or
// online disk is shown without its spin state.
const char* firmwareStateText(std::uint16_t state, std::uint8_t power) {
  switch (state) {
    case 0x00: return power == 0 ? "Unconfigured(good), Spun Up" : "Unconfigured(good), Spun down";
    case 0x01: return "Unconfigured(bad)";
    case 0x02: return "Hotspare";
    case 0x10: return "Offline";
    case 0x11: return "Failed";
    case 0x14: return "Rebuild";
    case 0x18: return "Online";
    case 0x20: return "Copyback";
    case 0x80: return "UGShld";
    case 0x82: return "HSPShld";
    case 0x90: return "CFShld";
    default: return "Unknown";
  }
}

const char* linkSpeedText(std::uint8_t code) {
  switch (code) {
    case 1: return "1.5Gb/s";
    case 2: return "3.0Gb/s";
    case 3: return "6.0Gb/s";
    case 4: return "12.0Gb/s";
    case 0x80: return "2.5GT/s";
    case 0x81: return "5.0GT/s";
    case 0x82: return "8.0GT/s";
    case 0x83: return "16.0GT/s";
    default: return "Unknown";
  }
}

const char* interfaceText(std::uint8_t type) {
  switch (type) {
    case 1: return "Parallel SCSI";
    case 2: return "SAS";
    case 3: return "SATA";
    case 4: return "FC";
    default: return "Unknown";
  }
}

// Type 0 has no case because the caller treats it as a disk and does not ask for it here.
const char* deviceTypeText(std::uint8_t type) {
  switch (type) {
    case 1: return "TAPE";
    case 3: return "PROCESSOR";
    case 5: return "CDROM";
    case 13: return "SES ENCLOSURE";
    default: return "UNKNOWN";
  }
}

// The record holds the addresses of two paths; larger path counts show
// those two.
void printSasAddresses(const std::uint8_t* info, std::uint8_t paths, std::uint8_t step) {
  // The body prints addresses i and i + 1, so the callers' steps of 2 and 3 both end the loop
  // after one pass, reading bytes 200 to 215. A path count of 1 still prints both addresses and 0
  // prints neither. The step must not be 0, or the loop would not advance.
  for (unsigned i = 0; i < paths && i < 2; i += step) {
    emit(ctrlcmd::format("\n%s %d%s0x%-23llx", "SAS Address", i, ":     ",
                         static_cast<unsigned long long>(u64At(info + 200 + 8 * i))));
    emit(ctrlcmd::format("%s %d%s0x%llx", "SAS Address", i + 1, ":       ",
                         static_cast<unsigned long long>(u64At(info + 200 + 8 * (i + 1)))));
  }
}

}  // namespace

// Asks the disk twice, for the primary and then the grown defect list, and prints both counts on
// one line. The result is 0 when both requests succeed, -1 without a provider, and otherwise the
// status of the request that failed. The failure is also recorded through noteFailure, except when
// the disk itself rejected the request.
int SwAliLogCp::printDefectCounts(Controller* controller, std::uint16_t deviceId) {
  if (AmbrisolQdxDp::getInstanceForIdType(0xFF) == nullptr) {
    const int index = controller != nullptr && controller->getControllerId() != nullptr
                          ? controller->getControllerId()->getIndex()
                          : 0;
    printMessage(0x36016, index);
    return -1;
  }
  // This is SCSI READ DEFECT DATA(10). Byte 2 asks for the primary list (0x10) in physical sector
  // format (0x05). The allocation length in bytes 7 and 8 is 4, so just the list header comes
  // back, which is enough for the count.
  std::uint8_t cdb[10] = {0x37, 0x00, 0x15, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00};
  std::uint8_t data[512] = {};
  // The lambda works on cdb and data by reference, so the same call sends the changed request
  // after byte 2 is rewritten.
  auto read = [&]() {
    if (controller == nullptr) return -1;
    DcdbQdxDpParams request(4, deviceId, 0, sizeof cdb, cdb, sizeof data, data, 2, 0,
                            nullptr, 32, 0);
    return controller->execute(&request);
  };
  // A disk that rejects the request (its SCSI error came back) has no
  // counts to give: "---". Any other failure left counts no one read: they
  // are marked so, and the report names the first such disk.
  const auto missing = [&](int status) {
    if (status == kQdxStatScsiDoneWithError) return "---";
    noteFailure(status, ctrlcmd::format("Failed to get defect data of device %d.", deviceId));
    return report::kUnread;
  };
  int status = read();
  // When the primary request fails the grown one is not sent, and both columns get the same mark.
  if (status != 0) {
    const char* mark = missing(status);
    emit(ctrlcmd::format("\n%-19s%-25s%-21s%s", "Primary Defect:", mark, "Grown Defect:", mark));
    return status;
  }
  // Header bytes 2 and 3 give the list length in bytes, high byte first, and a physical sector
  // descriptor takes 8 bytes. 01 20 is 288 bytes, hence 36 defects.
  emit(ctrlcmd::format("\n%-19s%-25d", "Primary Defect:", (data[2] * 256 + data[3]) / 8));
  // 0x08 selects the grown list and the format stays 0x05.
  cdb[2] = 0x0D;
  // Clears the primary header, so a reply that delivers no data cannot repeat the primary count as
  // the grown one.
  std::memset(data, 0, sizeof data);
  status = read();
  if (status != 0) emit(ctrlcmd::format("%-21s%s", "Grown Defect:", missing(status)));
  else emit(ctrlcmd::format("%-21s%-25d", "Grown Defect:", (data[2] * 256 + data[3]) / 8));
  return status;
}

// Reads the list header for the count, then the list at its full size, then one record per listed
// device. A failed list read ends the section, while a failed device record does not. The result
// is the status of the first unreadable record, or 0; defect count failures are not part of it.
int SwAliLogCp::printDeviceInformation(CpController* controller, std::uint8_t) {
  Controller* ctrl = ops::controllerOf(controller);
  std::uint8_t head[32] = {};
  int status = ctrlcmd::sendDcmd(ctrl, kPdList, 0, head, sizeof head);
  if (status != 0) return printUnread(status, "Device list could not be read");
  std::uint32_t count = u32At(head + 4);
  if (count > kMaxDevices) count = kMaxDevices;
  // An 8-byte header comes before the entries: 10 devices need 248 bytes, and the cap of 1024
  // devices limits the buffer to 24584.
  const std::size_t size = count * kPdEntrySize + 8;
  std::unique_ptr<std::uint8_t[]> list(new (std::nothrow) std::uint8_t[size]());
  if (!list) return printUnread(-1, "Device list could not be read");
  status = ctrlcmd::sendDcmd(ctrl, kPdList, 0, list.get(), static_cast<std::uint32_t>(size));
  if (status != 0) return printUnread(status, "Device list could not be read");
  // The second answer counts its own entries; only those it holds are read.
  std::uint32_t listed = u32At(list.get() + 4);
  // The number of devices can change between the two reads. A larger count in the second answer
  // would lead past the end of the buffer.
  if (listed > count) listed = count;
  emit("\n                              Device Information");
  emit("\n                              ==================");
  newline();
  int firstUnread = 0;
  for (std::uint32_t i = 0; i < listed; ++i) {
    const std::uint16_t deviceId = u16At(list.get() + 8 + kPdEntrySize * i);
    // Declared inside the loop so that each device starts from zeroes and cannot show values of
    // the one before it.
    std::uint8_t info[kPdInfoSize] = {};
    status = ctrlcmd::sendDcmd(ctrl, kPdInfo, deviceId, info, sizeof info);
    // A device whose record cannot be read is named in its place; the
    // devices after it still follow.
    if (status != 0) {
      printUnread(status, ctrlcmd::format("Device %u information could not be read", deviceId));
      newline();
      if (firstUnread == 0) firstUnread = status;
      continue;
    }
    // The record embeds the SCSI INQUIRY data from byte 4. The standard's fixed fields follow from
    // there: vendor at 8, product at 16, revision at 32 and vendor specific at 36.
    const std::uint8_t* inquiry = info + 4;
    emit("\nDevice Name:       ");
    pad25(printable(inquiry + 8, 8));
    emit("Product Id:          ");
    emit(printable(inquiry + 16, 16));
    emit("\nRev:               ");
    pad25(printable(inquiry + 32, 4));
    emit("Vendor Specific:     ");
    emit(printable(inquiry + 36, 20));
    const std::uint8_t paths = info[192];
    // SCSI peripheral type 0 is a direct-access device. Disks alone get the error counters, defect
    // counts, sizes and progress.
    if (info[165] == 0) {
      emit("\nDevice Type:       ");
      pad25("DISK");
      emit("Device ID:           ");
      number(u16At(info));
      printSasAddresses(info, paths, 2);
      emit(ctrlcmd::format("%-s%-25d", "\nMedia Error:       ", u32At(info + 168)));
      emit(ctrlcmd::format("%-s%d", "Other Error:         ", u32At(info + 172)));
      emit(ctrlcmd::format("%-s%-25d", "\nPredictiveFail:    ", u32At(info + 176)));
      emit("Firmware State:      ");
      emit(firmwareStateText(u16At(info + 184), info[358]));
      emit("\nSpeed:             ");
      pad25(linkSpeedText(info[167]));
      emit("DDF State:           ");
      emit(interfaceText(static_cast<std::uint8_t>(info[189] >> 4)));
      // The report goes on past a disk that cannot answer; its failure is
      // kept as the report's result.
      (void)printDefectCounts(ctrl, deviceId);
      const std::uint16_t blockSize = u16At(info + 404);
      emit("\nRaw size:          ");
      // The three sizes are stored as block counts, so each is converted with the block size of
      // this disk.
      pad25(ctrlcmd::format("%lld MB", static_cast<long long>(blocksToMb(u64At(info + 232), blockSize))));
      emit("Non-coerced size:    ");
      emit(ctrlcmd::format("%lld MB", static_cast<long long>(blocksToMb(u64At(info + 240), blockSize))));
      emit("\nCoerced size:      ");
      pad25(ctrlcmd::format("%lld MB", static_cast<long long>(blocksToMb(u64At(info + 248), blockSize))));
      emit("Enclosure index:     ");
      number(info[258]);
      emit(ctrlcmd::format("\n%s%-25d", "Path Count:        ", paths));
      emit("Slot Number          ");
      number(info[259]);
      const std::uint8_t running = info[260];
      if ((running & 0x07) != 0) {
        emit(ctrlcmd::format("\n%-35s :", "Drive Progress Information"));
        static const char* const kNames[] = {"Rebuild in progress", "Patrol Read in progress", "Clear in progress"};
        for (int bit = 0; bit < 3; ++bit) {
          if ((running & (1 << bit)) == 0) continue;
          // Every operation has its own 4-byte slot in bit order, at 264, 268 and 272: two bytes
          // of progress, then two of elapsed seconds.
          const std::uint8_t* progress = info + 264 + 4 * bit;
          // Progress runs from 0 to 65535 and is scaled to whole percent, rounding down: 32768
          // gives 50. Multiplying first keeps the precision and stays far inside an int.
          emit(ctrlcmd::format("%-35s : Progress = %d; Elapsed Seconds = %d\n", kNames[bit],
                               u16At(progress) * 100 / 65535, u16At(progress + 2)));
        }
      }
    } else {
      emit(ctrlcmd::format("%-s%-25d", "\nDevice ID:         ", u16At(info)));
      emit(ctrlcmd::format("%s%d\n", "Sequence Number:     ", u16At(info + 2)));
      emit(ctrlcmd::format("%s%-25d", "Enclosure's ID:    ", u16At(info + 256)));
      emit(ctrlcmd::format("%s%d", "Enclosure index:     ", info[258]));
      emit("\nDevice Type:       ");
      pad25(deviceTypeText(info[165]));
      emit(ctrlcmd::format("%s%d\n", "Path Count:          ", paths));
      printSasAddresses(info, paths, 3);
    }
    newline();
    newline();
  }
  return firstUnread;
}

// The controller sections of the all-in-one log: identity and
// capabilities, high availability, properties and the battery, from the
// records SwAliLogCp::process fetched.
#include <cstring>
#include <string>

#include "cli/services/MessageCatalogue.h"
#include "commands/controller/CtrlCommand.h"
#include "commands/ops/SwAliLogCp.h"

namespace {

void emit(const std::string& text) { printMessage(1, text.c_str()); }
void newline() { printMessage(2); }
void pad20(const std::string& text) { printMessage(0x34, text.c_str()); }
void pad25(const std::string& text) { printMessage(0x35, text.c_str()); }
void pad10(const std::string& text) { printMessage(0x32, text.c_str()); }
void number(long value) { printMessage(3, static_cast<int>(value)); }

// Low byte first, whatever the host's byte order: the bytes 21 1E give 0x1E21.
std::uint16_t u16At(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
// Copied rather than cast because the record offsets carry no alignment promise. The value takes
// the host's byte order, so it matches u16At on a little-endian host.
std::uint32_t u32At(const std::uint8_t* p) {
  std::uint32_t v = 0;
  std::memcpy(&v, p, 4);
  return v;
}
// A text that fills its field has no terminating zero, so the length is bounded by the field's
// size.
std::string textAt(const std::uint8_t* p, std::size_t max) {
  const char* c = reinterpret_cast<const char*>(p);
  return std::string(c, strnlen(c, max));
}

// Boards of an older family show their model in place of the product name.
struct BoardName {
  std::uint16_t subVendor;
  const char* model;
};
constexpr BoardName kOlderBoards[] = {
    {0x1E21, "QOV RAID 4i Classic"}, {0x1E22, "QOV RAID 4i Classic"}, {0x1E23, "QOV RAID 8i Classic"},
    {0x1E24, "QOV RAID 8i Classic"}, {0x1E25, "QOV RAID 8e Classic"},
};

// Model names of the battery modules by battery type; types 0 and 2 are
// "No Battery" and "BBU".
constexpr const char* kBatteryTypes[] = {"No Battery", "QBM-1", "BBU", "QBM-2", "QCV-1", "QCV-2"};

const char* trueFalse(std::uint8_t v) { return v != 0 ? "TRUE" : "FALSE"; }
const char* yesNo(std::uint8_t v) { return v != 0 ? "YES" : "NO"; }

}  // namespace

// The table's order is the printed order, not the bit order. Bit 9 works the other way round: "00"
// is listed while the bit is clear. So 0x0007 gives "0 1 5 00", 0 gives "00", and "NONE" needs bit
// 9 set with the other listed bits clear, as in 0x0200. Bits 12 to 15 have no entry and are
// ignored.
std::string SwAliLogCp::raidLevelList(std::uint16_t bits) {
  struct Piece {
    unsigned bit;
    bool whenSet;
    const char* text;
  };
  static const Piece kPieces[] = {
      {0, true, "0"},  {1, true, "1"},  {2, true, "5"},  {3, true, "1E"},          {4, true, "6"},
      {9, false, "00"}, {5, true, "10"}, {6, true, "50"}, {7, true, "60"},          {10, true, "PRL 11"},
      {11, true, "PRL 11 with spanning"}, {8, true, "SRL 3 supported"},
  };
  std::string list;
  for (const Piece& p : kPieces) {
    const bool set = ((bits >> p.bit) & 1u) != 0;
    if (set != p.whenSet) continue;
    if (!list.empty()) list += " ";
    list += p.text;
  }
  return list.empty() ? "NONE" : list;
}

// Bytes of 0xFF are left out wherever they stand, not just at the end: 12 34 followed by fourteen
// FF bytes gives "1234", and sixteen FF bytes give an empty text.
std::string SwAliLogCp::domainIdText(const std::uint8_t* id16) {
  std::string text;
  for (int i = 0; i < 16; ++i) {
    if (id16[i] == 0xFF) continue;
    text += ctrlcmd::format("%02x", id16[i]);
  }
  return text;
}

// Sends no commands itself: it reads fixed offsets of the controller and battery records, which
// must be filled before the call. The node count at 1496 steers two places, the high-availability
// block and the Cluster Enable line further down.
void SwAliLogCp::printControllerSections() {
  const std::uint8_t* info = ctrlInfo_;
  const std::string product = textAt(info + 1344, 80);
  emit("     RAID Controller " + product + " Information \n");
  emit("     =======================================================\n\n");
  // The product name stays unless the subvendor identifier is in the table. With 0x1E23 this line
  // shows "QOV RAID 8i Classic" while the heading above keeps the product name.
  std::string raidType = product;
  const std::uint16_t subVendor = u16At(info + 4);
  for (const BoardName& b : kOlderBoards)
    if (b.subVendor == subVendor) raidType = b.model;
  pad20("RAID Type:");
  emit(ctrlcmd::format("%-25s\n", raidType.c_str()));

  const std::uint8_t host = info[32];
  // The first matching bit wins, so a value of 0x03 is shown as PCIX alone.
  const char* hostText = (host & 0x01) ? "PCIX" : (host & 0x02) ? "PCIE" : (host & 0x04) ? "iSCSI" : (host & 0x08) ? "SAS-3G" : "UNKNOWN";
  newline();
  pad20("Host Intr:");
  pad25(hostText);
  newline();
  const std::uint8_t device = info[104];
  // The tests do not follow the bit order: 0x02 comes after both SATA bits. A value of 0x0A is
  // therefore shown as SATA-3G, and 0x02 alone as SAS-3G.
  const char* deviceText = (device & 0x01)   ? "SPI"
                           : (device & 0x04) ? "SATA-1-5G"
                           : (device & 0x08) ? "SATA-3G"
                           : (device & 0x02) ? "SAS-3G"
                           : (device & 0x10) ? "SAS-6G"
                           : (device & 0x20) ? "SAS-12G"
                                             : "UNKNOWN";
  pad20("Device Intr:");
  emit(deviceText);
  newline();
  pad20("Port Count:");
  emit(ctrlcmd::format("%-25d", info[111]));
  newline();
  pad20("Serial #");
  printMessage(0x36, textAt(info + 1424, 32).c_str());
  // The record describes eight components at most.
  std::uint32_t components = u32At(info + 180);
  if (components > 8) components = 8;
  for (std::uint32_t i = 0; i < components; ++i) {
    // Each component takes 72 bytes, with its name in the first 8 and its version in the next 32.
    // With the cap, the last one starts at 688 and ends at 760.
    const std::uint8_t* c = info + 184 + 72 * i;
    newline();
    pad25(ctrlcmd::format("%-4s %-15s%-25s", textAt(c, 8).c_str(), "Version:", textAt(c + 8, 32).c_str()));
  }
  newline();
  pad20("NVRAM Size:");
  pad25(std::to_string(u16At(info + 1486)) + " KB");
  newline();
  pad20("RAID Level:");
  emit(raidLevelList(u16At(info + 1500)));
  newline();
  pad20("Cache Size:");
  pad25(std::to_string(u16At(info + 1488)) + " MB");
  newline();
  pad20("Flash Size:");
  pad20(std::to_string(u16At(info + 1490)) + " MB");
  newline();
  pad25(ctrlcmd::format("%-20s%-25d", "RCV Error:", u16At(info + 1492)));
  newline();
  pad20(ctrlcmd::format("%-20s%d\n", "Un-RCV Error:", u16At(info + 1494)));

  // High availability.
  const std::uint8_t nodes = info[1496];
  emit("                High Availability Properties\n");
  emit("                ");
  printMessage(0xA);
  pad20("Topology Type:");
  pad20(nodes >= 2 ? "Server Storage Cluster" : "None");
  newline();
  // Below two nodes the count doubles as the support flag: 1 is "Yes" and 0 is "No". From two
  // nodes on, the peer's state and the reasons for an incompatibility are shown instead.
  if (nodes < 2) {
    pad20("Support Cluster:");
    pad25(nodes == 1 ? "Yes" : "No");
    newline();
    pad20("Cluster Mode:");
    pad20(info[1497] != 0 ? "Active" : "Inactive");
    newline();
  } else {
    const std::uint8_t peer = info[2000];
    emit("Domain Id                    : " + domainIdText(info + 2004));
    newline();
    emit("Peer Controller Status       : ");
    // The two-bit test has to come first, since 0x03 also has the Active bit set. 0x03 is
    // Incompatible, 0x01 Active, and 0x02 alone Inactive.
    emit((peer & 0x03) == 0x03 ? "Incompatible" : (peer & 0x01) ? "Active" : "Inactive");
    newline();
    emit("Mamimum Controller Nodes      : ");
    number(nodes);
    newline();
    emit("Incompatible Details          :\n");
    bool any = false;
    // The reasons are independent of the status above and of each other: a peer value of 0x0C
    // prints both the hardware and the firmware line. The security key reason comes from the byte
    // after the peer status.
    const struct {
      bool set;
      const char* text;
    } reasons[] = {{(peer & 0x04) != 0, "Hardware Incompatibility.\n"},
                   {(peer & 0x08) != 0, "FW Level Mismatch.\n"},
                   {(peer & 0x10) != 0, "Controller Property Mismatch.\n"},
                   {(peer & 0x40) != 0, "Cluster is Passive.\n"},
                   {(info[2001] & 0x01) != 0, "Security key mismatch between controllers.\n"}};
    for (const auto& r : reasons) {
      if (!r.set) continue;
      emit(r.text);
      newline();
      any = true;
    }
    // Keeps the heading from standing without an entry when none of the reason bits is set.
    if (!any) {
      emit("None.\n");
      newline();
    }
  }
  newline();

  // Controller properties (the copy at 1536).
  const std::uint8_t* p = info + 1536;
  emit("Controller Properties\n");
  emit("---------------------\n");
  emit("Rebuild Rate                                  : ");
  // Indexes from here to the battery section count from the copy's start, so p[8] is byte 1544 of
  // the controller record.
  number(p[8]);
  emit("\nPatrol Read Rate                              : ");
  number(p[9]);
  emit("\nBack Ground Initialization(BGI) Rate          : ");
  number(p[10]);
  emit("\nConsistency Check(CC) Rate                    : ");
  number(p[11]);
  emit("\nReconstruction Rate                           : ");
  number(p[12]);
  emit("\nMaximum # of drives to spin up at one time    : ");
  number(p[14]);
  emit("\n# of seconds to delay among spinup groups     : ");
  number(p[15]);
  // With two or more nodes the cluster state was already reported above, so this line is left out.
  if (nodes < 2) {
    emit("\nCluster Enable                                : ");
    emit(trueFalse(p[16]));
  }
  emit("\nDrive capacity coercion mode                  : ");
  // Only 0 and 2 are told apart; 1 and every other value are shown as 128MB.
  emit(p[17] == 0 ? "None" : p[17] == 2 ? "1GB" : "128MB");
  emit("\nAlarm Enable                                  : ");
  emit(trueFalse(p[18]));
  emit("\nDisable AutoRebuild                           : ");
  emit(trueFalse(p[19]));
  emit("\nDisable Battery Warning                       : ");
  emit(trueFalse(p[20]));
  emit("\nRestore Hotspare on Insertion                 : ");
  emit(yesNo(p[24]));
  emit("\nExpose Enclosure Devices                      : ");
  emit(yesNo(p[25]));
  newline();
  newline();

  // Battery.
  const std::uint8_t type = bbuStatus_[0];
  const std::uint8_t subType = bbuStatus_[1];
  emit("BBU Properties\n");
  emit("--------------");
  emit("\nBBU Battery Type:                             ");
  // The table has six entries, and this condition keeps the index inside it. Type 5 uses the last
  // entry for subtype 0 alone; other subtypes, and types above 5, take their name from the 8-byte
  // text in the design record.
  if (type <= 4 || (type == 5 && subType == 0)) emit(kBatteryTypes[type]);
  else emit(textAt(bbuDesign_ + 26, 8));
  // Type 0 means no battery, so the measurements and status flags are skipped and just the type
  // line is printed.
  if (type != 0) {
    emit("\nBBU Voltage:                                  ");
    emit(ctrlcmd::format("%d mV", u16At(bbuStatus_ + 2)));
    emit("\nBBU Current:                                  ");
    // The current is the one signed reading here: raw 0xFF38 is printed as -200 mA, where an
    // unsigned reading would give 65336.
    emit(ctrlcmd::format("%d mA", static_cast<std::int16_t>(u16At(bbuStatus_ + 4))));
    emit("\nBBU Temperature:                              ");
    emit(ctrlcmd::format("%d C", u16At(bbuStatus_ + 6)));
    emit("\nTORV Relative State Of Charge:                ");
    emit(ctrlcmd::format("%d ", u16At(bbuStatus_ + 34)));
    emit("\nTORV Charging Current:                        ");
    emit(ctrlcmd::format("%d mA", u16At(bbuStatus_ + 40)));
    emit("\nTORV Absolute State Of Charge:                ");
    emit(ctrlcmd::format("%d", u16At(bbuStatus_ + 42)));
    newline();
    newline();
    emit("BBU Firmware Status\n");
    emit("-------------------");
    // The flag bits span two bytes: the first five lines test this one, and the learn cycle
    // timeout is bit 0 of the next.
    const std::uint8_t fw = bbuStatus_[8];
    emit("\nvoltageLow:                                   ");
    pad10((fw & 0x02) ? "Low" : "OK");
    emit("\ntemperatureHigh                               ");
    pad10((fw & 0x04) ? "High" : "OK");
    emit("\nlearnCycleRequested:                          ");
    pad10((fw & 0x20) ? "Yes" : "No");
    emit("\nlearnCycleActive:                             ");
    pad10((fw & 0x40) ? "Yes" : "No");
    emit("\nlearnCycleFailed                              ");
    pad10((fw & 0x80) ? "Failed" : "OK");
    emit("\nlearnCycleTimeout:                            ");
    pad10((bbuStatus_[9] & 0x01) ? "Yes" : "No");
  }
  newline();
  newline();
}

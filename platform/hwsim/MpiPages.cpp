/*
 * Answers configuration page reads for a simulated MPI2 adapter. A static table says which pages
 * exist, and a request is resolved to a row of it first. Rows marked as kept are served from the
 * adapter's stored copies, whose lengths and default contents are also made here from its identity
 * and PHY count; the others are composed afresh on each read from the topology, drives, volumes
 * and log. Both routes end in the same header stamp, which needs the page at its final size.
 * Reading changes no adapter state, so a caller walking handles carries its position in the page
 * address.
 */
#include "platform/hwsim/MpiPages.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <utility>

#include "mpi2/Mpi2ConfigPages.h"
#include "platform/hwsim/MpiModel.h"
#include "platform/hwsim/SasTopology.h"
#include "qdx/QdxPdRecords.h"

namespace hwsim {

namespace {

// Short forms for the attribute column below. mpiStampHeader ORs the attribute with the page type
// into header byte 3, so the two must keep to separate bits.
constexpr uint8_t kP = kMpi2PageAttrPersistent, kC = kMpi2PageAttrChangeable, kR = kMpi2PageAttrReadOnly;
// Marks a row whose second column counts. Standard rows put 0 there, and lookups disregard the
// extended type for them.
constexpr uint8_t kX = kMpi2PageTypeExtended;

// Every page the adapters have: type, extended type, number, version,
// attributes, kept in NVRAM, integrated-RAID firmware only.
constexpr MpiPageSpec kPages[] = {
    {kMpi2PageTypeIoUnit, 0, 0, 2, kR, false, false},
    {kMpi2PageTypeIoUnit, 0, 1, 2, kP, true, false},
    {kMpi2PageTypeIoUnit, 0, 7, 5, kR, false, false},
    {kMpi2PageTypeIoc, 0, 0, 2, kR, false, false},
    {kMpi2PageTypeIoc, 0, 1, 3, kP, true, false},
    {kMpi2PageTypeIoc, 0, 6, 5, kR, false, false},
    {kMpi2PageTypeIoc, 0, 7, 2, kP, true, false},
    {kMpi2PageTypeIoc, 0, 8, 2, kP, true, false},
    {kMpi2PageTypeBios, 0, 1, 7, kP, true, false},
    {kMpi2PageTypeBios, 0, 2, 4, kP, true, false},
    {kMpi2PageTypeBios, 0, 3, 1, kP, true, false},
    {kMpi2PageTypeBios, 0, 4, 1, kP, true, false},
    {kMpi2PageTypeRaidVolume, 0, 0, 0x0A, kR, false, true},
    {kMpi2PageTypeRaidVolume, 0, 1, 3, kR, false, true},
    {kMpi2PageTypeManufacturing, 0, 0, 0, kP, true, false},
    {kMpi2PageTypeManufacturing, 0, 1, 0, kP, true, false},
    {kMpi2PageTypeManufacturing, 0, 2, 0, kP, true, false},
    {kMpi2PageTypeManufacturing, 0, 3, 0, kP, true, false},
    {kMpi2PageTypeManufacturing, 0, 4, 0x0A, kP, true, false},
    {kMpi2PageTypeManufacturing, 0, 5, 0, kP, true, false},
    {kMpi2PageTypeManufacturing, 0, 7, 1, kP, true, false},
    {kMpi2PageTypeManufacturing, 0, 8, 0, kP, true, false},
    {kMpi2PageTypeManufacturing, 0, 9, 0, kP, true, false},
    {kMpi2PageTypeManufacturing, 0, 10, 0, kP, true, false},
    {kMpi2PageTypeManufacturing, 0, 11, 0, kP, true, false},
    {kMpi2PageTypeManufacturing, 0, 12, 0, kP, true, false},
    {kMpi2PageTypeManufacturing, 0, 13, 0, kP, true, false},
    {kMpi2PageTypeManufacturing, 0, 14, 0, kP, true, false},
    {kMpi2PageTypeManufacturing, 0, 15, 0, kP, true, false},
    {kMpi2PageTypeRaidPhysDisk, 0, 0, 5, kR, false, true},
    {kMpi2PageTypeRaidPhysDisk, 0, 1, 1, kR, false, true},
    {kX, kMpi2ExtPageTypeSasIoUnit, 0, 5, kR, false, false},
    {kX, kMpi2ExtPageTypeSasIoUnit, 1, 9, kP, true, false},
    {kX, kMpi2ExtPageTypeSasIoUnit, 5, 1, kP, true, false},
    {kX, kMpi2ExtPageTypeSasExpander, 0, 6, kR, false, false},
    {kX, kMpi2ExtPageTypeSasExpander, 1, 2, kR, false, false},
    {kX, kMpi2ExtPageTypeSasDevice, 0, 9, kR, false, false},
    {kX, kMpi2ExtPageTypeSasDevice, 1, 1, kR, false, false},
    {kX, kMpi2ExtPageTypeSasPhy, 0, 4, kR, false, false},
    {kX, kMpi2ExtPageTypeSasPhy, 1, 1, kR, false, false},
    {kX, kMpi2ExtPageTypeLog, 0, 2, kC, false, false},
    {kX, kMpi2ExtPageTypeEnclosure, 0, 4, kR, false, false},
    {kX, kMpi2ExtPageTypeRaidConfig, 0, 0, kR, false, true},
    {kX, kMpi2ExtPageTypePcieDevice, 0, 1, kR, false, false},
    // The management Ethernet interface: its state, and its settings.
    {kX, kMpi2ExtPageTypeEthernet, 0, 0, kR, false, false},
    {kX, kMpi2ExtPageTypeEthernet, 1, 0, kP, true, false},
};

// Ethernet pages 0 and 1 (156 bytes each): the MAC address at byte 20, the
// addresses from byte 28 (16 bytes each), the host name at byte 124. Page
// 1's Flags (byte 12) bit 0 enables the interface, bit 1 gives IPv6
// addresses; page 0 reports them in its Status (byte 12).
constexpr size_t kEthernetPageSize = 156;
// The offsets fill the page exactly: five 16-byte addresses run from byte 28 to 107, 16 more bytes
// stay free up to 123, and the 32-byte host name from 124 ends at 156. ethernet0 copies with these
// fixed lengths, so a moved offset has to keep that sum.
constexpr size_t kEthernetFlags = 12, kEthernetMediaState = 16, kEthernetMac = 20, kEthernetAddresses = 28,
                 kEthernetHostName = 124;

// Ties a page type to the stem of its textual name; mpiPageName adds the page number. For standard
// types extType is a filler and is not compared.
struct TypeName {
  uint8_t type, extType;
  const char *name;
};
// Every type used in kPages needs a row here. A page without one would be named "?", and
// mpiPageSpecByName could then not tell it from another unnamed page.
constexpr TypeName kTypeNames[] = {
    {kMpi2PageTypeIoUnit, 0, "ioUnit"},
    {kMpi2PageTypeIoc, 0, "ioc"},
    {kMpi2PageTypeBios, 0, "bios"},
    {kMpi2PageTypeRaidVolume, 0, "raidVolume"},
    {kMpi2PageTypeManufacturing, 0, "manufacturing"},
    {kMpi2PageTypeRaidPhysDisk, 0, "raidPhysDisk"},
    {kX, kMpi2ExtPageTypeSasIoUnit, "sasIoUnit"},
    {kX, kMpi2ExtPageTypeSasExpander, "sasExpander"},
    {kX, kMpi2ExtPageTypeSasDevice, "sasDevice"},
    {kX, kMpi2ExtPageTypeSasPhy, "sasPhy"},
    {kX, kMpi2ExtPageTypeLog, "log"},
    {kX, kMpi2ExtPageTypeEnclosure, "enclosure"},
    {kX, kMpi2ExtPageTypeRaidConfig, "raidConfig"},
    {kX, kMpi2ExtPageTypePcieDevice, "pcieDevice"},
    {kX, kMpi2ExtPageTypeEthernet, "ethernet"},
};

// Lays a page structure over the buffer without checking its size, so the buffer must already be
// long enough for the fields touched. The reference points into the buffer's storage and dies when
// the buffer is resized or moved from, which is why the composers move their buffer out last.
template <class T>
T &at(Bytes &b, size_t offset = 0) {
  return *reinterpret_cast<T *>(b.data() + offset);
}

// The NegotiatedLinkRate byte of a PHY whose link is up: the logical rate
// in bits 4-7 and the physical rate in bits 0-3, the same here.
uint8_t negotiatedLinkRate(uint8_t rate) { return static_cast<uint8_t>((rate & 0x0F) << 4 | (rate & 0x0F)); }

// Fills a fixed-width field: short text is padded with zeros and long text is cut. Text that fills
// the field exactly has no terminating zero, so readers have to go by the field's size.
void putText(char *dst, size_t size, const std::string &s) {
  std::memset(dst, 0, size);
  std::memcpy(dst, s.data(), std::min(s.size(), size));
}

// Revisions 0 to 2 have names; above that the text is X and the low four bits in hexadecimal, so
// 0x13 gives "X3". Masking to one digit keeps the text within the four-byte buffer.
std::string chipRevisionText(uint8_t rev) {
  static const char *const names[] = {"A0", "B0", "C0"};
  if (rev < 3) return names[rev];
  char b[4];
  std::snprintf(b, sizeof b, "X%x", rev & 0xF);
  return b;
}

// PCI vital product data: the identifier string, then the read-only
// keywords (part and serial number) closed by their checksum.
Bytes vitalProductData(const SimAdapter &a) {
  // The serial number is "SV" and the low 32 bits of the SAS address as eight digits: an address
  // ending in 12ABCDEF gives SV12ABCDEF. Manufacturing page 0 builds its board tracer number the
  // same way, so the two agree and should be changed together.
  char serial[24];
  std::snprintf(serial, sizeof serial, "SV%08llX", static_cast<unsigned long long>(a.sasAddress & 0xFFFFFFFFull));
  std::string id = a.mpi.label.empty() ? "QOV SAS HBA" : a.mpi.label;
  Bytes v;
  // Tag 0x82 opens the identifier string and is followed by a 16-bit length, low byte first. The
  // high byte is fixed at 0, so the length can describe at most 255 characters.
  v.push_back(0x82);
  v.push_back(static_cast<uint8_t>(id.size()));
  v.push_back(0);
  for (char ch : id) v.push_back(static_cast<uint8_t>(ch));
  // The keywords are gathered apart from the output. Each takes two letters, one length byte and
  // its text, so the 11-character part number occupies 14 bytes.
  Bytes r;
  auto keyword = [&](const char *k, const std::string &value) {
    r.push_back(static_cast<uint8_t>(k[0]));
    r.push_back(static_cast<uint8_t>(k[1]));
    r.push_back(static_cast<uint8_t>(value.size()));
    for (char ch : value) r.push_back(static_cast<uint8_t>(ch));
  };
  keyword("PN", a.mpi.generation == 2 ? "H2-25250-00" : "H3-25573-00");
  keyword("SN", serial);
  keyword("EC", "A");
  // Tag 0x90 opens the read-only section. Its length is not known yet, so two bytes are reserved
  // and their position remembered.
  v.push_back(0x90);
  size_t lengthAt = v.size();
  v.push_back(0);
  v.push_back(0);
  v.insert(v.end(), r.begin(), r.end());
  // RV is the checksum keyword and has to be the last of the section. Its single data byte is
  // written as 0 for now, so that it adds nothing to the sum taken below.
  v.push_back('R');
  v.push_back('V');
  v.push_back(1);
  v.push_back(0);
  // Counts what follows the two length bytes, RV included. With an 11-character part number, a
  // 10-character serial number and a one-character EC this is 14 + 13 + 4 + 4 = 35, stored as
  // 0x23, 0x00.
  uint16_t len = static_cast<uint16_t>(v.size() - lengthAt - 2);
  v[lengthAt] = static_cast<uint8_t>(len);
  v[lengthAt + 1] = static_cast<uint8_t>(len >> 8);
  // The checksum makes all bytes from the first tag through itself add up to 0 modulo 256. It must
  // be taken after the length is filled in, since the length bytes are part of the sum. A sum of
  // 0x30 gives 0xD0, and a sum of 0 gives 0 through the cast.
  uint8_t sum = 0;
  for (uint8_t b : v) sum = static_cast<uint8_t>(sum + b);
  v.back() = static_cast<uint8_t>(0x100 - sum);
  // The end tag closes the data and lies outside the checksum, so it is appended after the sum is
  // stored.
  v.push_back(0x78);
  return v;
}

}  // namespace

namespace {

// What tells pages apart: the type, the extended type of an extended page
// (that of a standard page is not looked at), the number.
uint32_t pageTableKey(uint8_t type, uint8_t extType, uint8_t number) {
  // Type, extended type and number take a byte each, from the top down. Replacing the extended
  // type of a standard page by 0 lets a request with a stray value in that field still find its
  // row.
  return static_cast<uint32_t>(type) << 16 | static_cast<uint32_t>(type == kX ? extType : 0) << 8 | number;
}

}  // namespace

// Finds a page's row by binary search, or returns null when the adapters have no such page;
// mpiReadPage accepts that null and answers with an invalid-page status. The pointer leads into
// the static table, so it stays valid for the whole run and is not to be freed.
const MpiPageSpec *mpiPageSpec(uint8_t type, uint8_t extType, uint8_t number) {
  // Asked for every configuration request: the pages in order of their
  // keys, put in order at the first ask (of equal keys the first listed).
  using Entry = std::pair<uint32_t, const MpiPageSpec *>;
  // A local static is initialised once even when several threads arrive together, and it is only
  // read afterwards. The array takes its size from kPages, so a new row needs no change here and
  // may be added anywhere in the table.
  static const auto sorted = [] {
    std::array<Entry, std::size(kPages)> v;
    for (size_t i = 0; i < v.size(); ++i) v[i] = {pageTableKey(kPages[i].type, kPages[i].extType, kPages[i].number), &kPages[i]};
    std::stable_sort(v.begin(), v.end(), [](const Entry &a, const Entry &b) { return a.first < b.first; });
    return v;
  }();
  const uint32_t key = pageTableKey(type, extType, number);
  // The search stops at the first key that is not smaller, which for an absent page is the next
  // larger key or the end. Both have to be ruled out before the entry is used.
  auto it = std::lower_bound(sorted.begin(), sorted.end(), key, [](const Entry &e, uint32_t k) { return e.first < k; });
  return it != sorted.end() && it->first == key ? it->second : nullptr;
}

// Builds names such as "ioc.8" or "sasIoUnit.1". The number is always appended, so pages of one
// type differ in their names.
std::string mpiPageName(const MpiPageSpec &desc) {
  for (const TypeName &t : kTypeNames)
    if (t.type == desc.type && (desc.type != kX || t.extType == desc.extType))
      return std::string(t.name) + "." + std::to_string(desc.number);
  return "?";
}

// The inverse of mpiPageName: it builds the name of row after row until one matches exactly, case
// included, and returns null for an unknown name. The row returned is the same object mpiPageSpec
// yields, so the pointers may be compared.
const MpiPageSpec *mpiPageSpecByName(const std::string &name) {
  for (const MpiPageSpec &s : kPages)
    if (mpiPageName(s) == name) return &s;
  return nullptr;
}

// Lists the pages that live in the adapter's stored set, in table order. These are the rows for
// which mpiKeptPageLength and mpiDefaultPage are meaningful.
std::vector<const MpiPageSpec *> mpiKeptPages() {
  std::vector<const MpiPageSpec *> v;
  for (const MpiPageSpec &s : kPages)
    if (s.kept) v.push_back(&s);
  return v;
}

// Gives the byte length of a kept page, header included, for this adapter's PHY count. It expects
// a kept row: the tests lean on that, and IOC page 0, for instance, would get the length of page
// 8. The lengths are later stored in units of four bytes, so a new one should be a multiple of
// four.
size_t mpiKeptPageLength(const SimAdapter &a, const MpiPageSpec &s) {
  const size_t phys = mpiPhyCount(a);
  if (s.type == kMpi2PageTypeIoUnit && s.number == 1) return sizeof(Mpi2IoUnitPage1);
  if (s.type == kMpi2PageTypeIoc) return s.number == 1 ? sizeof(Mpi2IocPage1) : s.number == 7 ? sizeof(Mpi2IocPage7) : sizeof(Mpi2IocPage8);
  if (s.type == kMpi2PageTypeBios) {
    switch (s.number) {
      case 1: return sizeof(Mpi2BiosPage1);
      case 2: return sizeof(Mpi2BiosPage2);
      case 3: return sizeof(Mpi2BiosPage3);
      // BIOS page 4 has an 8-byte head and 16 bytes per PHY: 136 bytes with eight PHYs.
      default: return 8 + 16 * phys;
    }
  }
  if (s.type == kMpi2PageTypeManufacturing) {
    switch (s.number) {
      case 0: return sizeof(Mpi2ManufacturingPage0);
      case 1: return sizeof(Mpi2ManufacturingPage1);
      case 2:
      // Pages 2 and 3 share one structure here, and mpiDefaultPage fills both through it.
      case 3: return sizeof(Mpi2ManufacturingPage2);
      case 4: return sizeof(Mpi2ManufacturingPage4);
      case 5: return 16 + sizeof(Mpi2ManPage5Phy) * phys;
      case 7: return 36 + sizeof(Mpi2ManPage7ConnectorInfo) * phys;
      case 10: return sizeof(Mpi2ManufacturingPage10);
      // The remaining manufacturing pages, 8, 9 and 11 to 15, have no body and consist of 8 bytes.
      default: return 8;
    }
  }
  // The kept pages of this type are 1 and 5. The heads of 20 and 16 bytes are where the PHY
  // entries start, and mpiDefaultPage writes the entries of page 1 at that same offset.
  if (s.type == kX && s.extType == kMpi2ExtPageTypeSasIoUnit)
    return s.number == 1 ? 20 + sizeof(Mpi2SasIoUnit1PhyData) * phys : 16 + sizeof(Mpi2SasIoUnit5PhyPmSettings) * phys;
  if (s.type == kX && s.extType == kMpi2ExtPageTypeEthernet) return kEthernetPageSize;
  return 8;
}

// Writes the header from the table row and the page's present size, so it has to run after the
// page has its final length. The attributes are passed apart from the row because a read may
// report others than the table does, as it can for the log page.
void mpiStampHeader(const MpiPageSpec &s, uint8_t attributes, Bytes *page) {
  if (page->size() < 8) page->resize(8, 0);
  uint8_t *p = page->data();
  p[0] = s.version;
  p[2] = s.number;
  // An extended page carries its length as 16 bits at bytes 4 and 5 and its real type at byte 6,
  // while byte 3 just says that it is extended. The 156-byte Ethernet page gets a length of 39.
  if (s.type == kX) {
    p[1] = 0;
    p[3] = static_cast<uint8_t>(kX | attributes);
    uint16_t words = static_cast<uint16_t>(page->size() / 4);
    std::memcpy(p + 4, &words, 2);
    p[6] = s.extType;
    p[7] = 0;
  } else {
    // A standard page has one byte for its length, which reaches 255 units or 1020 bytes. Its
    // header ends at byte 3: bytes 4 to 7 are already contents, such as the PHY count of BIOS page
    // 4, and must not be overwritten here.
    p[1] = static_cast<uint8_t>(page->size() / 4);
    p[3] = static_cast<uint8_t>(s.type | attributes);
  }
}

// Makes a kept page as an adapter has it before anything was written to it. The page starts as
// zeros at the length mpiKeptPageLength gives, and the branches set just the fields that differ;
// IOC page 7 and BIOS page 2, among others, stay zero apart from the header. The result is
// returned and not stored.
Bytes mpiDefaultPage(const SimAdapter &a, const MpiPageSpec &s) {
  const SimMpi &m = a.mpi;
  const unsigned phys = mpiPhyCount(a);
  Bytes b(mpiKeptPageLength(a, s), 0);
  if (s.type == kMpi2PageTypeIoUnit && s.number == 1) {
    // Shows the setting to readers of the page. Composer::ioc6 looks at irDisabled itself and not
    // at this bit, so changing the page alone does not alter what that page reports.
    at<Mpi2IoUnitPage1>(b).Flags = m.irDisabled ? kMpi2IoUnitPage1DisableIr : 0;
  } else if (s.type == kMpi2PageTypeIoc && s.number == 1) {
    auto &p = at<Mpi2IocPage1>(b);
    p.PCISlotNum = m.pciSlot;
    p.PCIBusNum = a.bus;
  } else if (s.type == kMpi2PageTypeIoc && s.number == 8) {
    at<Mpi2IocPage8>(b).MaxPersistentEntries = 128;
  } else if (s.type == kMpi2PageTypeBios && s.number == 1) {
    auto &p = at<Mpi2BiosPage1>(b);
    p.IOTimeoutBlockDevicesNonRM = p.IOTimeoutSequential = p.IOTimeoutOther = p.IOTimeoutBlockDevicesRM = 10;
  } else if (s.type == kMpi2PageTypeBios && s.number == 3) {
    at<Mpi2BiosPage3>(b).BiosVersion = m.biosVersion;
  } else if (s.type == kMpi2PageTypeBios && s.number == 4) {
    b[4] = static_cast<uint8_t>(phys);
    // Each 16-byte entry begins with the adapter's SAS address, the same for all PHYs, and its
    // other half stays zero. The entry of PHY 3 starts at byte 8 + 48 = 56.
    for (unsigned i = 0; i < phys; ++i) std::memcpy(&b[8 + 16 * i], &a.sasAddress, 8);
  } else if (s.type == kMpi2PageTypeManufacturing) {
    switch (s.number) {
      case 0: {
        auto &p = at<Mpi2ManufacturingPage0>(b);
        char chip[16];
        // Four hexadecimal digits with leading zeros: device id 0x97 gives the chip name QV0097.
        std::snprintf(chip, sizeof chip, "QV%04X", m.deviceId);
        putText(p.ChipName, sizeof p.ChipName, chip);
        putText(p.ChipRevision, sizeof p.ChipRevision, chipRevisionText(m.revision));
        putText(p.BoardName, sizeof p.BoardName, m.label.empty() ? "QOV SAS HBA" : m.label);
        putText(p.BoardAssembly, sizeof p.BoardAssembly, m.generation == 2 ? "H2-25250-00" : "H3-25573-00");
        char tracer[20];
        std::snprintf(tracer, sizeof tracer, "SV%08llX", static_cast<unsigned long long>(a.sasAddress & 0xFFFFFFFFull));
        putText(p.BoardTracerNumber, sizeof p.BoardTracerNumber, tracer);
        break;
      }
      case 1: {
        Bytes vpd = vitalProductData(a);
        // The product data starts right after the 4-byte header. Its length varies with the
        // adapter's label, so the copy is limited to 256 bytes; shorter data leaves zeros behind
        // it.
        std::memcpy(&b[4], vpd.data(), std::min<size_t>(vpd.size(), 256));
        break;
      }
      case 2:
      case 3: {
        auto &p = at<Mpi2ManufacturingPage2>(b);
        p.PCIDeviceID = m.deviceId;
        p.PCIRevisionID = m.revision;
        break;
      }
      case 4: {
        auto &p = at<Mpi2ManufacturingPage4>(b);
        p.InquirySize = 0;
        p.ResyncRate = 0x80;
        p.DataScrubDuration = 0;
        break;
      }
      case 5: {
        // The PHY count sits at byte 4 and the entries begin at byte 16. Each holds the adapter's
        // SAS address and a second value of zero.
        b[4] = static_cast<uint8_t>(phys);
        for (unsigned i = 0; i < phys; ++i) {
          Mpi2ManPage5Phy ph{a.sasAddress, 0};
          std::memcpy(&b[16 + sizeof ph * i], &ph, sizeof ph);
        }
        break;
      }
      case 7: {
        // The PHY count is at byte 32 and the entries follow from byte 36, matching the length
        // computed in mpiKeptPageLength.
        b[32] = static_cast<uint8_t>(phys);
        for (unsigned i = 0; i < phys; ++i) {
          Mpi2ManPage7ConnectorInfo c{};
          c.Pinout = 0x00000004;
          char name[16];
          // Four PHYs share a connector, so PHYs 4 to 7 are all named "Port 1".
          std::snprintf(name, sizeof name, "Port %u", i / 4);
          putText(c.Connector, sizeof c.Connector, name);
          c.Location = 2;
          const unsigned connector = i / 4;
          // An id configured for the connector wins; connectors beyond the configured list are
          // numbered from 1. PHY 5 lies on connector 1 and gets id 2 when none is configured.
          // Slot, by contrast, counts PHYs and not connectors.
          c.ReceptacleID = connector < a.mpi.receptacleIds.size() ? a.mpi.receptacleIds[connector]
                                                                  : static_cast<uint8_t>(connector + 1);
          c.Slot = static_cast<uint16_t>(i);
          std::memcpy(&b[36 + sizeof c * i], &c, sizeof c);
        }
        break;
      }
      default:
        break;
    }
  } else if (s.type == kX && s.extType == kMpi2ExtPageTypeSasIoUnit && s.number == 1) {
    auto &p = at<Mpi2SasIoUnitPage1>(b);
    p.SASNarrowMaxQueueDepth = p.SASWideMaxQueueDepth = 128;
    p.NumPhys = static_cast<uint8_t>(phys);
    p.SATAMaxQDepth = 32;
    for (unsigned i = 0; i < phys; ++i) {
      Mpi2SasIoUnit1PhyData d{};
      d.Port = 0xFF;
      d.PortFlags = 0x01;
      // The high digit is the maximum rate and the low digit the minimum, so the generations
      // differ just in the maximum. Composer::sasPhy reports the same two values and has to be
      // kept in step.
      d.MaxMinLinkRate = m.generation == 2 ? 0xA8 : 0xB8;
      d.ControllerPhyDeviceInfo = kMpi2SasDeviceInfoSspInitiator | kMpi2SasDeviceInfoStpInitiator | kMpi2SasDeviceInfoSmpInitiator;
      std::memcpy(&b[20 + sizeof d * i], &d, sizeof d);
    }
  } else if (s.type == kX && s.extType == kMpi2ExtPageTypeSasIoUnit && s.number == 5) {
    // Byte 8 is the first one after the extended header. The PHY entries themselves stay zero.
    b[8] = static_cast<uint8_t>(phys);
  } else if (s.type == kX && s.extType == kMpi2ExtPageTypeEthernet) {
    // A MAC address of the board's own, made from its SAS address; the
    // interface starts disabled.
    for (size_t i = 0; i < 6; ++i) b[kEthernetMac + i] = static_cast<uint8_t>(a.sasAddress >> (8 * i));
  }
  // Stamped after the body, so that nothing written above can disturb the header.
  mpiStampHeader(s, s.attributes, &b);
  return b;
}

namespace {

// Get-next forms start from 0xFFFF (or 0xFF for numbers): the first.
bool nextAfter(uint32_t previous, uint32_t value) {
  // The comparison is strict, so a caller that passes the last handle it received moves on and
  // finally finds nothing. With handles 9 and 10, a previous value of 0xFFFF accepts 9, 9 accepts
  // 10, and 10 accepts neither. The first match is the next handle only if the caller goes through
  // its handles in ascending order.
  previous &= 0xFFFF;
  return previous == 0xFFFF || value > previous;
}

// The one form in which mpiReadPage refuses a request, whether the page is unknown, the address is
// wrong or nothing answers to it.
MpiPageAnswer invalidPage() {
  MpiPageAnswer r;
  r.iocStatus = kMpi2IocStatusConfigInvalidPage;
  return r;
}

// Composes one page of the live state; false when the address names nothing.
struct Composer {
  // Both references are borrowed for the duration of a single read. The methods write *out just
  // before they succeed and leave it untouched when they return false.
  const SimSystemState &sys;
  const SimAdapter &a;
  // The two parts of the page address: form holds the bits that select how to search, rest the
  // handle or number to search for. Address 0x20000009 splits into form 0x20000000 and rest 9.
  uint32_t form, rest;

  // Starts a page as zeros, with room for the header that mpiReadPage stamps later. A field that a
  // composer does not set therefore reads as zero.
  Bytes page(size_t size) const { return Bytes(size, 0); }

  [[nodiscard]] bool ioc0(Bytes *out) const {
    Bytes b = page(sizeof(Mpi2IocPage0));
    auto &p = at<Mpi2IocPage0>(b);
    p.VendorID = a.mpi.vendorId;
    p.DeviceID = a.mpi.deviceId;
    p.RevisionID = a.mpi.revision;
    // The PCI class code of a SAS controller: base class 01 for mass storage, subclass 07,
    // programming interface 0.
    p.ClassCode = 0x010700;
    p.SubsystemVendorID = a.mpi.subVendorId;
    p.SubsystemID = a.mpi.subDeviceId;
    *out = std::move(b);
    return true;
  }

  [[nodiscard]] bool ioc6(Bytes *out) const {
    Bytes b = page(sizeof(Mpi2IocPage6));
    auto &p = at<Mpi2IocPage6>(b);
    const SimMpi &m = a.mpi;
    // Without RAID firmware, or with RAID switched off, the page is still answered, but with zero
    // capabilities and limits. Its table row is not restricted to RAID firmware for this reason: a
    // host learns from the zeros that there is no RAID.
    if (m.irFirmware && !m.irDisabled) {
      p.CapabilitiesFlags = m.raidCapabilities;
      p.MaxDrivesRAID0 = 10;
      p.MaxDrivesRAID1 = 2;
      p.MaxDrivesRAID1E = 10;
      p.MaxDrivesRAID10 = 10;
      p.MinDrivesRAID0 = 2;
      p.MinDrivesRAID1 = 2;
      p.MinDrivesRAID1E = 3;
      p.MinDrivesRAID10 = 4;
      p.MaxGlobalHotSpares = m.maxGlobalHotSpares;
      p.MaxPhysDisks = m.maxPhysDisks;
      p.MaxVolumes = m.maxVolumes;
      p.MaxConfigs = 1;
      p.SupportedStripeSizeMapRAID0 = 0x00000080;
      p.SupportedStripeSizeMapRAID1E = 0x00000080;
      p.DefaultMetadataSize = m.metadataMb;
      p.MaxBadBlockTableEntries = 0x40;
    }
    *out = std::move(b);
    return true;
  }

  [[nodiscard]] bool ioUnit0(Bytes *out) const {
    Bytes b = page(sizeof(Mpi2IoUnitPage0));
    auto &p = at<Mpi2IoUnitPage0>(b);
    p.UniqueValue = a.sasAddress;
    // The default and the persistent version are both taken from one value, so they never differ
    // here.
    p.NvdataVersionDefault = a.mpi.nvdataVersion;
    p.NvdataVersionPersistent = a.mpi.nvdataVersion;
    *out = std::move(b);
    return true;
  }

  // The interface as its settings in effect make it.
  [[nodiscard]] bool ethernet0(Bytes *out) const {
    // This page has no storage of its own: it is derived from the stored page 1. It is refused
    // when page 1 is absent or shorter than 156 bytes, because the copies below read at fixed
    // offsets.
    auto it = a.mpi.pages.find(pageKey(kX, kMpi2ExtPageTypeEthernet, 1));
    if (it == a.mpi.pages.end() || it->second.current.size() < kEthernetPageSize) return false;
    const Bytes &settings = it->second.current;
    Bytes b = page(kEthernetPageSize);
    b[8] = 1;  // one interface
    uint32_t flags = 0;
    std::memcpy(&flags, &settings[kEthernetFlags], 4);
    // The two low flag bits, enabled and IPv6, carry over as the status and the others are
    // dropped. With flags of 2 the status is 2 and the media state stays 0, since that is copied
    // for an enabled interface alone. The addresses and the host name are shown either way.
    const uint32_t status = flags & 0x3;
    std::memcpy(&b[kEthernetFlags], &status, 4);
    if (status & 0x1) b[kEthernetMediaState] = settings[kEthernetMediaState];
    std::memcpy(&b[kEthernetMac], &settings[kEthernetMac], 6);
    // Address, mask, gateway and the two name servers; no DHCP address.
    std::memcpy(&b[kEthernetAddresses], &settings[kEthernetAddresses], 5 * 16);
    std::memcpy(&b[kEthernetHostName], &settings[kEthernetHostName], 32);
    *out = std::move(b);
    return true;
  }

  [[nodiscard]] bool ioUnit7(Bytes *out) const {
    Bytes b = page(sizeof(Mpi2IoUnitPage7));
    auto &p = at<Mpi2IoUnitPage7>(b);
    p.PCIeWidth = a.pcieLanes;
    // Width and speed follow the adapter, but the temperature and processor readings are
    // constants, so repeated reads return the same values.
    p.PCIeSpeed = a.mpi.generation == 2 ? 2 : 3;
    p.ProcessorState = 1;
    p.IOCTemperature = 48;
    p.IOCTemperatureUnits = 2;  // Celsius
    p.IOCSpeed = 1;
    *out = std::move(b);
    return true;
  }

  // The adapter's own PHYs and what hangs on them.
  [[nodiscard]] bool sasIoUnit0(Bytes *out) const {
    const unsigned phys = mpiPhyCount(a);
    // The topology is built once and the device list is read from it. The expander indexes in both
    // then mean the same thing, which the comparison below depends on.
    const SasTopology t = buildTopology(a);
    const std::vector<MpiDevice> devs = mpiSasDevices(a, t);
    Bytes b = page(16 + sizeof(Mpi2SasIoUnit0PhyData) * phys);
    b[12] = static_cast<uint8_t>(phys);
    for (unsigned i = 0; i < phys; ++i) {
      Mpi2SasIoUnit0PhyData d{};
      d.ControllerPhyDeviceInfo =
          kMpi2SasDeviceInfoSspInitiator | kMpi2SasDeviceInfoStpInitiator | kMpi2SasDeviceInfoSmpInitiator;
      d.ControllerDevHandle = mpiPhyHandle(i);
      // A PHY missing from the topology or without a link keeps a link rate and an attached handle
      // of zero and reports port 0xFF.
      if (i < t.controllerPhys.size() && t.controllerPhys[i].type != kTopoNone) {
        // A device attached directly is found by its parent handle and PHY. An expander on a wide
        // port records a single parent PHY, so the other PHYs find it by its index: on PHYs 0 to 3
        // with parent handle 1, PHY 0 matches either way and PHYs 1 to 3 just by the index.
        const TopoLink &l = t.controllerPhys[i];
        d.Port = t.controllerPort[i];
        d.NegotiatedLinkRate = negotiatedLinkRate(l.linkRate);
        // Every PHY of a wide port is attached to the same expander.
        for (const MpiDevice &x : devs)
          if ((x.parentHandle == mpiPhyHandle(i) && x.phyNum == i) || (l.expander >= 0 && x.expander == l.expander))
            d.AttachedDevHandle = x.handle;
      } else {
        d.Port = 0xFF;
      }
      std::memcpy(&b[16 + sizeof d * i], &d, sizeof d);
    }
    *out = std::move(b);
    return true;
  }

  // Handle forms common to device and expander pages: 0 the next handle
  // above the address, 0x20000000 the handle itself.
  template <class Pred>
  [[nodiscard]] bool pickDevice(const std::vector<MpiDevice> &devs, Pred pred, MpiDevice *out) const {
    // Takes the first match, so the list must be in ascending handle order for the get-next form
    // to be right. With handles 9, 10 and 12, rest 10 gives 12, 0xFFFF gives 9, and 12 gives
    // nothing, which ends the host's walk. Forms other than these two match no device.
    for (const MpiDevice &d : devs) {
      if (!pred(d)) continue;
      if ((form == kMpi2PgadFormGetNext && nextAfter(rest, d.handle)) ||
          (form == kMpi2PgadForm2 && d.handle == (rest & 0xFFFF))) {
        *out = d;
        return true;
      }
    }
    return false;
  }

  [[nodiscard]] bool sasDevice(uint8_t number, Bytes *out) const {
    MpiDevice d;
    if (!pickDevice(mpiSasDevices(a), [](const MpiDevice &) { return true; }, &d)) return false;
    if (number == 0) {
      Bytes b = page(sizeof(Mpi2SasDevicePage0));
      auto &p = at<Mpi2SasDevicePage0>(b);
      p.Slot = d.slot;
      p.EnclosureHandle = d.enclosureHandle;
      p.SASAddress = d.sasAddress;
      p.ParentDevHandle = d.parentHandle;
      p.PhyNum = d.phyNum;
      p.DevHandle = d.handle;
      // The access status is held apart from the device list and is looked up by handle.
      p.AccessStatus = mpiDriveExtra(a, d.handle).accessStatus;
      p.AttachedPhyIdentifier = d.attachedPhy;
      p.DeviceInfo = d.deviceInfo;
      p.Flags = kMpi2SasDevice0FlagsPresent;
      if (d.deviceInfo & kMpi2SasDeviceInfoSataDevice)
        p.Flags |= kMpi2SasDevice0FlagsPartialCapable | kMpi2SasDevice0FlagsSlumberCapable;
      p.PhysicalPort = d.port;
      p.MaxPortConnections = 1;
      // Drives other than SATA ones (interface 3) give their SAS address as the device name. SATA
      // drives, expanders and SES devices leave it zero.
      if (d.drive >= 0 && a.drives[static_cast<size_t>(d.drive)].interface != 3) p.DeviceName = d.sasAddress;
      *out = std::move(b);
    } else {
      Bytes b = page(sizeof(Mpi2SasDevicePage1));
      auto &p = at<Mpi2SasDevicePage1>(b);
      p.SASAddress = d.sasAddress;
      p.DevHandle = d.handle;
      // Bytes 5 and 6 of the FIS remain zero, which together with the values below is the
      // signature of an ATA disk and not of a packet device. Devices other than SATA ones leave
      // the whole FIS zero.
      if (d.deviceInfo & kMpi2SasDeviceInfoSataDevice) {
        p.InitialRegDeviceFIS[0] = 0x34;  // device-to-host register FIS with the ATA signature
        p.InitialRegDeviceFIS[2] = 0x50;
        p.InitialRegDeviceFIS[4] = 0x01;
        p.InitialRegDeviceFIS[12] = 0x01;
      }
      *out = std::move(b);
    }
    return true;
  }

  // Page 0 describes an expander found by either handle form. Page 1 describes a single PHY of it
  // and accepts one form, so the two find their expander by separate routes and share just the
  // lookups after it.
  [[nodiscard]] bool sasExpander(uint8_t number, Bytes *out) const {
    const SasTopology t = buildTopology(a);
    const std::vector<MpiDevice> devs = mpiSasDevices(a, t);
    auto isExp = [](const MpiDevice &d) { return d.expander >= 0; };
    MpiDevice e;
    uint8_t phy = 0;
    if (number == 0) {
      if (!pickDevice(devs, isExp, &e)) return false;
    } else {
      // Form 1: the PHY in bits 16-23 and the handle.
      if (form != kMpi2PgadForm1) return false;
      // A rest of 0x00030009 asks for PHY 3 of the expander with handle 9. Whether the expander
      // has such a PHY is checked further down, once its topology entry is known.
      phy = static_cast<uint8_t>(rest >> 16);
      bool found = false;
      for (const MpiDevice &d : devs)
        if (isExp(d) && d.handle == (rest & 0xFFFF)) e = d, found = true;
      if (!found) return false;
    }
    // The index is valid because the device list was read from this same topology, and the entry
    // leads on to the enclosure that holds the expander.
    const TopoExpander &tx = t.expanders[static_cast<size_t>(e.expander)];
    const SimEnclosure &en = a.enclosures[static_cast<size_t>(tx.enclosure)];
    if (number == 0) {
      Bytes b = page(sizeof(Mpi2SasExpanderPage0));
      auto &p = at<Mpi2SasExpanderPage0>(b);
      p.PhysicalPort = e.port;
      p.ReportGenLength = 0x11;
      p.EnclosureHandle = e.enclosureHandle;
      p.SASAddress = e.sasAddress;
      p.DevHandle = e.handle;
      p.ParentDevHandle = e.parentHandle;
      // The count keeps the low 16 bits of the enclosure's generation and so wraps: generation
      // 65537 reads as 1.
      p.ExpanderChangeCount = static_cast<uint16_t>(en.generation);
      p.NumPhys = static_cast<uint8_t>(tx.phys.size());
      // Counts the expanders between this one and the adapter by climbing the parent handles.
      // Handles up to the PHY count are the adapter's own and end the climb: with eight PHYs an
      // expander whose parent is handle 1 has level 0, and one below it has level 1. An unknown
      // parent also ends it, and the limit of 16 stops a circular chain.
      uint8_t level = 0;
      for (uint16_t parent = e.parentHandle; parent > mpiPhyCount(a) && level < 16; ++level) {
        auto up = std::find_if(devs.begin(), devs.end(), [&](const MpiDevice &d) { return d.handle == parent; });
        if (up == devs.end()) break;
        parent = up->parentHandle;
      }
      p.SASLevel = level;
      *out = std::move(b);
      return true;
    }
    if (phy >= tx.phys.size()) return false;
    const TopoLink &l = tx.phys[phy];
    Bytes b = page(sizeof(Mpi2SasExpanderPage1));
    auto &p = at<Mpi2SasExpanderPage1>(b);
    p.PhysicalPort = e.port;
    p.NumPhys = static_cast<uint8_t>(tx.phys.size());
    p.Phy = phy;
    // Expander PHYs report the same limits whatever the adapter's generation, unlike the adapter's
    // own PHYs in sasPhy.
    p.ProgrammedLinkRate = p.HwLinkRate = 0xB8;
    p.ExpanderDevHandle = e.handle;
    p.PhyIdentifier = phy;
    if (l.type != kTopoNone) {
      p.NegotiatedLinkRate = negotiatedLinkRate(l.linkRate);
      p.AttachedPhyIdentifier = l.phy;
      // The link leads up to the adapter, which is not in the device list. Its handle is worked
      // out from the PHY at the far end: PHY 2 has handle 3.
      if (l.controller) {
        p.AttachedDevHandle = mpiPhyHandle(l.phy);
        p.AttachedDeviceInfo = kMpi2SasDeviceInfoSspInitiator | kMpi2SasDeviceInfoStpInitiator | kMpi2SasDeviceInfoSmpInitiator;
      } else {
        for (const MpiDevice &d : devs) {
          // A drive has to match by index and by address, so that an entry for the same drive
          // under another address is not taken for this link. SES devices and expanders are told
          // by their index alone.
          bool match = (l.drive >= 0 && d.drive == l.drive && d.sasAddress == l.address) || (l.sesOf >= 0 && d.ses == l.sesOf) ||
                       (l.expander >= 0 && d.expander == l.expander);
          if (match) {
            p.AttachedDevHandle = d.handle;
            p.AttachedDeviceInfo = d.deviceInfo;
          }
        }
      }
    }
    *out = std::move(b);
    return true;
  }

  [[nodiscard]] bool sasPhy(uint8_t number, Bytes *out) const {
    // Form 0: the PHY number; form 1: the PHY table index (the same here).
    if (form != kMpi2PgadFormGetNext && form != kMpi2PgadForm1) return false;
    // Both accepted forms carry the PHY in the low byte. Other bits set in the rest make the
    // address invalid instead of being ignored.
    unsigned phy = rest & 0xFF;
    if ((rest & 0x0FFFFF00) || phy >= mpiPhyCount(a)) return false;
    const SasTopology t = buildTopology(a);
    // A PHY the topology does not list is treated as one without a link, so it still gets a page.
    const TopoLink l = phy < t.controllerPhys.size() ? t.controllerPhys[phy] : TopoLink{};
    const std::vector<MpiDevice> devs = mpiSasDevices(a, t);
    // Set just for a drive attached straight to this PHY. Behind an expander it stays null, and
    // then neither the slumber flag nor the error counters are filled in.
    const SimDrive *drive = l.drive >= 0 ? &a.drives[static_cast<size_t>(l.drive)] : nullptr;
    if (number == 0) {
      Bytes b = page(sizeof(Mpi2SasPhyPage0));
      auto &p = at<Mpi2SasPhyPage0>(b);
      p.OwnerDevHandle = mpiPhyHandle(phy);
      p.ProgrammedLinkRate = p.HwLinkRate = a.mpi.generation == 2 ? 0xA8 : 0xB8;
      if (l.type != kTopoNone) {
        // The same matching as in sasIoUnit0, including the search by index for wide ports, so
        // both pages name the same attached handle.
        for (const MpiDevice &d : devs)
          if ((d.parentHandle == mpiPhyHandle(phy) && d.phyNum == phy) || (l.expander >= 0 && d.expander == l.expander))
            p.AttachedDevHandle = d.handle;
        p.AttachedPhyIdentifier = l.phy;
        p.NegotiatedLinkRate = negotiatedLinkRate(l.linkRate);
        if (drive && drive->powerState) p.PhyInfo |= kMpi2SasPhyInfoSlumber;
      }
      *out = std::move(b);
    } else {
      Bytes b = page(sizeof(Mpi2SasPhyPage1));
      auto &p = at<Mpi2SasPhyPage1>(b);
      if (drive) {
        // The PHY shows the counters kept with its drive, so they go with the drive and not with
        // the PHY. A PHY that leads to an expander or to nothing shows zeros.
        p.InvalidDwordCount = drive->phyErrors[0];
        p.RunningDisparityErrorCount = drive->phyErrors[1];
        p.LossDwordSynchCount = drive->phyErrors[2];
        p.PhyResetProblemCount = drive->phyErrors[3];
      }
      *out = std::move(b);
    }
    return true;
  }

  // Enclosure page 0: the adapter's own enclosure (handle 1) and one per
  // enclosure. Form 0: the next handle; form 1: the handle.
  [[nodiscard]] bool enclosure0(Bytes *out) const {
    // Index -1 stands for the adapter's own enclosure, which has no entry among the enclosures.
    struct Row {
      uint16_t handle;
      int index;
    };
    std::vector<Row> rows = {{1, -1}};
    for (size_t i = 0; i < a.enclosures.size(); ++i)
      rows.push_back({mpiEnclosureIds(a, a.enclosures[i].deviceId).enclosureHandle, static_cast<int>(i)});
    // The enclosures are not stored by handle, and the get-next form takes the first row that
    // matches, so the rows are put in order first.
    std::sort(rows.begin(), rows.end(), [](const Row &x, const Row &y) { return x.handle < y.handle; });
    for (const Row &r : rows) {
      bool match = (form == kMpi2PgadFormGetNext && nextAfter(rest, r.handle)) ||
                   (form == kMpi2PgadForm1 && r.handle == (rest & 0xFFFF));
      if (!match) continue;
      Bytes b = page(sizeof(Mpi2SasEnclosurePage0));
      auto &p = at<Mpi2SasEnclosurePage0>(b);
      p.EnclosureHandle = r.handle;
      if (r.index < 0) {
        p.EnclosureLogicalID = a.sasAddress;
        p.NumSlots = static_cast<uint16_t>(mpiPhyCount(a));
      } else {
        const SimEnclosure &en = a.enclosures[static_cast<size_t>(r.index)];
        // An enclosure without a logical id of its own is identified by its SAS address.
        p.EnclosureLogicalID = en.logicalId ? en.logicalId : en.sasAddress;
        p.Flags = 0x0001;  // managed by an SES device
        p.NumSlots = en.slots;
        // Positions count from 1 and levels from 0: position 3 is level 2. A position of 0 gives
        // level 0, where subtracting would wrap.
        p.EnclosureLevel = en.position ? static_cast<uint8_t>(en.position - 1) : 0;
        p.SEPDevHandle = en.deviceId;
      }
      *out = std::move(b);
      return true;
    }
    return false;
  }

  [[nodiscard]] bool raidVolume(uint8_t number, Bytes *out) const {
    std::vector<const MpiVolume *> vols;
    for (const MpiVolume &v : a.mpi.volumes) vols.push_back(&v);
    // Sorts pointers, so the get-next form sees ascending handles while the adapter's own list
    // keeps its order.
    std::sort(vols.begin(), vols.end(), [](const MpiVolume *x, const MpiVolume *y) { return x->handle < y->handle; });
    const MpiVolume *v = nullptr;
    for (const MpiVolume *x : vols)
      if ((form == kMpi2PgadFormGetNext && nextAfter(rest, x->handle)) ||
          (form == kMpi2PgadForm1 && x->handle == (rest & 0xFFFF))) {
        v = x;
        break;
      }
    if (!v) return false;
    if (number == 0) {
      // The page grows with the volume: a fixed head and one entry for each member.
      Bytes b = page(kMpi2RaidVolPage0Head + sizeof(Mpi2RaidVol0PhysDisk) * v->members.size());
      auto &p = at<Mpi2RaidVolPage0>(b);
      p.DevHandle = v->handle;
      p.VolumeState = v->state;
      p.VolumeType = v->type;
      p.VolumeStatusFlags = mpiVolumeStatusFlags(a, *v);
      p.VolumeSettings = v->settings;
      p.HotSparePool = v->hotSparePool;
      p.MaxLBA = v->maxLba;
      p.StripeSize = v->stripeSize;
      p.BlockSize = v->blockSize;
      p.SupportedPhysDisks = 10;
      p.ResyncRate = v->resyncRate;
      p.DataScrubDuration = v->dataScrubDuration;
      p.NumPhysDisks = static_cast<uint8_t>(v->members.size());
      // A reason for being inactive is shown just while the volume is inactive, even if an older
      // one is still stored.
      p.InactiveStatus = v->inactive ? v->inactiveStatus : 0;
      for (size_t i = 0; i < v->members.size(); ++i) {
        Mpi2RaidVol0PhysDisk d{};
        d.PhysDiskNum = v->members[i];
        // A member whose disk record is gone is still listed, with map 0, so that the number of
        // entries agrees with NumPhysDisks.
        const MpiPhysDisk *pd = mpiPhysDisk(a, v->members[i]);
        d.PhysDiskMap = pd ? pd->map : 0;
        std::memcpy(&b[kMpi2RaidVolPage0Head + sizeof d * i], &d, sizeof d);
      }
      *out = std::move(b);
    } else {
      Bytes b = page(sizeof(Mpi2RaidVolPage1));
      auto &p = at<Mpi2RaidVolPage1>(b);
      p.DevHandle = v->handle;
      // The identifier is made of the WWID, the adapter's SAS address and the creation time, at
      // bytes 0, 8 and 16. The WWID has to stay first: the designator from mpiVolumeVpd83 repeats
      // these bytes, and the host matches a volume by them.
      std::memcpy(p.GUID, &v->wwid, 8);
      std::memcpy(p.GUID + 8, &a.sasAddress, 8);
      std::memcpy(p.GUID + 16, &v->createdAt, 4);
      std::memcpy(p.Name, v->name.data(), std::min<size_t>(v->name.size(), sizeof p.Name));
      p.WWID = v->wwid;
      *out = std::move(b);
    }
    return true;
  }

  [[nodiscard]] bool raidPhysDisk(uint8_t number, Bytes *out) const {
    std::vector<const MpiPhysDisk *> disks;
    for (const MpiPhysDisk &d : a.mpi.physDisks) disks.push_back(&d);
    std::sort(disks.begin(), disks.end(), [](const MpiPhysDisk *x, const MpiPhysDisk *y) { return x->num < y->num; });
    const MpiPhysDisk *pd = nullptr;
    for (const MpiPhysDisk *d : disks) {
      // Disk numbers are one byte, so the walk starts at 0xFF and nextAfter, which compares 16
      // bits, does not fit. With disks 0 and 1, rest 0xFF gives disk 0, 0 gives disk 1, and 1
      // gives none. Searching by device handle is open to page 0 alone.
      bool match = false;
      if (form == kMpi2PgadFormGetNext) match = (rest & 0xFF) == 0xFF || d->num > (rest & 0xFF);
      else if (form == kMpi2PgadForm1) match = d->num == (rest & 0xFF);
      else if (form == kMpi2PgadForm2 && number == 0) match = d->deviceId == (rest & 0xFFFF);
      if (match) {
        pd = d;
        break;
      }
    }
    // A disk the firmware could take into a volume (not yet a RAID disk)
    // answers page 0 by its handle as not configured, with its sizes.
    MpiPhysDisk candidate;
    // Tried just when no RAID disk has that handle. NVMe drives and devices that are not disks
    // (SCSI type other than 0) are refused. The number 0xFF tells the host that the disk has none
    // yet.
    if (!pd && form == kMpi2PgadForm2 && number == 0) {
      const SimDrive *d = mpiDrive(a, static_cast<uint16_t>(rest & 0xFFFF));
      if (d && !mpiIsNvme(*d) && d->ext.scsiType == 0) {
        candidate.num = 0xFF;
        candidate.deviceId = static_cast<uint16_t>(rest & 0xFFFF);
        candidate.state = kMpi2PhysDiskStateNotConfigured;
        // Points at the local above, which outlives all uses of pd in this method.
        pd = &candidate;
      }
    }
    if (!pd) return false;
    const SimDrive *drive = mpiDrive(a, pd->deviceId);
    // A pulled drive is no longer among the present ones, but its RAID disk record may remain.
    // Looking it up here lets the page still give its identity and sizes; if it is found in
    // neither place, those fields stay zero.
    if (!drive)
      for (const SimDrive &x : a.pulled)
        if (x.deviceId == pd->deviceId) drive = &x;
    if (number == 0) {
      Bytes b = page(sizeof(Mpi2RaidPhysDiskPage0));
      auto &p = at<Mpi2RaidPhysDiskPage0>(b);
      p.DevHandle = pd->deviceId;
      p.PhysDiskNum = pd->num;
      p.HotSparePool = pd->hotSparePool;
      p.PhysDiskState = pd->state;
      p.OfflineReason = pd->state == kMpi2PhysDiskStateOffline ? pd->offlineReason : 0;
      p.IncompatibleReason = pd->incompatibleReason;
      p.PhysDiskStatusFlags = pd->flags;
      if (const MpiVolume *v = mpiVolume(a, pd->volume); v && v->inactive)
        p.PhysDiskStatusFlags |= kMpi2PhysDiskFlagsInactiveVolume;
      if (drive) {
        // These fields are padded with spaces, as SCSI inquiry data is, and not with zeros as
        // putText does.
        auto text = [](uint8_t *dst, size_t size, const std::string &s) {
          std::memset(dst, ' ', size);
          std::memcpy(dst, s.data(), std::min(s.size(), size));
        };
        // SATA drives report "ATA" as the vendor in place of the vendor stored with the drive, as
        // is usual for such drives behind a SCSI interface.
        text(p.VendorID, sizeof p.VendorID, drive->interface == 3 ? "ATA" : drive->vendor);
        text(p.ProductID, sizeof p.ProductID, drive->product);
        text(p.ProductRevLevel, sizeof p.ProductRevLevel, drive->revision);
        text(p.SerialNum, sizeof p.SerialNum, drive->serial);
        p.PhysDiskAttributes = static_cast<uint8_t>((drive->interface == 3 ? kMpi2PhysDiskAttrSata : kMpi2PhysDiskAttrSas) |
                                                    (drive->media ? kMpi2PhysDiskAttrSsd : kMpi2PhysDiskAttrHdd));
        // Last addresses are one less than block counts, and a count of 0 stays 0 instead of
        // wrapping. The three sizes shrink in turn. With 512-byte blocks, 128 MiB is 262144
        // blocks, so 1000000 usable blocks give a HostMaxLBA of 999999 and, coerced to 786432, a
        // CoercedMaxLBA of 786431.
        p.DeviceMaxLBA = drive->rawBlocks ? drive->rawBlocks - 1 : 0;
        uint64_t usable = mpiUsableBlocks(a, *drive);
        p.HostMaxLBA = usable ? usable - 1 : 0;
        const uint64_t coerced = mpiCoercedBlocks(a, *drive);
        p.CoercedMaxLBA = coerced ? coerced - 1 : 0;
        p.BlockSize = drive->blockSize;
      }
      *out = std::move(b);
    } else {
      // A dual-ported drive whose second path is broken lists that path
      // after the first one.
      auto extra = a.mpi.driveExtras.find(pd->deviceId);
      // Not a flag but the address of the lost second path; 0 means there is no such path to list.
      const uint64_t broken = extra != a.mpi.driveExtras.end() ? extra->second.brokenPath : 0;
      const uint8_t count = broken ? 2 : 1;
      Bytes b = page(offsetof(Mpi2RaidPhysDiskPage1, PhysicalDiskPath) + count * sizeof(Mpi2RaidPhysDisk1Path));
      auto &p = at<Mpi2RaidPhysDiskPage1>(b);
      p.NumPhysDiskPaths = count;
      p.PhysDiskNum = pd->num;
      Mpi2RaidPhysDisk1Path &path = p.PhysicalDiskPath[0];
      path.DevHandle = pd->deviceId;
      path.WWID = drive ? drive->sasAddress : 0;
      path.OwnerWWID = a.sasAddress;
      // A disk record without any drive behind it has its first path marked broken, with a WWID of
      // 0.
      path.Flags = drive ? 0 : kMpi2PhysDisk1PathBroken;
      if (broken) {
        Mpi2RaidPhysDisk1Path second{};
        // The broken path has no device behind it and so gets the handle value 0xFFFF. It keeps
        // its WWID, by which the host can tell which path was lost.
        second.DevHandle = 0xFFFF;
        second.WWID = broken;
        second.OwnerWWID = a.sasAddress;
        second.Flags = kMpi2PhysDisk1PathBroken;
        std::memcpy(b.data() + offsetof(Mpi2RaidPhysDiskPage1, PhysicalDiskPath) + sizeof second, &second, sizeof second);
      }
      *out = std::move(b);
    }
    return true;
  }

  // Configurations: number 0 holds the active volumes, their disks and the
  // hot spares; each inactive (foreign) volume is a configuration of its
  // own from number 1. Form 0 the next number (0xFF: the first), form 1 the
  // number, form 2 the active configuration.
  [[nodiscard]] bool raidConfig(Bytes *out) const {
    // The configurations are not stored: the list is worked out from the volumes and disks on each
    // read.
    struct Config {
      uint8_t num;
      bool foreign;
      std::vector<const MpiVolume *> vols;
    };
    std::vector<Config> configs;
    Config active{0, false, {}};
    for (const MpiVolume &v : a.mpi.volumes)
      if (!v.inactive) active.vols.push_back(&v);
    bool spares = false;
    // A RAID disk that belongs to no volume is a hot spare. Spares alone are enough to make an
    // active configuration.
    for (const MpiPhysDisk &d : a.mpi.physDisks) spares = spares || !d.volume;
    // Without active volumes and spares there is no configuration 0, and a walk begins with the
    // first foreign one or finds nothing.
    if (!active.vols.empty() || spares) configs.push_back(active);
    // Foreign numbers follow the order of the volume list, so they are not lasting names: when the
    // first foreign volume goes away, the next one takes number 1.
    uint8_t n = 1;
    for (const MpiVolume &v : a.mpi.volumes)
      if (v.inactive) configs.push_back({n++, true, {&v}});
    const Config *c = nullptr;
    for (const Config &x : configs) {
      bool match = false;
      // Numbers are one byte, as for physical disks, and the list is already in ascending order.
      // The form for the active configuration disregards the rest of the address.
      if (form == kMpi2PgadFormGetNext) match = (rest & 0xFF) == 0xFF || x.num > (rest & 0xFF);
      else if (form == kMpi2PgadForm1) match = x.num == (rest & 0xFF);
      else if (form == kMpi2PgadForm2) match = !x.foreign;
      if (match) {
        c = &x;
        break;
      }
    }
    if (!c) return false;
    std::vector<Mpi2RaidConfig0Element> els;
    uint8_t disks = 0, hs = 0;
    // A volume is followed directly by its members, and the spares come last. One mirror of two
    // disks with one spare gives four elements and the counts 1 volume, 2 disks and 1 spare:
    // spares are not counted among the disks.
    for (const MpiVolume *v : c->vols) {
      Mpi2RaidConfig0Element e{};
      e.ElementFlags = kMpi2RaidConfig0ElementVolume;
      e.VolDevHandle = v->handle;
      els.push_back(e);
      for (uint8_t num : v->members) {
        Mpi2RaidConfig0Element d{};
        d.ElementFlags = kMpi2RaidConfig0ElementVolPhysDisk;
        d.VolDevHandle = v->handle;
        d.PhysDiskNum = num;
        // A member without a disk record keeps its element with a device handle of 0.
        if (const MpiPhysDisk *pd = mpiPhysDisk(a, num)) d.PhysDiskDevHandle = pd->deviceId;
        els.push_back(d);
        ++disks;
      }
    }
    // Spares belong to the active configuration and are left out of foreign ones.
    if (!c->foreign)
      for (const MpiPhysDisk &pd : a.mpi.physDisks)
        if (!pd.volume) {
          Mpi2RaidConfig0Element e{};
          e.ElementFlags = kMpi2RaidConfig0ElementHotSpare;
          e.HotSparePool = pd.hotSparePool;
          e.PhysDiskNum = pd.num;
          e.PhysDiskDevHandle = pd.deviceId;
          els.push_back(e);
          ++hs;
        }
    Bytes b = page(48 + sizeof(Mpi2RaidConfig0Element) * els.size());
    auto &p = at<Mpi2RaidConfigPage0>(b);
    p.NumHotSpares = hs;
    p.NumPhysDisks = disks;
    p.NumVolumes = static_cast<uint8_t>(c->vols.size());
    p.ConfigNum = c->num;
    p.Flags = c->foreign ? kMpi2RaidConfig0FlagForeign : 0;
    // The adapter's address and the configuration number together make the identifier distinct
    // among this adapter's configurations.
    std::memcpy(p.ConfigGUID, &a.sasAddress, 8);
    p.ConfigGUID[8] = c->num;
    p.NumElements = static_cast<uint8_t>(els.size());
    if (!els.empty()) std::memcpy(&b[48], els.data(), sizeof(Mpi2RaidConfig0Element) * els.size());
    *out = std::move(b);
    return true;
  }

  [[nodiscard]] bool log0(Bytes *out) const {
    // The log is a single page, so any address other than 0 is refused.
    if (rest || form) return false;
    // The whole log goes into one page, in the order it is held, with the entry count at byte 16.
    // An empty log gives just the head and a count of 0.
    Bytes b = page(kMpi2LogPage0Head + sizeof(Mpi2LogPage0Entry) * a.mpi.log.size());
    uint16_t count = static_cast<uint16_t>(a.mpi.log.size());
    std::memcpy(&b[16], &count, 2);
    size_t i = 0;
    for (const MpiLogEntry &e : a.mpi.log) {
      Mpi2LogPage0Entry x{};
      x.TimeStamp = e.timeStamp;
      x.LogSequence = e.sequence;
      x.LogEntryQualifier = e.qualifier;
      std::memcpy(x.LogData, e.data, sizeof x.LogData);
      std::memcpy(&b[kMpi2LogPage0Head + sizeof x * i++], &x, sizeof x);
    }
    *out = std::move(b);
    return true;
  }

  [[nodiscard]] bool pcieDevice(Bytes *out) const {
    // The get-next form relies on mpiPcieDrives listing the drives in handle order.
    for (size_t i : mpiPcieDrives(a)) {
      const SimDrive &d = a.drives[i];
      bool match = (form == kMpi2PgadFormGetNext && nextAfter(rest, d.deviceId)) ||
                   (form == kMpi2PgadForm2 && d.deviceId == (rest & 0xFFFF));
      if (!match) continue;
      Bytes b = page(sizeof(Mpi26PcieDevicePage0));
      auto &p = at<Mpi26PcieDevicePage0>(b);
      // Enclosure 0xFFFF means that the drive sits in no enclosure; it is then shown in the
      // adapter's own, handle 1, and an unset slot of 0xFF becomes 0. Inside an enclosure the slot
      // is passed on as it is, even when it is 0xFF.
      p.Slot = d.enclosureDeviceId == 0xFFFF ? static_cast<uint16_t>(d.slot == 0xFF ? 0 : d.slot) : d.slot;
      p.EnclosureHandle = d.enclosureDeviceId == 0xFFFF ? 1 : mpiEnclosureIds(a, d.enclosureDeviceId).enclosureHandle;
      p.WWID = d.sasAddress;
      p.DevHandle = d.deviceId;
      p.AccessStatus = mpiDriveExtra(a, d.deviceId).accessStatus;
      p.DeviceInfo = kMpi26PcieDeviceInfoNvme;
      p.Flags = 0x0001;
      p.MaxPortWidth = p.NegotiatedPortWidth = 4;
      p.NegotiatedLinkRate = 3;
      *out = std::move(b);
      return true;
    }
    return false;
  }
};

}  // namespace

// Looks up the row and hands over; an unknown page arrives there as null and is refused.
MpiPageAnswer mpiReadPage(const SimSystemState &sys, const SimAdapter &a, uint8_t type, uint8_t extType,
                          uint8_t number, uint32_t address) {
  return mpiReadPage(sys, a, mpiPageSpec(type, extType, number), address);
}

// Takes a row already looked up, so a caller that holds one is spared the search. It refuses a
// null row, and pages for RAID firmware on an adapter without it. A successful answer carries the
// whole page, header included.
MpiPageAnswer mpiReadPage(const SimSystemState &sys, const SimAdapter &a, const MpiPageSpec *desc, uint32_t address) {
  if (!desc || (desc->irOnly && !a.mpi.irFirmware)) return invalidPage();
  const uint8_t type = desc->type, extType = desc->extType, number = desc->number;
  MpiPageAnswer r;
  r.attributes = desc->attributes;
  // The table calls the log changeable, but an adapter may not allow it. The attribute is lowered
  // before the stamp below, so the header and the answer agree.
  if (desc->type == kX && desc->extType == kMpi2ExtPageTypeLog && !a.mpi.logChangeable) r.attributes = kR;
  if (desc->kept) {
    // A stored page exists once per adapter, so there is nothing to address. One missing from the
    // stored set is refused too; mpiDefaultPage is not used to stand in for it.
    if (address) return invalidPage();
    auto it = a.mpi.pages.find(pageKey(desc->type, desc->extType, desc->number));
    if (it == a.mpi.pages.end()) return invalidPage();
    // A copy, so the stamp at the end leaves the stored page as it was.
    r.page = it->second.current;
  } else {
    Composer c{sys, a, address & kMpi2PgadFormMask, address & ~kMpi2PgadFormMask};
    bool ok = false;
    // Just rows that are not kept get here, which is why the two-way choices suffice: an IO unit
    // page is 0 or 7, an IOC page 0 or 6. A new composed page needs a branch here as well as its
    // table row, or it is refused. Pages that describe the adapter as a whole accept address 0
    // alone.
    switch (type) {
      case kMpi2PageTypeIoUnit: ok = !address && (number == 0 ? c.ioUnit0(&r.page) : c.ioUnit7(&r.page)); break;
      case kMpi2PageTypeIoc: ok = !address && (number == 0 ? c.ioc0(&r.page) : c.ioc6(&r.page)); break;
      case kMpi2PageTypeRaidVolume: ok = c.raidVolume(number, &r.page); break;
      case kMpi2PageTypeRaidPhysDisk: ok = c.raidPhysDisk(number, &r.page); break;
      case kX:
        switch (extType) {
          case kMpi2ExtPageTypeSasIoUnit: ok = !address && c.sasIoUnit0(&r.page); break;
          case kMpi2ExtPageTypeSasExpander: ok = c.sasExpander(number, &r.page); break;
          case kMpi2ExtPageTypeSasDevice: ok = c.sasDevice(number, &r.page); break;
          case kMpi2ExtPageTypeSasPhy: ok = c.sasPhy(number, &r.page); break;
          case kMpi2ExtPageTypeLog: ok = c.log0(&r.page); break;
          case kMpi2ExtPageTypeEnclosure: ok = c.enclosure0(&r.page); break;
          case kMpi2ExtPageTypeRaidConfig: ok = c.raidConfig(&r.page); break;
          case kMpi2ExtPageTypePcieDevice: ok = c.pcieDevice(&r.page); break;
          case kMpi2ExtPageTypeEthernet: ok = !address && c.ethernet0(&r.page); break;
          default: break;
        }
        break;
      default: break;
    }
    if (!ok) return invalidPage();
  }
  // Done last, because the length in the header comes from the finished page. Stored pages are
  // stamped as well, so their header follows the table and not the stored bytes.
  mpiStampHeader(*desc, r.attributes, &r.page);
  return r;
}

}  // namespace hwsim

// The SAS topology record of CTRL/6 that both libraries build by a
// depth-first walk: the header with one entry per adapter PHY, then the
// expander and end-device nodes in the order they were first met. The
// record, its expander table and the drives already placed live here;
// how each library learns what hangs behind an expander PHY (SMP DISCOVER
// or the expander pages) stays with the library.
#ifndef HBA_COMMON_MPT_TOPOLOGY_H
#define HBA_COMMON_MPT_TOPOLOGY_H

#include <stdint.h>

#include <functional>
#include <memory>
#include <vector>

#include "ambrisol/AbLibCommand.h"
#include "hba/common/MptDcmd.h"

namespace hba {

inline constexpr uint32_t kMptTopologyNodesAt = 200;
inline constexpr uint32_t kMptTopologyExpanders = 128;
inline constexpr uint32_t kMptTopologyExpanderPhys = 128;
inline constexpr uint32_t kMptEndDeviceNodeSize = 44;

// Attached device types of the record.
inline constexpr uint8_t kTopoNoDevice = 0;
inline constexpr uint8_t kTopoController = 1;
inline constexpr uint8_t kTopoEdgeExpander = 2;
inline constexpr uint8_t kTopoFanoutExpander = 3;
inline constexpr uint8_t kTopoEndDevice = 4;

inline bool IsTopoExpander(uint8_t type) { return type == kTopoEdgeExpander || type == kTopoFanoutExpander; }

// A drive of the library's drive list, with both its SAS addresses.
struct TopologyDrive {
  uint16_t deviceId;
  uint64_t sasAddress[2];
};

// The record type of a SAS device-type code (0 none, 1 end device, 2 edge,
// 3 fanout expander); false for any other code (the type is then 0).
bool MapTopologyDeviceType(uint8_t code, uint8_t *type);
// Protocol bits of a device on an adapter PHY, from its PHY connection.
uint8_t GetDeviceTypePhyConn(const AB_PHY_CONNECTION_S &phy);

class TopologyRecord {
 public:
  struct Expander {
    uint32_t node;  // offset of its node in the record
    uint64_t sasAddress;
    uint8_t phyVisited[kMptTopologyExpanderPhys];
    uint32_t visited;
  };

  // A zeroed record of `size` bytes over the given drives. The record is
  // cleared as the walk reaches into it, not all at once: a walk fills a
  // small part of it.
  TopologyRecord(uint32_t size, std::vector<TopologyDrive> drives);

  // The record from `offset` on, for at most 8 bytes (within the record).
  // The record never moves, so the pointer stays good while the record
  // lives.
  uint8_t *at(uint32_t offset) { return span(offset, 8); }
  // Whether `size` bytes from `offset` lie inside the record.
  bool fits(uint32_t offset, uint32_t size) const { return uint64_t{offset} + size <= m_size; }

  Expander *find(uint64_t sasAddress);
  // The node of a known expander, or a new table entry whose node goes at
  // the fill position; 0 when the table is full.
  [[nodiscard]] uint32_t FindExpander(uint32_t fill, uint64_t sasAddress, bool *isNew);
  // The node of a drive already placed (either SAS address), else the fill
  // position, the drive then marked placed there.
  [[nodiscard]] uint32_t findIfVisited(uint32_t fill, uint64_t sasAddress, bool *isNew);
  // The device id of the drive holding the address; false when none.
  bool deviceIdOf(uint64_t sasAddress, uint16_t *deviceId) const;

  // A new expander node at `node` (type, address, protocol bits, `phys`
  // PHY entries, fewer when the record has no room); the fill position
  // past it.
  [[nodiscard]] uint32_t PlaceExpander(uint32_t node, uint8_t type, uint64_t sasAddress, uint8_t protocols, uint8_t phys);
  // The PHY entry `phy` of the expander node `node` (null beyond its PHYs).
  uint8_t *ExpanderPhy(uint32_t node, uint32_t phy);
  // A PHY entry of an expander: type, attached PHY, node offset.
  static void SetPhyEntry(uint8_t *entry, uint8_t type, uint8_t phy, uint32_t node);
  // The node of a known expander, or of a new one placed at the fill
  // position with its type and address, the fill position moved past it:
  // `describe`, asked only for a new expander, gives its PHY count and
  // protocol bits. False when the expander table is full or the record has
  // no room for the new node with all its PHY entries: nothing is written,
  // the expander is not entered (a later path to it finds no node that was
  // never written) and `*node` is 0.
  [[nodiscard]] bool AddExpander(uint32_t *fill, uint8_t type, uint64_t sasAddress,
                                 const std::function<void(uint8_t *phys, uint8_t *protocols)> &describe,
                                 uint32_t *node);
  // An end device at the fill position (device id from `idOf`), or one
  // more path of a drive already placed; the node's offset. False when the
  // record has no room for the node: nothing is written, the drive is not
  // marked placed and `*node` is 0 (no node).
  [[nodiscard]] bool AddEndDevice(uint32_t *fill, uint64_t sasAddress, uint8_t protocols,
                                  const std::function<uint16_t(uint64_t)> &idOf, uint32_t *node);

  // Total length at offset 2, then the record into the command's buffer (at
  // most its data size) and the data size set to the total; false when the
  // buffer was smaller than the record.
  bool CopyOut(AB_LIB_CMD_PARAM_S *rec, uint32_t fill);

  size_t driveCount() const { return m_drives.size(); }

 private:
  struct PdVisit {
    uint32_t node;
    uint32_t visited;
  };
  // `length` bytes from `offset` (cut at the record's end), cleared first
  // if the walk has not reached them yet.
  uint8_t *span(uint32_t offset, uint32_t length);
  // The drive holding the address (either SAS address), or -1.
  int driveIndex(uint64_t sasAddress) const;

  std::unique_ptr<uint8_t[]> m_buf;  // m_size bytes, the first m_cleared zeroed or written
  uint32_t m_size;
  uint32_t m_cleared = 0;
  std::vector<TopologyDrive> m_drives;
  std::vector<PdVisit> m_pdVisited;
  std::vector<Expander> m_expanders;
};

}  // namespace hba

#endif

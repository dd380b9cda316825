/*
 * Builds the record in one fixed buffer whose nodes are addressed by byte offset. The walk carries
 * a fill position: AddExpander and AddEndDevice look the SAS address up first, answer the known
 * node if there is one, and otherwise write a node at the fill position and move it on. Bytes are
 * reached through span, which zeroes the buffer just ahead of use. CopyOut comes last, as it
 * stamps the total length.
 */
#include "hba/common/MptTopology.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace hba {
namespace {

// memcpy because fields need not be aligned: an end device at 200 has its address at 212, no
// multiple of 8.
void wr16(uint8_t *p, uint16_t v) { std::memcpy(p, &v, 2); }
void wr64(uint8_t *p, uint64_t v) { std::memcpy(p, &v, 8); }

}  // namespace

bool MapTopologyDeviceType(uint8_t code, uint8_t *type) {
  switch (code) {
    case 0: *type = kTopoNoDevice; return true;
    case 1: *type = kTopoEndDevice; return true;
    case 2: *type = kTopoEdgeExpander; return true;
    case 3: *type = kTopoFanoutExpander; return true;
    default: *type = kTopoNoDevice; return false;
  }
}

// Moves single flag bits to their record positions: typeAndFlags 0x48 (bits 6 and 3) with
// targetFlags 0 gives 0x81.
uint8_t GetDeviceTypePhyConn(const AB_PHY_CONNECTION_S &p) {
  auto bit = [](uint8_t b, int from, int to) { return static_cast<uint8_t>(((b >> from) & 1u) << to); };
  return static_cast<uint8_t>(bit(p.typeAndFlags, 6, 0) | bit(p.typeAndFlags, 5, 1) | bit(p.typeAndFlags, 4, 2) |
                              bit(p.targetFlags, 1, 4) | bit(p.targetFlags, 0, 5) | bit(p.typeAndFlags, 7, 6) |
                              bit(p.typeAndFlags, 3, 7));
}

// The buffer starts uninitialized. m_pdVisited runs parallel to m_drives and takes its size from
// it, so m_drives must stay declared first.
TopologyRecord::TopologyRecord(uint32_t size, std::vector<TopologyDrive> drives)
    : m_buf(new uint8_t[size]),
      m_size(size),
      m_drives(std::move(drives)),
      m_pdVisited(m_drives.size(), PdVisit{0, 0}) {}

uint8_t *TopologyRecord::span(uint32_t offset, uint32_t length) {
  const uint64_t end = std::min<uint64_t>(uint64_t{offset} + length, m_size);
  if (end > m_cleared) {
    // Whole pages at a time, so that a walk clears in a few steps.
    constexpr uint64_t kStep = 4096;
    // With nothing cleared yet, offset 4090 and length 8 end at 4098, so 8192 bytes are zeroed.
    // Bytes below m_cleared may already hold data and are not touched again.
    const uint64_t upTo = std::min<uint64_t>((end + kStep - 1) / kStep * kStep, m_size);
    std::memset(m_buf.get() + m_cleared, 0, upTo - m_cleared);
    m_cleared = static_cast<uint32_t>(upTo);
  }
  return m_buf.get() + offset;
}

TopologyRecord::Expander *TopologyRecord::find(uint64_t sasAddress) {
  for (Expander &e : m_expanders)
    if (e.sasAddress == sasAddress) return &e;
  return nullptr;
}

uint32_t TopologyRecord::FindExpander(uint32_t fill, uint64_t sasAddress, bool *isNew) {
  if (Expander *e = find(sasAddress)) {
    *isNew = false;
    return e->node;
  }
  *isNew = true;
  // 0 can mean "full" because offset 0 belongs to the header, never to a node.
  if (m_expanders.size() >= kMptTopologyExpanders) return 0;
  Expander e{};
  e.node = fill;
  e.sasAddress = sasAddress;
  // Growing the vector may move its entries, so an Expander pointer from an earlier find must not
  // be used after this.
  m_expanders.push_back(e);
  return fill;
}

int TopologyRecord::driveIndex(uint64_t sasAddress) const {
  for (size_t i = 0; i < m_drives.size(); ++i)
    if (m_drives[i].sasAddress[0] == sasAddress || m_drives[i].sasAddress[1] == sasAddress) return static_cast<int>(i);
  return -1;
}

uint32_t TopologyRecord::findIfVisited(uint32_t fill, uint64_t sasAddress, bool *isNew) {
  *isNew = true;
  const int i = driveIndex(sasAddress);
  // An address outside the drive list has no visit slot, so it counts as new at every meeting.
  if (i < 0) return fill;
  if (m_pdVisited[i].visited) {
    *isNew = false;
    return m_pdVisited[i].node;
  }
  m_pdVisited[i] = PdVisit{fill, 1};
  return fill;
}

bool TopologyRecord::deviceIdOf(uint64_t sasAddress, uint16_t *deviceId) const {
  for (const TopologyDrive &d : m_drives)
    if (d.sasAddress[0] == sasAddress || d.sasAddress[1] == sasAddress) {
      *deviceId = d.deviceId;
      return true;
    }
  return false;
}

uint32_t TopologyRecord::PlaceExpander(uint32_t node, uint8_t type, uint64_t sasAddress, uint8_t protocols,
                                       uint8_t phys) {
  if (!fits(node, 16)) return node;
  // When only the 16-byte head fits, the count is stored as 0 and ExpanderPhy then answers null
  // for that node.
  if (!fits(node, 16 + 8u * phys)) phys = 0;
  uint8_t *n = span(node, 16 + 8u * phys);
  n[0] = type;
  wr64(n + 8, sasAddress);
  n[4] = protocols;
  n[1] = phys;
  return node + 16 + 8u * phys;
}

uint8_t *TopologyRecord::ExpanderPhy(uint32_t node, uint32_t phy) {
  if (!fits(node, 16) || phy >= *span(node + 1, 1)) return nullptr;
  return span(node + 16 + 8 * phy, 8);
}

void TopologyRecord::SetPhyEntry(uint8_t *entry, uint8_t type, uint8_t phy, uint32_t node) {
  entry[0] = type;
  entry[1] = phy;
  wr16(entry + 4, static_cast<uint16_t>(node));
}

bool TopologyRecord::AddExpander(uint32_t *fill, uint8_t type, uint64_t sasAddress,
                                 const std::function<void(uint8_t *, uint8_t *)> &describe, uint32_t *node) {
  *node = 0;
  bool isNew = false;
  const uint32_t at = FindExpander(*fill, sasAddress, &isNew);
  if (at == 0) return false;  // the table is full
  if (!isNew) {
    *node = at;
    return true;
  }
  uint8_t phys = 0, protocols = 0;
  // Without room for the head, phys stays 0 and the next check still fails, so the device is not
  // queried in vain.
  if (fits(at, 16)) describe(&phys, &protocols);
  if (!fits(at, 16 + 8u * phys)) {
    m_expanders.pop_back();  // the entry FindExpander just made
    return false;
  }
  *fill = PlaceExpander(at, type, sasAddress, protocols, phys);
  *node = at;
  return true;
}

bool TopologyRecord::AddEndDevice(uint32_t *fill, uint64_t sasAddress, uint8_t protocols,
                                  const std::function<uint16_t(uint64_t)> &idOf, uint32_t *node) {
  *node = 0;
  // Where the node would be, looked at before the drive is marked placed
  // there: a drive whose node does not fit is placed nowhere, and a later
  // path of it finds no node that was never written.
  const int i = driveIndex(sasAddress);
  const uint32_t at = i >= 0 && m_pdVisited[i].visited ? m_pdVisited[i].node : *fill;
  if (!fits(at, kMptEndDeviceNodeSize)) return false;
  bool isNew = false;
  *node = findIfVisited(*fill, sasAddress, &isNew);
  uint8_t *n = span(*node, kMptEndDeviceNodeSize);
  if (isNew) {
    n[0] = kTopoEndDevice;
    n[1] = 1;
    wr16(n + 2, idOf(sasAddress));
    n[4] = protocols;
    wr64(n + 12, sasAddress);
    *fill += kMptEndDeviceNodeSize;
  } else if (n[1] < 2) {
    // n[1] counts the paths held: the second address goes to 12 + 16 = 28, and further paths leave
    // the node unchanged.
    wr64(n + 12 + 16 * n[1], sasAddress);
    ++n[1];
  }
  return true;
}

bool TopologyRecord::CopyOut(AB_LIB_CMD_PARAM_S *rec, uint32_t fill) {
  bool whole = rec->dataSize >= fill;
  // Going through span zeroes whatever the walk never reached, so no uninitialized bytes are
  // copied. With fill 300 and a data size of 100, 100 bytes are copied, the data size becomes 300
  // and the answer is false.
  uint8_t *all = span(0, std::max<uint32_t>(fill, 8));
  wr16(all + 2, static_cast<uint16_t>(fill));
  std::memcpy(rec->pData, all, whole ? fill : rec->dataSize);
  rec->dataSize = fill;
  return whole;
}

}  // namespace hba

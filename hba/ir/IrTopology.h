// The SAS topology of an IR adapter (CTRL/6): the adapter's PHY
// connections, the SMP exchanges with its expanders and the depth-first
// walk that builds the topology record.
#ifndef HBA_IR_IR_TOPOLOGY_H
#define HBA_IR_IR_TOPOLOGY_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "ambrisol/AbLibCommand.h"
#include "hba/common/MptDcmd.h"
#include "hba/common/MptTopology.h"

namespace ir {

using AB_PHY_CONNECTION_S = hba::AB_PHY_CONNECTION_S;
using AB_PHY_CONNECTIONS_S = hba::AB_PHY_CONNECTIONS_S;

inline constexpr uint32_t kIrTopologySize = 145608;
inline constexpr uint32_t kIrTopologyNodesAt = 200;
inline constexpr uint32_t kIrMaxTopologyPhys = 24;
inline constexpr uint32_t kIrMaxExpanders = 128;
inline constexpr uint32_t kIrEndDeviceNodeSize = 44;

// The adapter's PHYs and what is attached to each.
[[nodiscard]] uint32_t GetSASPhyConnection(uint32_t ctrlId, AB_PHY_CONNECTIONS_S *list);

using TopologyDrive = hba::TopologyDrive;

class CTopologyDiscovery {
 public:
  // `recordSize`: the record's room (a test gives less).
  explicit CTopologyDiscovery(AB_LIB_CMD_PARAM_S *rec, uint32_t recordSize = kIrTopologySize);
  [[nodiscard]] uint32_t GetTopologyInfo(AB_LIB_CMD_PARAM_S *rec);

 private:
  [[nodiscard]] uint32_t VisitExpander(uint32_t *fill, uint32_t node);
  uint8_t GetExpanderNumPhy(uint64_t sasAddress);
  [[nodiscard]] uint32_t IsExpVisited(uint64_t sasAddress);
  void SetExpanderVisited(uint64_t sasAddress);
  [[nodiscard]] int IsExpPhyVisited(uint64_t sasAddress, uint8_t phy);
  void SetExpanderPhyVisited(uint8_t phy, uint64_t sasAddress);
  uint16_t findDeviceId(uint64_t sasAddress);
  // Adds an end device at the fill position or a path to a known one, its
  // node's offset in `node`; false (node 0) when the record has no room,
  // which the walk then answers.
  [[nodiscard]] bool addEndDevice(uint32_t *fill, uint64_t sasAddress, uint8_t protocols, uint32_t *node);
  // The node of an expander, a new one placed at the fill position (its
  // PHY count and protocol bits from `describe`); false (node 0) when the
  // expander table is full or the record has no room for the node, which
  // the walk then answers.
  [[nodiscard]] bool addExpander(uint32_t *fill, uint8_t type, uint64_t sasAddress,
                                 const std::function<void(uint8_t *phys, uint8_t *protocols)> &describe,
                                 uint32_t *node);
  [[nodiscard]] uint32_t sendSmp(uint64_t sasAddress, const uint8_t *request, uint32_t requestLen, std::vector<uint8_t> *response);

  uint32_t m_ctrlId;
  // Not 0: the drive list could not be read, and the command answers this
  // (set while m_rec is built, so declared before it).
  uint32_t m_driveListStatus = AB_SUCCESS;
  hba::TopologyRecord m_rec;
  // A node did not fit, or an expander found no room in the table: the
  // record is not the whole topology.
  bool m_full = false;
};

uint8_t getDeviceType(uint8_t type);
uint8_t GetDeviceTypeResDisc(const uint8_t *response);
using hba::GetDeviceTypePhyConn;

// CTRL/6.
[[nodiscard]] uint32_t GetTopologyInfoFunc(AB_LIB_CMD_PARAM_S *rec);
// The bit of the adapter PHY behind which the drive hangs (read back from
// the topology record); 0x8019 when it is nowhere.
[[nodiscard]] uint32_t GetConnectedPortBitmap(uint32_t ctrlId, uint16_t deviceId, uint8_t *out);

}  // namespace ir

#endif

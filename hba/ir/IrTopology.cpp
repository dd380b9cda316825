#include "hba/ir/IrTopology.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "hba/ir/IrDebug.h"
#include "hba/ir/IrSasPassthru.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrOs.h"
#include "hba/ir/IrPdCache.h"
#include "hba/ir/IrSystem.h"
#include "hba/ir/IrTransport.h"
#include "mpi2/Mpi2ConfigPages.h"
#include "mpi2/Mpi2Messages.h"

namespace ir {

namespace {

void wr16(uint8_t *p, uint16_t v) { std::memcpy(p, &v, 2); }
uint16_t rd16(const uint8_t *p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
uint64_t rd64(const uint8_t *p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

constexpr uint32_t kSmpResponseLen = 1032;
constexpr uint8_t kSmpReportGeneral = 0x00;
constexpr uint8_t kSmpDiscover = 0x10;

const hba::ConfigOps &kOps = IrConfigOps();

}  // namespace

[[nodiscard]] uint32_t GetSASPhyConnection(uint32_t ctrlId, AB_PHY_CONNECTIONS_S *list) {
  return hba::GetSASPhyConnection(kOps, ctrlId, list);
}

// ---- type maps ----

uint8_t getDeviceType(uint8_t type) {
  uint8_t mapped = 0;
  if (!hba::MapTopologyDeviceType(type, &mapped)) DebugLog("get Device Type Failed %d Not a Device Type\n", type);
  return mapped;
}

uint8_t GetDeviceTypeResDisc(const uint8_t *r) {
  auto bit = [](uint8_t b, int from, int to) { return static_cast<uint8_t>(((b >> from) & 1u) << to); };
  return static_cast<uint8_t>(bit(r[14], 3, 0) | bit(r[14], 2, 1) | bit(r[14], 1, 2) | bit(r[14], 0, 3) |
                              bit(r[15], 3, 4) | bit(r[15], 2, 5) | bit(r[15], 1, 6) | bit(r[15], 0, 7));
}


// ---- the walk ----

namespace {

// The drives the library knows, with both their SAS addresses; `status`
// the drive list's (a cache that could not be read whole lists none).
std::vector<TopologyDrive> knownDrives(uint32_t ctrlId, uint32_t *status) {
  std::vector<TopologyDrive> drives;
  *status = AB_SUCCESS;
  if (CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId)) {
    WaitAndGetReadAccess(0);
    const CABIRPDInfo &c = ctrl->pdInfo;
    *status = c.m_rebuildStatus;
    for (uint32_t i = 0; *status == AB_SUCCESS && i < c.m_count && i < kIrMaxPds; ++i) {
      const AB_IR_PD_INFO_S &r = c.m_irPdInfo[i];
      if (r.devHandle == 0xFFFF) continue;
      drives.push_back(TopologyDrive{r.deviceId, {r.sasAddress[0], r.sasAddress[1]}});
    }
    ReleaseReadAccess();
  }
  return drives;
}

}  // namespace

CTopologyDiscovery::CTopologyDiscovery(AB_LIB_CMD_PARAM_S *rec, uint32_t recordSize)
    : m_ctrlId(rec->ctrlId), m_rec(recordSize, knownDrives(rec->ctrlId, &m_driveListStatus)) {}

uint32_t CTopologyDiscovery::IsExpVisited(uint64_t sasAddress) {
  hba::TopologyRecord::Expander *e = m_rec.find(sasAddress);
  if (!e) {
    DebugLog("IsExpVisited: expander not found.");
    return 0;
  }
  return e->visited;
}

void CTopologyDiscovery::SetExpanderVisited(uint64_t sasAddress) {
  if (hba::TopologyRecord::Expander *e = m_rec.find(sasAddress))
    e->visited = 1;
  else
    DebugLog("SetExpanderVisited: exp NOT FOUND!!\n");
}

int CTopologyDiscovery::IsExpPhyVisited(uint64_t sasAddress, uint8_t phy) {
  hba::TopologyRecord::Expander *e = m_rec.find(sasAddress);
  if (!e) {
    DebugLog("IsExpPhyVisited: expander not found.");
    return -1;
  }
  return phy < sizeof e->phyVisited && e->phyVisited[phy] ? 1 : 0;
}

void CTopologyDiscovery::SetExpanderPhyVisited(uint8_t phy, uint64_t sasAddress) {
  hba::TopologyRecord::Expander *e = m_rec.find(sasAddress);
  if (!e || phy >= sizeof e->phyVisited) {
    DebugLog("SetExpanderPhyVisited: PHY NOT FOUND!!\n");
    return;
  }
  e->phyVisited[phy] = 1;
}

uint16_t CTopologyDiscovery::findDeviceId(uint64_t sasAddress) {
  uint16_t id = 0xFFFF;
  if (m_rec.deviceIdOf(sasAddress, &id)) return id;
  DebugLog("findDeviceId: %llX SAS Address not found in PD list\n", static_cast<unsigned long long>(sasAddress));
  return 0xFFFF;
}

bool CTopologyDiscovery::addEndDevice(uint32_t *fill, uint64_t sasAddress, uint8_t protocols, uint32_t *node) {
  if (m_rec.AddEndDevice(fill, sasAddress, protocols, [this](uint64_t a) { return findDeviceId(a); }, node))
    return true;
  DebugLog("addEndDevice: no room for the node of %llX\n", static_cast<unsigned long long>(sasAddress));
  m_full = true;
  return false;
}

bool CTopologyDiscovery::addExpander(uint32_t *fill, uint8_t type, uint64_t sasAddress,
                                     const std::function<void(uint8_t *, uint8_t *)> &describe, uint32_t *node) {
  if (m_rec.AddExpander(fill, type, sasAddress, describe, node)) return true;
  DebugLog("addExpander: no room for the node of %llX\n", static_cast<unsigned long long>(sasAddress));
  m_full = true;
  return false;
}

uint32_t CTopologyDiscovery::sendSmp(uint64_t sasAddress, const uint8_t *request, uint32_t requestLen,
                                     std::vector<uint8_t> *response) {
  std::vector<uint8_t> block(sizeof(AB_SMP_PASSTHRU_S) + kSmpResponseLen + requestLen, 0);
  auto *smp = reinterpret_cast<AB_SMP_PASSTHRU_S *>(block.data());
  smp->sasAddress = sasAddress;
  smp->responseLen = kSmpResponseLen;
  smp->requestLen = requestLen;
  std::memcpy(AB_SmpRequest(smp), request, requestLen);
  if (!gABSystemIR.GetCtrl(m_ctrlId)) return AB_ERR_INVALID_CTRL;
  uint32_t rc = FireSMPCmd(m_ctrlId, smp, static_cast<uint32_t>(block.size() - sizeof(AB_SMP_PASSTHRU_S)));
  response->assign(AB_SmpResponse(smp), AB_SmpResponse(smp) + kSmpResponseLen);
  return rc;
}

uint8_t CTopologyDiscovery::GetExpanderNumPhy(uint64_t sasAddress) {
  const uint8_t request[4] = {0x40, kSmpReportGeneral, 0, 0};
  std::vector<uint8_t> response;
  uint32_t rc = sendSmp(sasAddress, request, sizeof request, &response);
  if (rc == AB_ERR_INVALID_CTRL) {
    DebugLog("Invalid controller\n");
    return 0;
  }
  if (rc != AB_SUCCESS) {
    DebugLog("GetExpanderNumPhy : ProcessLibCommand failed; rval = 0x%X\n", rc);
    return 0;
  }
  if (response[2] != 0) return 0;
  // The walker keeps 128 PHYs per expander.
  return static_cast<uint8_t>(std::min<uint32_t>(response[9], hba::kMptTopologyExpanderPhys));
}

uint32_t CTopologyDiscovery::VisitExpander(uint32_t *fill, uint32_t node) {
  if (!fill) {
    DebugLog("VisitExpander: ppBufferEnd is NULL");
    return AB_ERR_NULL_POINTER;
  }
  if (node == 0 || !m_rec.fits(node, 16)) {
    DebugLog("VisitExpander: pTopoEx is NULL");
    return AB_ERR_NULL_POINTER;
  }
  const uint64_t address = rd64(m_rec.at(node + 8));
  if (address == 0) {
    DebugLog("CTopologyDiscovery::VisitExpander : pTopoEx->sasAddr is ZERO \n");
    return AB_ERR_NULL_POINTER;
  }
  SetExpanderVisited(address);
  const uint8_t n = *m_rec.at(node + 1);
  if (n == 0) return AB_SUCCESS;
  for (uint8_t p = 0; p < n; ++p) {
    if (IsExpPhyVisited(address, p) != 0) continue;
    const uint8_t request[12] = {0x40, kSmpDiscover, 0, 0, 0, 0, 0, 0, 0, p, 0, 0};
    std::vector<uint8_t> r;
    uint32_t rc = sendSmp(address, request, sizeof request, &r);
    if (rc != AB_SUCCESS) {
      if (rc == AB_ERR_INVALID_CTRL)
        DebugLog("Invalid controller\n");
      else
        DebugLog("VisitExpander : SendSMPPassthru failed; rval = 0x%X\n", rc);
      return rc;
    }
    if (r[2] != 0) continue;
    uint8_t *entry = m_rec.ExpanderPhy(node, p);
    const uint8_t type = getDeviceType((r[12] >> 4) & 7);
    entry[0] = type;
    entry[1] = r[32];
    SetExpanderPhyVisited(p, address);
    uint64_t attached = 0;
    for (int i = 24; i < 32; ++i) attached = attached << 8 | r[i];
    if (hba::IsTopoExpander(type)) {
      uint32_t other = 0;
      auto describe = [&](uint8_t *phys, uint8_t *protocols) {
        *protocols = GetDeviceTypeResDisc(r.data());
        *phys = GetExpanderNumPhy(attached);
      };
      // As for an end device: no room ends this expander's walk.
      if (!addExpander(fill, type, attached, describe, &other)) return AB_ERR_NULL_POINTER;
      // The link back from the other expander's PHY.
      if (uint8_t *back = m_rec.ExpanderPhy(other, r[32]))
        hba::TopologyRecord::SetPhyEntry(back, *m_rec.at(node), p, node);
      wr16(entry + 4, static_cast<uint16_t>(other));
    } else if (type == hba::kTopoEndDevice) {
      uint32_t device = 0;
      if (!addEndDevice(fill, attached, GetDeviceTypeResDisc(r.data()), &device)) return AB_ERR_NULL_POINTER;
      wr16(entry + 4, static_cast<uint16_t>(device));
    } else {
      wr16(entry + 4, static_cast<uint16_t>(*fill));
    }
  }
  uint32_t status = AB_SUCCESS;
  for (uint8_t p = 0; p < n; ++p) {
    const uint8_t *entry = m_rec.ExpanderPhy(node, p);
    if (!hba::IsTopoExpander(entry[0])) continue;
    uint32_t other = rd16(entry + 4);
    if (!m_rec.fits(other, 16) || IsExpVisited(rd64(m_rec.at(other + 8)))) continue;
    status = VisitExpander(fill, other);
  }
  return status;
}

uint32_t CTopologyDiscovery::GetTopologyInfo(AB_LIB_CMD_PARAM_S *rec) {
  AB_PHY_CONNECTIONS_S phys{};
  uint32_t rc = GetSASPhyConnection(m_ctrlId, &phys);
  if (rc != AB_SUCCESS) {
    DebugLog("GetTopologyInfo: Send Dcmd IOC FAILED! rval %X\n", rc);
    return rc;
  }
  // The list gives the end devices their ids: one that could not be read
  // would leave every drive "not in the list".
  if (m_driveListStatus != AB_SUCCESS) {
    DebugLog("GetTopologyInfo: the drive list could not be read, rval %X\n", m_driveListStatus);
    return m_driveListStatus;
  }
  const uint32_t count = std::min<uint32_t>(phys.count, kIrMaxTopologyPhys);
  *m_rec.at(0) = 1;
  *m_rec.at(7) = static_cast<uint8_t>(count);
  uint32_t fill = kIrTopologyNodesAt;
  for (uint32_t i = 0; i < count; ++i) {
    const AB_PHY_CONNECTION_S &pc = phys.phy[i];
    uint8_t *entry = m_rec.at(8 + 8 * i);
    if (pc.sasAddress == 0) {
      DebugLog("GetTopologyInfo: attached device type is AB_NO_DEVICE");
      continue;
    }
    const uint8_t type = getDeviceType(pc.typeAndFlags & 7);
    entry[0] = pc.attachedPhyId;
    entry[1] = type;
    if (hba::IsTopoExpander(type)) {
      uint32_t node = 0;
      auto describe = [&](uint8_t *phys, uint8_t *protocols) {
        *phys = GetExpanderNumPhy(pc.sasAddress);
        if (*phys == 0) DebugLog("GetTopologyInfo : number of phys is 0");
        *protocols = GetDeviceTypePhyConn(pc);
      };
      // No node, no pointer to one: the entry keeps 0 and the walk fails.
      if (!addExpander(&fill, type, pc.sasAddress, describe, &node)) continue;
      if (uint8_t *back = m_rec.ExpanderPhy(node, pc.attachedPhyId))
        hba::TopologyRecord::SetPhyEntry(back, hba::kTopoController, static_cast<uint8_t>(i), 0);
      SetExpanderPhyVisited(pc.attachedPhyId, pc.sasAddress);
      wr16(entry + 2, static_cast<uint16_t>(node));
    } else if (type == hba::kTopoEndDevice) {
      // No node, no pointer to one: the entry keeps 0 and the walk fails.
      uint32_t device = 0;
      if (addEndDevice(&fill, pc.sasAddress, GetDeviceTypePhyConn(pc), &device))
        wr16(entry + 2, static_cast<uint16_t>(device));
    } else {
      wr16(entry + 2, static_cast<uint16_t>(fill));
    }
  }
  uint32_t status = AB_SUCCESS;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t *entry = m_rec.at(8 + 8 * i);
    if (!hba::IsTopoExpander(entry[1])) continue;
    uint32_t node = rd16(entry + 2);
    if (node == 0 || IsExpVisited(rd64(m_rec.at(node + 8)))) continue;
    status = VisitExpander(&fill, node);
  }
  // Whatever the last walk gave, a record without room for a node is not
  // the topology.
  if (m_full) status = AB_ERR_NULL_POINTER;
  const uint32_t room = rec->dataSize;
  if (!rec->pData) {
    status = AB_ERR_NULL_POINTER;
    rec->dataSize = fill;
  } else if (!m_rec.CopyOut(rec, fill)) {
    DebugLog("INSUFFICIENT DATA buffer length %d %d\n", room, fill);
    status = AB_ERR_BUFFER_TOO_SMALL;
  }
  return status;
}

[[nodiscard]] uint32_t GetTopologyInfoFunc(AB_LIB_CMD_PARAM_S *rec) {
  CTopologyDiscovery walker(rec);
  return walker.GetTopologyInfo(rec);
}

[[nodiscard]] uint32_t GetConnectedPortBitmap(uint32_t ctrlId, uint16_t deviceId, uint8_t *out) {
  *out = 0;
  constexpr uint32_t kSize = 32 * 1024;
  // Not cleared: only the record's own length (what the walk copied in) is
  // read below.
  std::unique_ptr<uint8_t[]> buf(new uint8_t[kSize]);
  AB_LIB_CMD_PARAM_S rec{};
  rec.cmdType = AB_CTRL_CMD_TYPE;
  rec.cmd = 6;
  rec.ctrlId = ctrlId;
  rec.dataSize = kSize;
  rec.pData = buf.get();
  uint32_t rc = GetTopologyInfoFunc(&rec);
  if (rc != AB_SUCCESS) return rc;
  // Every offset read from the record is bounded by what it holds.
  const uint32_t size = std::min<uint32_t>(rec.dataSize, kSize);
  auto holds = [&](uint32_t at, uint32_t len) { return at != 0 && at + len <= size; };
  const uint32_t phys = size > 7 ? std::min<uint32_t>(buf[7], kIrMaxTopologyPhys) : 0;
  std::vector<uint64_t> seen;
  for (uint32_t i = 0; i < phys && holds(8 + 8 * i, 8); ++i) {
    const uint8_t *entry = &buf[8 + 8 * i];
    const uint32_t first = rd16(entry + 2);
    bool found = false;
    if (entry[1] == 4) {
      found = holds(first, 4) && rd16(&buf[first + 2]) == deviceId;
    } else if (entry[1] == 2 || entry[1] == 3) {
      // Depth first through the expanders, each once by its SAS address.
      std::vector<uint32_t> stack{first};
      while (!stack.empty() && !found) {
        const uint32_t node = stack.back();
        stack.pop_back();
        if (!holds(node, 16)) continue;
        const uint64_t address = rd64(&buf[node + 8]);
        if (std::find(seen.begin(), seen.end(), address) != seen.end() || seen.size() >= kIrMaxExpanders) continue;
        seen.push_back(address);
        const uint32_t n = buf[node + 1];
        for (uint32_t p = 0; p < n && holds(node + 16 + 8 * p, 8) && !found; ++p) {
          const uint8_t *pe = &buf[node + 16 + 8 * p];
          const uint32_t next = rd16(pe + 4);
          if (pe[0] == 4)
            found = holds(next, 4) && rd16(&buf[next + 2]) == deviceId;
          else if (pe[0] == 2 || pe[0] == 3)
            stack.push_back(next);
        }
      }
    }
    if (found) {
      // A PHY beyond the eight a byte can name leaves the bitmap empty.
      if (i < 8) *out = static_cast<uint8_t>(1u << i);
      return AB_SUCCESS;
    }
  }
  return AB_ERR_INVALID_PARAM;
}

}  // namespace ir

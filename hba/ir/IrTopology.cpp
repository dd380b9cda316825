#include "hba/ir/IrTopology.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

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
void wr64(uint8_t *p, uint64_t v) { std::memcpy(p, &v, 8); }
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

// A page read into a buffer of at least `size` bytes (the read may enlarge
// it); false when the read failed.
const hba::ConfigOps kOps = {&IrMptLib(), GetConfigPageSize, GetConfigPage, WriteConfigPage, ReadConfigPage};

bool readPage(uint32_t ctrlId, uint8_t ext, uint32_t address, uint32_t size, std::vector<uint8_t> *out) {
  return hba::ReadExtPage(kOps, ctrlId, ext, address, size, out);
}

}  // namespace

uint32_t GetSASPhyConnection(uint32_t ctrlId, AB_PHY_CONNECTIONS_S *list) {
  return hba::GetSASPhyConnection(kOps, ctrlId, list);
}

// ---- type maps ----

uint8_t getDeviceType(uint8_t type) {
  switch (type) {
    case 0: return 0;
    case 1: return 4;
    case 2: return 2;
    case 3: return 3;
    default:
      DebugLog("get Device Type Failed %d Not a Device Type\n", type);
      return 0;
  }
}

uint8_t GetDeviceTypeResDisc(const uint8_t *r) {
  auto bit = [](uint8_t b, int from, int to) { return static_cast<uint8_t>(((b >> from) & 1u) << to); };
  return static_cast<uint8_t>(bit(r[14], 3, 0) | bit(r[14], 2, 1) | bit(r[14], 1, 2) | bit(r[14], 0, 3) |
                              bit(r[15], 3, 4) | bit(r[15], 2, 5) | bit(r[15], 1, 6) | bit(r[15], 0, 7));
}

uint8_t GetDeviceTypePhyConn(const AB_PHY_CONNECTION_S &p) {
  auto bit = [](uint8_t b, int from, int to) { return static_cast<uint8_t>(((b >> from) & 1u) << to); };
  return static_cast<uint8_t>(bit(p.typeAndFlags, 6, 0) | bit(p.typeAndFlags, 5, 1) | bit(p.typeAndFlags, 4, 2) |
                              bit(p.targetFlags, 1, 4) | bit(p.targetFlags, 0, 5) | bit(p.typeAndFlags, 7, 6) |
                              bit(p.typeAndFlags, 3, 7));
}

// ---- the walk ----

CTopologyDiscovery::CTopologyDiscovery(AB_LIB_CMD_PARAM_S *rec) : m_ctrlId(rec->ctrlId) {
  // The drives the library knows, with both their SAS addresses.
  if (CABCtrl *ctrl = gABSystemIR.GetCtrl(m_ctrlId)) {
    WaitAndGetReadAccess(0);
    const CABIRPDInfo &c = ctrl->pdInfo;
    for (uint32_t i = 0; i < c.m_count && i < kIrMaxPds; ++i) {
      const AB_IR_PD_INFO_S &r = c.m_irPdInfo[i];
      if (r.devHandle == 0xFFFF) continue;
      m_drives.push_back(TopologyDrive{r.deviceId, {r.sasAddress[0], r.sasAddress[1]}});
    }
    ReleaseReadAccess();
  }
  m_pdVisited.assign(m_drives.size(), PdVisit{0, 0});
}

CTopologyDiscovery::Expander *CTopologyDiscovery::find(uint64_t sasAddress) {
  for (Expander &e : m_expanders)
    if (e.sasAddress == sasAddress) return &e;
  return nullptr;
}

uint32_t CTopologyDiscovery::IsExpVisited(uint64_t sasAddress) {
  Expander *e = find(sasAddress);
  if (!e) {
    DebugLog("IsExpVisited: expander not found.");
    return 0;
  }
  return e->visited;
}

void CTopologyDiscovery::SetExpanderVisited(uint64_t sasAddress) {
  if (Expander *e = find(sasAddress))
    e->visited = 1;
  else
    DebugLog("SetExpanderVisited: exp NOT FOUND!!\n");
}

int CTopologyDiscovery::IsExpPhyVisited(uint64_t sasAddress, uint8_t phy) {
  Expander *e = find(sasAddress);
  if (!e) {
    DebugLog("IsExpPhyVisited: expander not found.");
    return -1;
  }
  return phy < sizeof e->phyVisited && e->phyVisited[phy] ? 1 : 0;
}

void CTopologyDiscovery::SetExpanderPhyVisited(uint8_t phy, uint64_t sasAddress) {
  Expander *e = find(sasAddress);
  if (!e || phy >= sizeof e->phyVisited) {
    DebugLog("SetExpanderPhyVisited: PHY NOT FOUND!!\n");
    return;
  }
  e->phyVisited[phy] = 1;
}

uint32_t CTopologyDiscovery::FindExpander(uint32_t fill, uint64_t sasAddress, bool *isNew) {
  if (Expander *e = find(sasAddress)) {
    *isNew = false;
    return e->node;
  }
  *isNew = true;
  if (m_expanders.size() >= kIrMaxExpanders) return 0;
  Expander e{};
  e.node = fill;
  e.sasAddress = sasAddress;
  m_expanders.push_back(e);
  return fill;
}

uint32_t CTopologyDiscovery::findIfVisited(uint32_t fill, uint64_t sasAddress, bool *isNew) {
  *isNew = true;
  for (size_t i = 0; i < m_drives.size(); ++i) {
    if (m_drives[i].sasAddress[0] != sasAddress && m_drives[i].sasAddress[1] != sasAddress) continue;
    if (m_pdVisited[i].visited) {
      *isNew = false;
      return m_pdVisited[i].node;
    }
    m_pdVisited[i] = PdVisit{fill, 1};
    return fill;
  }
  return fill;
}

uint16_t CTopologyDiscovery::findDeviceId(uint64_t sasAddress) {
  for (const TopologyDrive &d : m_drives)
    if (d.sasAddress[0] == sasAddress || d.sasAddress[1] == sasAddress) return d.deviceId;
  DebugLog("findDeviceId: %llX SAS Address not found in PD list\n", static_cast<unsigned long long>(sasAddress));
  return 0xFFFF;
}

uint32_t CTopologyDiscovery::addEndDevice(uint32_t *fill, uint64_t sasAddress, uint8_t protocols) {
  bool isNew = false;
  uint32_t node = findIfVisited(*fill, sasAddress, &isNew);
  if (isNew) {
    if (!fits(node, kIrEndDeviceNodeSize)) return node;
    uint8_t *n = &m_buf[node];
    n[0] = 4;
    n[1] = 1;
    wr16(n + 2, findDeviceId(sasAddress));
    n[4] = protocols;
    wr64(n + 12, sasAddress);
    *fill += kIrEndDeviceNodeSize;
  } else if (fits(node, kIrEndDeviceNodeSize) && m_buf[node + 1] < 2) {
    uint8_t *n = &m_buf[node];
    wr64(n + 12 + 16 * n[1], sasAddress);
    ++n[1];
  }
  return node;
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
  return static_cast<uint8_t>(std::min<uint32_t>(response[9], 128));
}

uint32_t CTopologyDiscovery::VisitExpander(uint32_t *fill, uint32_t node) {
  if (!fill) {
    DebugLog("VisitExpander: ppBufferEnd is NULL");
    return AB_ERR_NULL_POINTER;
  }
  if (node == 0 || !fits(node, 16)) {
    DebugLog("VisitExpander: pTopoEx is NULL");
    return AB_ERR_NULL_POINTER;
  }
  const uint64_t address = rd64(&m_buf[node + 8]);
  if (address == 0) {
    DebugLog("CTopologyDiscovery::VisitExpander : pTopoEx->sasAddr is ZERO \n");
    return AB_ERR_NULL_POINTER;
  }
  SetExpanderVisited(address);
  const uint8_t n = m_buf[node + 1];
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
    uint8_t *entry = &m_buf[node + 16 + 8u * p];
    const uint8_t type = getDeviceType((r[12] >> 4) & 7);
    entry[0] = type;
    entry[1] = r[32];
    SetExpanderPhyVisited(p, address);
    uint64_t attached = 0;
    for (int i = 24; i < 32; ++i) attached = attached << 8 | r[i];
    if (type == 2 || type == 3) {
      bool isNew = false;
      uint32_t other = FindExpander(*fill, attached, &isNew);
      if (other == 0) continue;  // the expander table is full
      if (isNew) {
        if (!fits(other, 16)) continue;
        m_buf[other] = type;
        wr64(&m_buf[other + 8], attached);
        m_buf[other + 4] = GetDeviceTypeResDisc(r.data());
        uint8_t np = GetExpanderNumPhy(attached);
        if (!fits(other, 16 + 8u * np)) np = 0;
        m_buf[other + 1] = np;
        *fill = other + 16 + 8u * np;
      }
      // The link back from the other expander's PHY.
      if (r[32] < m_buf[other + 1]) {
        uint8_t *back = &m_buf[other + 16 + 8u * r[32]];
        back[0] = m_buf[node];
        back[1] = p;
        wr16(back + 4, static_cast<uint16_t>(node));
      }
      wr16(entry + 4, static_cast<uint16_t>(other));
    } else if (type == 4) {
      wr16(entry + 4, static_cast<uint16_t>(addEndDevice(fill, attached, GetDeviceTypeResDisc(r.data()))));
    } else {
      wr16(entry + 4, static_cast<uint16_t>(*fill));
    }
  }
  uint32_t status = AB_SUCCESS;
  for (uint8_t p = 0; p < n; ++p) {
    const uint8_t *entry = &m_buf[node + 16 + 8u * p];
    if (entry[0] != 2 && entry[0] != 3) continue;
    uint32_t other = rd16(entry + 4);
    if (!fits(other, 16) || IsExpVisited(rd64(&m_buf[other + 8]))) continue;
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
  m_buf.assign(kIrTopologySize, 0);
  const uint32_t count = std::min<uint32_t>(phys.count, kIrMaxTopologyPhys);
  m_buf[0] = 1;
  m_buf[7] = static_cast<uint8_t>(count);
  uint32_t fill = kIrTopologyNodesAt;
  for (uint32_t i = 0; i < count; ++i) {
    const AB_PHY_CONNECTION_S &pc = phys.phy[i];
    uint8_t *entry = &m_buf[8 + 8 * i];
    if (pc.sasAddress == 0) {
      DebugLog("GetTopologyInfo: attached device type is AB_NO_DEVICE");
      continue;
    }
    const uint8_t type = getDeviceType(pc.typeAndFlags & 7);
    entry[0] = pc.attachedPhyId;
    entry[1] = type;
    if (type == 2 || type == 3) {
      bool isNew = false;
      uint32_t node = FindExpander(fill, pc.sasAddress, &isNew);
      if (node == 0) continue;
      if (isNew) {
        m_buf[node] = type;
        wr64(&m_buf[node + 8], pc.sasAddress);
        m_buf[node + 4] = GetDeviceTypePhyConn(pc);
        uint8_t np = GetExpanderNumPhy(pc.sasAddress);
        if (np == 0) DebugLog("GetTopologyInfo : number of phys is 0");
        if (!fits(node, 16 + 8u * np)) np = 0;
        m_buf[node + 1] = np;
        fill = node + 16 + 8u * np;
      }
      if (pc.attachedPhyId < m_buf[node + 1]) {
        uint8_t *back = &m_buf[node + 16 + 8u * pc.attachedPhyId];
        back[0] = 1;
        back[1] = static_cast<uint8_t>(i);
        wr16(back + 4, 0);
      }
      SetExpanderPhyVisited(pc.attachedPhyId, pc.sasAddress);
      wr16(entry + 2, static_cast<uint16_t>(node));
    } else if (type == 4) {
      wr16(entry + 2, static_cast<uint16_t>(addEndDevice(&fill, pc.sasAddress, GetDeviceTypePhyConn(pc))));
    } else {
      wr16(entry + 2, static_cast<uint16_t>(fill));
    }
  }
  uint32_t status = AB_SUCCESS;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t *entry = &m_buf[8 + 8 * i];
    if (entry[1] != 2 && entry[1] != 3) continue;
    uint32_t node = rd16(entry + 2);
    if (node == 0 || IsExpVisited(rd64(&m_buf[node + 8]))) continue;
    status = VisitExpander(&fill, node);
  }
  wr16(&m_buf[2], static_cast<uint16_t>(fill));
  if (!rec->pData) {
    status = AB_ERR_NULL_POINTER;
  } else {
    if (rec->dataSize < fill) {
      std::memcpy(rec->pData, m_buf.data(), rec->dataSize);
      DebugLog("INSUFFICIENT DATA buffer length %d %d\n", rec->dataSize, fill);
      status = AB_ERR_BUFFER_TOO_SMALL;
    } else {
      std::memcpy(rec->pData, m_buf.data(), fill);
    }
  }
  rec->dataSize = fill;
  return status;
}

uint32_t GetTopologyInfoFunc(AB_LIB_CMD_PARAM_S *rec) {
  CTopologyDiscovery walker(rec);
  return walker.GetTopologyInfo(rec);
}

}  // namespace ir

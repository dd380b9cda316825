#include "hba/it/ItTopology.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hba/common/MptSasPassthru.h"
#include "hba/it/ItCtrlInfo.h"
#include "hba/it/ItDebug.h"
#include "hba/it/ItMpi.h"
#include "hba/it/ItPassthru.h"
#include "hba/it/ItSystem.h"
#include "hba/it/ItTransport.h"
#include "mpi2/Mpi2ConfigPages.h"
#include "qdx/QdxPdRecords.h"

namespace it {
namespace {

constexpr uint32_t kSmpResponseLen = 32;
constexpr uint32_t kSmpRequestLen = 4;
constexpr uint32_t kMaxPhys = hba::kMptMaxTopologyPhys;
// Each expander page 0 of a search names a new handle; a list longer than
// every handle there is would be the firmware's fault.
constexpr uint32_t kMaxExpanderPages = 0x10000;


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

unsigned long long ull(uint64_t v) { return static_cast<unsigned long long>(v); }

[[nodiscard]] uint32_t IsExpVisited(CTopologyDiscovery *w, uint64_t sasAddress) {
  if (hba::TopologyRecord::Expander *e = w->record->find(sasAddress)) return e->visited;
  DebugLog(kItLogFail, "%s: Error: Expander NOT FOUND. sasAddr: %llx", "IsExpVisited", ull(sasAddress));
  return 0;
}

void SetExpanderVisited(CTopologyDiscovery *w, uint64_t sasAddress) {
  if (hba::TopologyRecord::Expander *e = w->record->find(sasAddress))
    e->visited = 1;
  else
    DebugLog(kItLogFail, "%s: Error: Expander NOT FOUND. sasAddr: %llx", "SetExpanderVisited", ull(sasAddress));
}

[[nodiscard]] int IsExpPhyVisited(CTopologyDiscovery *w, uint64_t sasAddress, uint8_t phy) {
  hba::TopologyRecord::Expander *e = w->record->find(sasAddress);
  if (!e) {
    DebugLog(kItLogFail, "%s: expander not found", "IsExpPhyVisited");
    return -1;
  }
  DebugLog(kItLogTopology, "%s: Expander found", "IsExpPhyVisited");
  return phy < sizeof e->phyVisited && e->phyVisited[phy] ? 1 : 0;
}

void SetExpanderPhyVisited(CTopologyDiscovery *w, uint8_t phy, uint64_t sasAddress) {
  hba::TopologyRecord::Expander *e = w->record->find(sasAddress);
  if (!e || phy >= sizeof e->phyVisited) {
    DebugLog(kItLogFail, "%s: Error: Phy not found: Phy 0x%x  sasAddr: %llx", "SetExpanderPhyVisited", phy,
             ull(sasAddress));
    return;
  }
  e->phyVisited[phy] = 1;
}

uint16_t FindDeviceID(CTopologyDiscovery *w, uint64_t sasAddress) {
  uint16_t id = 0xFFFF;
  if (w->record->deviceIdOf(sasAddress, &id)) return id;
  DebugLog(kItLogFail, "%s: SAS Address not found in PD list: %-llX ", "FindDeviceID", ull(sasAddress));
  return 0xFFFF;
}

// The SAS address behind an expander PHY: the drive cache's record of the
// handle (either path gives the record's first address), else the handle's
// own expander page 0.
[[nodiscard]] uint32_t attachedAddress(uint32_t ctrlId, uint16_t handle, uint64_t *address) {
  const char *kName = "VisitExpander";
  CABCtrl *ctrl = CABSystem_GetCtrl(ctrlId);
  AB_IT_PD_INFO_S pd{};
  if (ctrl && GetPdInfoByDeviceHandle(&ctrl->pdInfo, handle, &pd)) {
    DebugLog(kItLogTopology, "%s: primary devicehandle found", kName);
    *address = pd.sasAddress[0];
    return AB_SUCCESS;
  }
  if (ctrl && GetPdInfoByAltDeviceHandle(&ctrl->pdInfo, handle, &pd)) {
    DebugLog(kItLogTopology, "%s: alternate devicehandle found", kName);
    *address = pd.sasAddress[0];
    return AB_SUCCESS;
  }
  Mpi2SasExpanderPage0 page;
  uint32_t rc = GetSASExpanderPage0(ctrlId, 1, handle, &page);
  if (rc == AB_SUCCESS) *address = page.SASAddress;
  return rc;
}

}  // namespace

uint8_t GetDeviceType(uint8_t code) {
  uint8_t type = 0;
  if (!hba::MapTopologyDeviceType(code, &type))
    DebugLog(kItLogFail, "%s: Error: Invalid Type Field 0x%x ", "GetDeviceType", code);
  return type;
}

uint8_t GetDeviceTypeDevInfo(uint32_t info) {
  auto bit = [info](uint32_t mask, int to) { return static_cast<uint8_t>((info & mask) ? 1u << to : 0u); };
  return static_cast<uint8_t>(bit(0x40, 0) | bit(0x20, 1) | bit(0x10, 2) | bit(0x08, 3) | bit(0x400, 4) |
                              bit(0x200, 5) | bit(0x100, 6) | bit(0x80, 7));
}

void TopologyConstructor(CTopologyDiscovery *w, const AB_LIB_CMD_PARAM_S *rec, uint32_t recordSize) {
  w->ctrlId = rec->ctrlId;
  w->hasDriveList = false;
  std::vector<hba::TopologyDrive> drives;
  auto *list = static_cast<QdxPdList *>(std::calloc(1, kItPdListSize));
  if (!list) {
    DebugLog(kItLogFail, "%s: Memory alloc failed\n", "TopologyConstructor");
  } else {
    w->hasDriveList = true;
    uint32_t rc = GetPDListIT(w->ctrlId, list, kItPdListSize);
    if (rc != AB_SUCCESS) DebugLog(kItLogFail, "%s: Error in GetPDListIT  rval = %d", "TopologyConstructor", rc);
    w->driveListStatus = rc;
    // Only the entries the list has room for are read.
    const uint32_t room = (kItPdListSize - offsetof(QdxPdList, addr)) / sizeof(QdxPdAddress);
    const uint32_t n = rc == AB_SUCCESS ? std::min(list->count, room) : 0;
    for (uint32_t i = 0; i < n; ++i) {
      const QdxPdAddress &a = list->addr[i];
      drives.push_back(hba::TopologyDrive{a.deviceId, {a.sasAddress[0], a.sasAddress[1]}});
    }
    std::free(list);
  }
  w->record = std::make_unique<hba::TopologyRecord>(recordSize, std::move(drives));
}

uint8_t GetExpanderNumPhy(CTopologyDiscovery *w, uint64_t sasAddress) {
  const char *kName = "GetExpanderNumPhy";
  DebugLog(kItLogTopology, "%s: Enter", kName);
  // The block with its response and request behind it; the pass-through
  // reads and writes no further than the record's data size.
  const uint32_t size = sizeof(AB_SMP_PASSTHRU_S) + kSmpResponseLen + kSmpRequestLen;
  auto *smp = static_cast<AB_SMP_PASSTHRU_S *>(std::calloc(1, size));
  if (!smp) {
    DebugLog(kItLogFail, "%s: Memory Alloc failed", kName);
    return 0;
  }
  smp->sasAddress = sasAddress;
  smp->timeout = 0;
  smp->responseLen = kSmpResponseLen;
  smp->requestLen = kSmpRequestLen;
  uint8_t *request = AB_SmpRequest(smp);
  request[0] = 0x40;  // REPORT GENERAL
  request[1] = 0x00;
  AB_LIB_CMD_PARAM_S rec{};
  rec.cmdType = AB_PASSTHRU_CMD_TYPE;
  rec.cmd = 1;
  rec.ctrlId = w->ctrlId;
  rec.dataSize = size;
  rec.pData = smp;
  DebugLog(kItLogTopology, "%s: Before sending Report General SMP", kName);
  uint32_t rc = CABSystem_GetCtrl(w->ctrlId) ? SendSMPPassthru(&rec) : AB_ERR_INVALID_CTRL;
  // An expander that answers with more than the 32 bytes asked for (the
  // longer form of the response) overruns; the bytes read here arrived.
  if (rc == hba::kMptSmpDataOverrun) rc = AB_SUCCESS;
  uint8_t phys = 0;
  if (rc == AB_ERR_INVALID_CTRL) {
    DebugLog(kItLogFail, "%s: Invalid controller", kName);
  } else if (rc != AB_SUCCESS) {
    DebugLog(kItLogFail, "%s: SendSMPPassthru failed rval:0x%X", kName, rc);
  } else {
    const uint8_t *response = AB_SmpResponse(smp);
    DebugLog(kItLogTopology, "%s: After Report General SMP. result = 0x%x (NumPhys:0x%x)", kName, response[2],
             response[9]);
    // The walker keeps 128 PHYs per expander.
    if (response[2] == 0) phys = static_cast<uint8_t>(std::min<uint32_t>(response[9], hba::kMptTopologyExpanderPhys));
  }
  std::free(smp);
  DebugLog(kItLogStep, "%s: Exit: numPhys : 0x%x", kName, phys);
  return phys;
}

[[nodiscard]] uint32_t VisitExpander(uint32_t ctrlId, CTopologyDiscovery *w, uint32_t *fill, uint32_t node) {
  const char *kName = "VisitExpander";
  DebugLog(kItLogStep, "%s: Entry", kName);
  hba::TopologyRecord &r = *w->record;
  if (node == 0 || !r.fits(node, 16)) {
    DebugLog(kItLogFail, "%s: pTopoEx is NULL", kName);
    return AB_ERR_NULL_POINTER;
  }
  const uint64_t address = rd64(r.at(node + 8));
  if (address == 0) {
    DebugLog(kItLogFail, "%s: pTopoEx->sasAddr is ZERO ", kName);
    return AB_ERR_NULL_POINTER;
  }
  if (!fill) {
    DebugLog(kItLogFail, "%s: ppBufferEnd is NULL", kName);
    return AB_ERR_NULL_POINTER;
  }
  if (!CABSystem_GetCtrl(ctrlId)) {
    DebugLog(kItLogFail, "%s: Invalid ctrlID: %d", kName, ctrlId);
    return AB_ERR_INVALID_CTRL;
  }
  SetExpanderVisited(w, address);

  // The expander's own device handle, from the expander pages.
  Mpi2SasExpanderPage0 page0;
  uint16_t after = 0xFFFF;
  for (uint32_t tries = 0;; ++tries) {
    DebugLog(kItLogTopology, "%s: Before Sending GetSASExpanderPage0 ", kName);
    uint32_t rc = tries < kMaxExpanderPages ? GetSASExpanderPage0(ctrlId, 0, after, &page0) : 0x4022;
    DebugLog(kItLogTopology, "%s: After Sending GetSASExpanderPage0 devHandle 0x%x", kName, page0.DevHandle);
    if (rc != AB_SUCCESS) return rc;
    if (page0.SASAddress == address) break;
    after = page0.DevHandle;
  }
  const uint16_t expanderHandle = page0.DevHandle;
  DebugLog(kItLogTopology, "%s: Match found SAS Address expanderDevHandle 0x%x pTopoEx->sasAddr:%llx ", kName,
           expanderHandle, ull(address));

  const uint8_t n = *r.at(node + 1);
  for (uint8_t i = 0; i < n; ++i) {
    DebugLog(kItLogTopology, "%s: Explore Phy 0x%x", kName, i);
    const int visited = IsExpPhyVisited(w, address, i);
    if (visited < 0) return AB_ERR_INVALID_PARAM;
    if (visited) continue;
    DebugLog(kItLogTopology, "%s: Expander not visited: Phy 0x%x", kName, i);
    Mpi2SasExpanderPage1 page1{};
    DebugLog(kItLogTopology, "%s: Before Sending GetSASExpanderPage1 for Phy 0x%x", kName, i);
    uint32_t rc = GetSASExpanderPage1(ctrlId, 2, expanderHandle, i, &page1);
    DebugLog(kItLogTopology, "%s: After GetSASExpanderPage1", kName);
    if (rc != AB_SUCCESS) {
      if (rc == AB_ERR_INVALID_CTRL)
        DebugLog(kItLogFail, "%s:Invalid controller", kName);
      else
        DebugLog(kItLogFail, "%s:GetSASExpanderPage1 failed; rval = 0x%X", kName, rc);
      return rc;
    }
    uint8_t *entry = r.ExpanderPhy(node, i);
    const uint8_t type = GetDeviceType(static_cast<uint8_t>(page1.AttachedDeviceInfo & 7));
    DebugLog(kItLogTopology, "%s: AttachedDeviceType 0x%x", kName, type);
    entry[0] = type;
    entry[1] = page1.AttachedPhyIdentifier;
    SetExpanderPhyVisited(w, i, address);
    if (type == hba::kTopoNoDevice) continue;

    DebugLog(kItLogTopology, "%s: pSasExpPg1->AttachedDevHandle 0x%x", kName, page1.AttachedDevHandle);
    uint64_t attached = 0;
    if ((rc = attachedAddress(ctrlId, page1.AttachedDevHandle, &attached)) != AB_SUCCESS) return rc;
    DebugLog(kItLogTopology, "%s: tmpSasAddr 0x%llX", kName, ull(attached));
    const uint8_t protocols = GetDeviceTypeDevInfo(page1.AttachedDeviceInfo);
    if (hba::IsTopoExpander(type)) {
      DebugLog(kItLogTopology, "%s: Device attached to expander phy is expander", kName);
      uint32_t other = 0;
      auto describe = [&](uint8_t *phys, uint8_t *bits) {
        *phys = GetExpanderNumPhy(w, attached);
        if (*phys == 0) DebugLog(kItLogTopology, "%s : number of phys is 0", kName);
        *bits = protocols;
      };
      // As for an end device: no room ends this expander's walk.
      if (!r.AddExpander(fill, type, attached, describe, &other)) {
        DebugLog(kItLogFail, "%s: pTopoEx is NULL", kName);
        w->full = true;
        return AB_ERR_NULL_POINTER;
      }
      if (uint8_t *back = r.ExpanderPhy(other, page1.AttachedPhyIdentifier))
        hba::TopologyRecord::SetPhyEntry(back, *r.at(node), i, node);
      wr16(entry + 4, static_cast<uint16_t>(other));
    } else if (type == hba::kTopoEndDevice) {
      uint32_t device = 0;
      if (!r.AddEndDevice(fill, attached, protocols, [w](uint64_t a) { return FindDeviceID(w, a); }, &device)) {
        DebugLog(kItLogFail, "%s: pTopoED is null", kName);
        w->full = true;
        return AB_ERR_NULL_POINTER;
      }
      wr16(entry + 4, static_cast<uint16_t>(device));
    } else {
      wr16(entry + 4, static_cast<uint16_t>(*fill));
    }
  }

  uint32_t status = AB_SUCCESS;
  for (uint8_t i = 0; i < n; ++i) {
    const uint8_t *entry = r.ExpanderPhy(node, i);
    if (!hba::IsTopoExpander(entry[0])) continue;
    const uint32_t other = rd16(entry + 4);
    if (!r.fits(other, 16)) continue;
    const uint64_t next = rd64(r.at(other + 8));
    DebugLog(kItLogTopology, "%s : Cascaded Enclosure: Phy 0x%x AttachedDeviceType 0x%x", kName, i, entry[0]);
    DebugLog(kItLogTopology, "%s: cascaded: SAS Address:%llx ", kName, ull(next));
    if (IsExpVisited(w, next)) continue;
    status = VisitExpander(ctrlId, w, fill, other);
  }
  DebugLog(kItLogStep, "%s: Exit", kName);
  return status;
}

[[nodiscard]] uint32_t GetTopologyInfo(CTopologyDiscovery *w, AB_LIB_CMD_PARAM_S *rec) {
  const char *kName = "GetTopologyInfo";
  DebugLog(kItLogStep, "%s: Entry", kName);
  hba::AB_PHY_CONNECTIONS_S phys{};
  uint32_t rc = hba::GetSASPhyConnection(ItConfigOps(), w->ctrlId, &phys);
  if (rc != AB_SUCCESS) {
    DebugLog(kItLogFail, "%s: ERROR: GetSASPhyConnection Failed :  rval 0x%X", kName, rc);
    return rc;
  }
  DebugLog(kItLogTopology, "%s: maxDataSize : 0x%x", kName, kItTopologySize);
  if (!w->hasDriveList || !w->record) return AB_ERR_NO_MEMORY;
  // The list gives the end devices their ids: one that could not be read
  // would leave every drive "not in the list".
  if (w->driveListStatus != AB_SUCCESS) return w->driveListStatus;
  hba::TopologyRecord &r = *w->record;
  DebugLog(kItLogTopology, "GetTopologyInfo: TempDataBuffer and ppBufferEnd allocated");
  const uint32_t count = std::min<uint32_t>(phys.count, kMaxPhys);
  DebugLog(kItLogTopology, "%s: m_pPdVisited allocated, numPhy = 0x%x", kName, count);
  *r.at(0) = 1;
  *r.at(7) = static_cast<uint8_t>(count);
  uint32_t fill = hba::kMptTopologyNodesAt;
  for (uint32_t i = 0; i < count; ++i) {
    const hba::AB_PHY_CONNECTION_S &pc = phys.phy[i];
    uint8_t *entry = r.at(8 + 8 * i);
    if (pc.sasAddress == 0) {
      DebugLog(kItLogTopology, "GetTopologyInfo: attached device type is AB_NO_DEVICE");
      continue;
    }
    const uint8_t type = GetDeviceType(pc.typeAndFlags & 7);
    DebugLog(kItLogTopology, "%s: Phy:%d Attached DeviceType = 0x%x", kName, i, type);
    entry[0] = pc.attachedPhyId;
    entry[1] = type;
    if (hba::IsTopoExpander(type)) {
      DebugLog(kItLogFail, "%s: Edge Expander : phyIdentifier[0x%x] = 0x%x", kName, i, pc.attachedPhyId);
      uint32_t node = 0;
      auto describe = [&](uint8_t *phys, uint8_t *protocols) {
        *phys = GetExpanderNumPhy(w, pc.sasAddress);
        if (*phys == 0) DebugLog(kItLogTopology, "%s : number of phys is 0", kName);
        // An expander that reports no PHYs keeps protocol bits 0.
        *protocols = *phys ? hba::GetDeviceTypePhyConn(pc) : 0;
      };
      // No node, no pointer to one: the entry keeps 0 and the walk fails.
      if (!r.AddExpander(&fill, type, pc.sasAddress, describe, &node)) {
        DebugLog(kItLogFail, "%s: pTopoEx is NULL", kName);
        w->full = true;
        continue;
      }
      if (uint8_t *back = r.ExpanderPhy(node, pc.attachedPhyId))
        hba::TopologyRecord::SetPhyEntry(back, hba::kTopoController, static_cast<uint8_t>(i), 0);
      SetExpanderPhyVisited(w, pc.attachedPhyId, pc.sasAddress);
      wr16(entry + 2, static_cast<uint16_t>(node));
    } else if (type == hba::kTopoEndDevice) {
      // No node, no pointer to one: the entry keeps 0 and the walk fails.
      uint32_t device = 0;
      if (r.AddEndDevice(&fill, pc.sasAddress, hba::GetDeviceTypePhyConn(pc),
                         [w](uint64_t a) { return FindDeviceID(w, a); }, &device)) {
        wr16(entry + 2, static_cast<uint16_t>(device));
      } else {
        DebugLog(kItLogFail, "%s: pTopoED is null", kName);
        w->full = true;
      }
    } else {
      wr16(entry + 2, static_cast<uint16_t>(fill));
    }
  }
  uint32_t status = AB_SUCCESS;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t *entry = r.at(8 + 8 * i);
    if (!hba::IsTopoExpander(entry[1])) continue;
    DebugLog(kItLogTopology, "%s: Explore Expander: Phy 0x%x : Type 0x%x", kName, i, entry[1]);
    const uint32_t node = rd16(entry + 2);
    if (node == 0 || !r.fits(node, 16) || IsExpVisited(w, rd64(r.at(node + 8)))) continue;
    DebugLog(kItLogTopology, "%s: Will VisitExpander attached to HBA at Phy 0x%x ", kName, i);
    status = VisitExpander(w->ctrlId, w, &fill, node);
  }
  // Whatever the last walk gave, a record without room for a node is not
  // the topology.
  if (w->full) status = AB_ERR_NULL_POINTER;
  const uint32_t room = rec->dataSize;
  if (!rec->pData) {
    rec->dataSize = fill;
    return AB_ERR_NULL_POINTER;
  }
  if (!r.CopyOut(rec, fill)) {
    DebugLog(kItLogFail, "%s: Error: Data buffer not large enough: Need:%d  Got:%d", kName, fill, room);
    return AB_ERR_BUFFER_TOO_SMALL;
  }
  return status;
}

[[nodiscard]] uint32_t GetTopologyInfoCmd(AB_LIB_CMD_PARAM_S *rec) {
  CTopologyDiscovery walker;
  TopologyConstructor(&walker, rec);
  return GetTopologyInfo(&walker, rec);
}

}  // namespace it

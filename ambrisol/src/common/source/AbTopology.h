// SAS topology of one controller (CTRL/6): the controller's PHYs, the
// expanders reached through them (walked with SMP REPORT GENERAL and
// DISCOVER) and the end devices, as one self-relative record.
#ifndef AMBRISOL_AB_TOPOLOGY_H
#define AMBRISOL_AB_TOPOLOGY_H

#include <stdint.h>

#include "ambrisol/AbEnclTopoRecords.h"
#include "ambrisol/AbLibCommand.h"
#include "qdx/QdxPdRecords.h"

struct CTopologyExpEntry {
  uint8_t *record;            // the expander's record in the working buffer
  uint64_t sasAddress;
  uint8_t phyVisited[128];
  uint32_t visited;
};

struct CTopologyEdEntry {
  uint8_t *record;
  uint32_t visited;
};

// One walker per CTRL/6 command, on the caller's stack.
struct CTopologyDiscovery {
  uint8_t *work;              // the record under construction
  QdxPdList *pdList;          // the controller's drive list (null when unreadable)
  CTopologyExpEntry expanders[128];
  CTopologyEdEntry *edTable;  // one entry per drive-list entry
  uint32_t ctrlId;
  int32_t expCount;
};

extern "C" {

void CTopologyDiscovery_ctor(CTopologyDiscovery *w);
void CTopologyDiscovery_ctor_with_plcp(CTopologyDiscovery *w, AB_LIB_CMD_PARAM_S *p);
void CTopologyDiscovery_dtor(CTopologyDiscovery *w);
[[nodiscard]] uint32_t CTopologyDiscovery_GetTopologyInfo(CTopologyDiscovery *w, AB_LIB_CMD_PARAM_S *p);
[[nodiscard]] uint32_t CTopologyDiscovery_VisitExpander(CTopologyDiscovery *w, uint8_t **nextFree, uint8_t *expander);
uint8_t CTopologyDiscovery_GetExpanderNumPhy(CTopologyDiscovery *w, uint64_t sasAddress);
uint8_t *CTopologyDiscovery_findExpander(CTopologyDiscovery *w, uint8_t *candidate, uint64_t sasAddress);
[[nodiscard]] uint32_t CTopologyDiscovery_IsExpVisited(CTopologyDiscovery *w, uint64_t sasAddress);
void CTopologyDiscovery_SetExpanderVisited(CTopologyDiscovery *w, uint64_t sasAddress);
[[nodiscard]] uint32_t CTopologyDiscovery_IsExpPhyVisited(CTopologyDiscovery *w, uint64_t sasAddress, uint32_t phy);
void CTopologyDiscovery_SetExpanderPhyVisited(CTopologyDiscovery *w, uint32_t phy, uint64_t sasAddress);
uint8_t *CTopologyDiscovery_findIfVisited(CTopologyDiscovery *w, uint8_t *candidate, uint64_t sasAddress);
[[nodiscard]] int32_t CTopologyDiscovery_findDeviceID(CTopologyDiscovery *w, uint64_t sasAddress);
uint8_t CTopologyDiscovery_getDeviceType(uint8_t code);
void CTopologyDiscovery_GetDeviceTypeResDisc(uint8_t *bits, const uint8_t *discoverResponse);
uint32_t CTopologyDiscovery_GetDeviceTypePhyConn(uint8_t *bits, const uint8_t *phyEntry);
void swapBytes(const uint8_t *src, uint8_t *dst, uint32_t len);
}

#endif

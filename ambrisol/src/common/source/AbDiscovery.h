// Controller discovery on the classic driver nodes of the three driver
// families, the family table, and the controller commands that ask the
// driver rather than the firmware (driver version; PCI information is in
// the platform layer).
#ifndef AMBRISOL_AB_DISCOVERY_H
#define AMBRISOL_AB_DISCOVERY_H

#include <stdint.h>

#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"

// One driver family.
struct AB_CTRL_GROUP {
  uint32_t family;              // 0 hardware RAID, 1 software RAID, 2 OEM
  int *handle;                  // the family's open node descriptor, -1 closed
  const char *ioctlName;
  const char *deviceNode;
  const char *procDirectory;
  const char *driverName;
  uint32_t driverNameLength;
  const char *sysfsPath;
  uint8_t driverSupportScan;
  uint8_t driverSupportPollForEvent;
};

// One adapter found by a discovery step.
struct AB_ADAPTER_REC {
  uint16_t hostNo;
  uint8_t function;
  uint8_t device;
  uint8_t bus;
  uint8_t spare;
};
static_assert(sizeof(AB_ADAPTER_REC) == 6);

extern "C" {

extern AB_CTRL_GROUP ctrlGroups[3];
extern int ghVelmDev;       // hardware RAID
extern int ghVelmDevSwr;    // software RAID
extern int ghVelmDevYuda9;  // OEM

void InitCtrlGroups();
[[nodiscard]] uint32_t DiscoverCtrl(AB_CTRL_LIST_S *list, uint32_t family);
// /proc adapter map of a family (older hosts); entries at most 64, with
// the status of each entry's read in unread (ab_proc_get_adapter_map).
[[nodiscard]] uint32_t GetCtrlMap(AB_ADAPTER_REC *table, uint32_t *count, uint32_t family, uint32_t *unread);
[[nodiscard]] uint32_t GetDriverParameters(uint32_t ctrlId, uint8_t out[8]);
[[nodiscard]] int ab_get_kernel_version(int *major, int *minor);
[[nodiscard]] uint32_t GetDriverVersion(AB_LIB_CMD_PARAM_S *p);  // CTRL/19
}

// Adds one discovered controller with id `id` (mutex, list entry, 256
// virtual-drive flag from the controller information). `who` names the
// step in the log lines. Returns 0 or the mutex failure. A controller the
// driver could not tell of (`readStatus` not 0) keeps its place all the
// same, so that the controllers after it keep their numbers, and is
// never asked.
[[nodiscard]] uint32_t ABAddDiscoveredCtrl(const char *who, uint32_t id, uint32_t family, const AB_ADAPTER_REC &a,
                             bool native, uint32_t readStatus = 0);

struct CABCtrl;
// 0 when the controller's 256-virtual-drive support is known, else the
// status of the read that would have told. A support that could not be
// read at discovery is read again once, at the first request that needs
// it, and that answer stands for the rest of the run.
[[nodiscard]] uint32_t ABSupportFor256LDsKnown(CABCtrl *c);

#endif

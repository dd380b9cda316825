// The SAS topology of an IT adapter (CTRL/6): the record of the shared
// topology walk, with what hangs behind each expander PHY learnt from the
// expander pages and the drive cache; only an expander's PHY count comes
// from SMP REPORT GENERAL.
#ifndef HBA_IT_IT_TOPOLOGY_H
#define HBA_IT_IT_TOPOLOGY_H

#include <stdint.h>

#include <memory>

#include "ambrisol/AbLibCommand.h"
#include "hba/common/MptTopology.h"

namespace it {

inline constexpr uint32_t kItTopologySize = 45096;
inline constexpr uint32_t kItPdListSize = 6152;

// The walker of one CTRL/6 command.
struct CTopologyDiscovery {
  uint32_t ctrlId = 0;
  bool hasDriveList = false;
  // Not 0: the drive list could not be read, and the command answers this.
  uint32_t driveListStatus = AB_SUCCESS;
  std::unique_ptr<hba::TopologyRecord> record;
  // A node did not fit, or an expander found no room in the table: the
  // record is not the whole topology.
  bool full = false;
};

// Takes the controller id and reads the drive list of the walk;
// `recordSize`: the record's room (a test gives less).
void TopologyConstructor(CTopologyDiscovery *walker, const AB_LIB_CMD_PARAM_S *rec,
                         uint32_t recordSize = kItTopologySize);
[[nodiscard]] uint32_t GetTopologyInfo(CTopologyDiscovery *walker, AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t VisitExpander(uint32_t ctrlId, CTopologyDiscovery *walker, uint32_t *fill, uint32_t node);
uint8_t GetExpanderNumPhy(CTopologyDiscovery *walker, uint64_t sasAddress);

// The record type of a SAS device-type code; protocol bits of a SAS
// device-information word.
uint8_t GetDeviceType(uint8_t code);
uint8_t GetDeviceTypeDevInfo(uint32_t deviceInfo);

// CTRL/6, with the walker on this call's stack.
[[nodiscard]] uint32_t GetTopologyInfoCmd(AB_LIB_CMD_PARAM_S *rec);

}  // namespace it

#endif

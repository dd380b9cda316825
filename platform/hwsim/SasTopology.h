// The SAS topology behind a simulated controller, derived from its
// enclosures and drives: each enclosure is an expander that holds its
// slots and its SES device, cascaded behind the controller's PHYs four at
// a time; drives outside enclosures attach to controller PHYs directly.
// An enclosure may name another whose expander it is cabled to, downstream
// PHYs to downstream PHYs (which can close a loop). An adapter's enclosure
// may have a second expander, on the next four adapter PHYs, that holds
// the second ports of its dual-ported drives.
// The controller's PHY list, the expanders' SMP answers and the SES
// additional element status all read this one picture.
#ifndef HWSIM_SAS_TOPOLOGY_H
#define HWSIM_SAS_TOPOLOGY_H

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/hwsim/SimModel.h"
#include "qdx/QdxCtrlInfo.h"

namespace hwsim {

enum TopoDeviceType : uint8_t { kTopoNone = 0, kTopoEndDevice = 1, kTopoEdgeExpander = 2 };

// What one PHY is attached to.
struct TopoLink {
  uint8_t type = kTopoNone;
  uint64_t address = 0;       // attached SAS address
  uint8_t phy = 0;            // attached PHY identifier
  uint8_t initiatorBits = 0;  // SMP DISCOVER form: bit 3 SSP, 2 STP, 1 SMP, 0 SATA host
  uint8_t targetBits = 0;     // bit 3 SSP, 2 STP, 1 SMP, 0 SATA device
  uint8_t linkRate = 0;       // SAS negotiated link rate code (0x8 1.5, 0x9 3, 0xA 6, 0xB 12 Gb/s)
  int expander = -1;          // index of the attached expander
  int drive = -1;             // index into the controller's drives
  bool secondPort = false;    // the drive's second port (a dual-ported drive)
  int sesOf = -1;             // the attached device is the SES device of this enclosure
  bool controller = false;    // the attached device is the controller
};

struct TopoExpander {
  uint64_t address = 0;
  int enclosure = -1;         // index into the controller's enclosures
  bool second = false;        // the enclosure's second expander
  std::vector<TopoLink> phys;
};

struct SasTopology {
  uint64_t controllerAddress = 0;
  std::vector<TopoLink> controllerPhys;
  std::vector<uint8_t> controllerPort;     // port index of each controller PHY
  std::vector<uint8_t> controllerConnector;
  std::vector<TopoExpander> expanders;
};

SasTopology buildTopology(const SimController &c);
// The expander with that SAS address; null when none.
const TopoExpander *findExpander(const SasTopology &t, uint64_t address);
// The controller port through which a device is reached: a drive or SES
// device of an enclosure through the enclosure's expander, a direct drive
// through its own PHY. 0 when it cannot be found.
uint8_t devicePort(const SimController &c, uint16_t enclosureDeviceId, uint16_t deviceId);
// The same for a caller that has the controller's information record.
uint8_t devicePort(const SimController &c, const QdxCtrlInfo &info, uint16_t enclosureDeviceId, uint16_t deviceId);
// The controller's own SAS address.
uint64_t controllerSasAddress(const SimController &c);
// Every SAS address in a controller's domain is held by one device, whatever
// kind it is. Adds the addresses the domain holds apart from its drives' (the
// controller's own, and each enclosure's SES device, expander and second
// expander; 0 is no address) to `held`; false with the address in *reused and
// what holds it in *holder ("enclosure 252's expander") when one is held
// already. Claimed before the drives', so that a drive at a device's address
// is the one named.
[[nodiscard]] bool claimDeviceAddresses(const SimController &c, std::set<uint64_t> *held, uint64_t *reused,
                                        std::string *holder);
// Adds the SAS addresses a drive of the controller answers at in its domain
// (its own and a dual-ported adapter drive's second port's; none for an
// adapter's NVMe drive, which is on PCIe; 0 is no address) to `held`; false
// with the address in *reused when one is held already.
[[nodiscard]] bool claimSasAddresses(const SimController &c, const SimDrive &d, std::set<uint64_t> *held,
                                     uint64_t *reused);

}  // namespace hwsim

#endif

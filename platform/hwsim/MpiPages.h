// The configuration pages of a simulated MPI2 adapter: which pages it has,
// their attributes and versions, the manufacturer's defaults of the pages
// it keeps in NVRAM, and the pages it composes from its state (devices,
// expanders, PHYs, enclosures, volumes, physical disks, the RAID
// configuration, the firmware log).
#ifndef HWSIM_MPI_PAGES_H
#define HWSIM_MPI_PAGES_H

#include <cstdint>
#include <string>
#include <vector>

#include "platform/hwsim/SimModel.h"

namespace hwsim {

struct MpiPageSpec {
  uint8_t type;       // page type (0x0F extended)
  uint8_t extType;    // extended page type, 0 for a standard page
  uint8_t number;
  uint8_t version;
  uint8_t attributes; // 0x00 read-only, 0x10 changeable, 0x20 persistent
  bool kept;          // kept in NVRAM with current, default and NVRAM copies
  bool irOnly;        // only integrated-RAID firmware has it
};

// The page, or null when the adapter has no such page.
const MpiPageSpec *mpiPageSpec(uint8_t type, uint8_t extType, uint8_t number);
// Pages by their state-file name ("manufacturing.10", "sasIoUnit.1").
const MpiPageSpec *mpiPageSpecByName(const std::string &name);
std::string mpiPageName(const MpiPageSpec &desc);
// Every page the adapters keep in NVRAM.
std::vector<const MpiPageSpec *> mpiKeptPages();

// Length in bytes of a page of this adapter (pages with lists grow with
// the adapter's PHYs).
size_t mpiKeptPageLength(const SimAdapter &a, const MpiPageSpec &desc);
// The manufacturer's default of a kept page, header filled in.
Bytes mpiDefaultPage(const SimAdapter &a, const MpiPageSpec &desc);
// Fills the header of page bytes as the firmware reports the page.
void mpiStampHeader(const MpiPageSpec &desc, uint8_t attributes, Bytes *page);

// The adapter's PHY count and own SAS address.
unsigned mpiPhyCount(const SimAdapter &a);

// Outcome of a page request: an IOC status, and the page when it exists.
struct MpiPageAnswer {
  uint16_t iocStatus = 0;
  Bytes page;         // the whole page, header included
  uint8_t attributes = 0;
};

// The current page at that address, composed or kept; a page that does not
// exist (or an address that names nothing) answers IOC status 0x0022.
MpiPageAnswer mpiReadPage(const SimSystemState &sys, const SimAdapter &a, uint8_t type, uint8_t extType,
                          uint8_t number, uint32_t address);
// The same for a page already looked up (null: no such page).
MpiPageAnswer mpiReadPage(const SimSystemState &sys, const SimAdapter &a, const MpiPageSpec *desc, uint32_t address);

}  // namespace hwsim

#endif

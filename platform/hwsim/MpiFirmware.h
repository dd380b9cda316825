// The firmware of a simulated MPI2 adapter: answers the MPI2 requests the
// driver hands it (IOC and PORT FACTS, CONFIG, RAID ACTION, SCSI IO and
// RAID SCSI IO, SMP, SATA and SEP requests, FW DOWNLOAD and UPLOAD,
// TOOLBOX, IO unit control, task management) from the adapter's state and
// changes that state as firmware would. A refusal is an IOC status in the
// reply, never a silent success.
#ifndef HWSIM_MPI_FIRMWARE_H
#define HWSIM_MPI_FIRMWARE_H

#include <cstdint>
#include <string>

#include "hwsim/Json.h"

#include "platform/hwsim/ScsiTarget.h"
#include "platform/hwsim/SimHooks.h"
#include "platform/hwsim/SimModel.h"

namespace hwsim {

// One request as the driver delivers it: the frame, the data the host
// sends, and the room the host gave for each answer.
struct MpiRequest {
  Bytes frame;
  Bytes dataOut;
  uint32_t dataInSize = 0;
  uint32_t replySize = 0;
  uint32_t senseSize = 0;
  uint32_t senseAddress = 0;   // where the host wants the sense data (SCSI IO)
  int32_t caller = 0;          // the process that sent it (0: not known)
};

struct MpiReply {
  Bytes reply;                 // the whole reply frame; the driver cuts it to the room
  Bytes dataIn;                // data for the host
  Bytes sense;                 // sense data of a SCSI command
  bool changed = false;
};

// Runs one request on adapter `index`; `entry` receives what the journal
// keeps of it.
void mpiExecute(SimSystemState &sys, size_t index, const MpiRequest &req, MpiReply *rep, nlohmann::json &entry);

// What hooks match a request by: function, page and action, CDB
// operation code (with an INQUIRY's VPD page as "vpd.0x83") or SMP
// function, the device's handle; a firmware transfer's image type and
// piece, read as adapter generation `generation` frames them.
RequestKey mpiRequestKey(size_t index, const MpiRequest &req, int generation);
// What the journal keeps of what a request asks for (a CONFIG page's
// action, page and address; a RAID action and its data word; a command's
// device and CDB or FIS; a task's type and device; a firmware upload's or
// download's image type and piece), answered by the firmware or by a hook
// alike. Adapter `a` is the one asked (its generation lays out the flash
// requests).
void mpiJournalAsked(const SimAdapter &a, const MpiRequest &req, nlohmann::json &entry);
// The reply a status hook gives instead of the firmware: the request's
// reply frame with that IOC status and no data, journalled with what it
// asked for.
void mpiHookedReply(const SimAdapter &a, const MpiRequest &req, uint16_t iocStatus, MpiReply *rep, nlohmann::json &entry);

// A hard reset: NVRAM settings take effect, the flash images in effect are
// those of the flash regions, the reset is counted.
void mpiReset(SimSystemState &sys, SimAdapter &a);

// A SCSI command of the host's own (its sd device) to the adapter's device
// with that handle: what the driver passes on to the firmware for an
// exposed drive, volume or enclosure.
void mpiHostScsi(SimSystemState &sys, SimAdapter &a, uint16_t handle, const uint8_t *cdb, size_t cdbLength,
                 const Bytes &out, uint32_t inLength, ScsiResult *res);

// The PCI configuration space of an adapter (256 bytes).
void mpiPciConfigSpace(const SimAdapter &a, uint8_t out[256]);

// The page a request names, by its state-file name ("ioc.6"), for hooks
// and the journal.
std::string mpiRequestPageName(uint8_t type, uint8_t extType, uint8_t number);

}  // namespace hwsim

#endif

// What the simulated drives keep beyond their basic record: the SCSI
// device type (tapes), the diagnostic side of solid-state drives (family
// code, the command transport's state, the customer ids of flash modules),
// a firmware download in progress, and a controller's microcode
// announcement. Every field is optional in the state file; an absent field
// keeps its default, so older states load unchanged.
#ifndef HWSIM_SIM_DRIVE_EXTRAS_H
#define HWSIM_SIM_DRIVE_EXTRAS_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "hwsim/Json.h"

namespace hwsim {

namespace statejson {
class MemberIndex;
}

// The SMART command transport of a SATA drive: the last command block
// written to log E0h and the reply log E1h hands out.
struct SimSctState {
  uint16_t action = 0;
  uint16_t function = 0;
  uint16_t lastStatus = 0;          // 0 done, else the failure of the last command
  bool unlocked = false;
  uint32_t challenges = 0;          // challenges handed out so far
  std::vector<uint8_t> challenge;   // the 256 bytes of the open challenge
  std::vector<uint8_t> reply;       // what reads of log E1h return, in order
  uint32_t replyOffset = 0;         // where the next read of log E1h starts
  uint8_t unlockLevel = 0;          // the access level of the last unlock
  uint32_t failedUnlocks = 0;       // wrong answers since the last good one
};

// A panic log the drive keeps in one of its four slots.
struct SimPanicSlot {
  bool valid = false;
  bool damaged = false;             // its header check fails
  uint32_t transaction = 0;
  uint32_t dataSize = 0;
};

// A microcode image being received by a drive or an enclosure.
struct SimDownload {
  bool active = false;
  uint8_t mode = 0;                 // WRITE BUFFER mode (5, 7, 0x0E) or 0x92 for ATA
  uint32_t size = 0;                // announced size
  uint32_t received = 0;            // bytes received in order
  std::vector<uint8_t> header;      // the first 64 bytes of the image
  bool pendingActivation = false;   // a deferred image waits for its activation
};

struct SimDriveExtras {
  uint8_t scsiType = 0;             // peripheral device type: 0 disk, 1 tape, 0x14 host-managed zoned disk
  std::string diagFamily;           // four digits; empty: the default of its kind
  uint32_t customerMain = 0;        // customer ids of a flash module's CDU record
  uint32_t customerSub = 0;
  std::string configId;
  uint8_t properties = 0;           // drive-information byte 408 (PI, NCQ, write cache)
  SimSctState sct;
  SimDownload download;
  std::string diagKeyHex;           // the drive's 16-byte unlock key; empty: the product's
  uint16_t primaryDefects = 0;      // entries of the drive's defect lists
  uint16_t grownDefects = 0;
  SimPanicSlot panic[4];
  uint32_t panicTransactions = 0;   // panic logs made so far
  bool notConfigurable = false;     // the firmware takes the drive into no configuration
  // The OEM's parts: the ATA model number a SATA drive's IDENTIFY DEVICE
  // reports (empty: its product; the OEM's end in "JOV "), and the FRU
  // number its standard INQUIRY data carries in the vendor-specific bytes
  // (74-81 through a SATA drive's translation, 114-125 for SAS).
  std::string ataModel;
  std::string fru;
};

// The controller's announcement of a microcode transfer (0x01130200), for
// one device or, in a parallel update, for every drive of a device bitmap
// (the image then goes to any one of them and the controller updates them
// all, keeping a return code per drive for the status query 0x01130300).
struct SimMicrocode {
  bool active = false;
  uint16_t deviceId = 0xFFFF;
  uint8_t transfers = 0;
  uint32_t size = 0;
  uint32_t announcedAt = 0;         // clock of the announcement
  std::vector<uint16_t> parallel;   // the drives of a parallel update
  bool force = false;               // the parallel update was asked with force
  // Kept beyond the transfer: the return codes of the last parallel update,
  // and the offline switch (0x01130100) under which drives take deferred
  // pieces (WRITE BUFFER 0x0E) and their activation (0x0F) unannounced.
  std::map<uint16_t, uint8_t> results;
  bool offline = false;
};
// Ends the transfer; the results and the offline switch stay.
void endMicrocodeTransfer(SimMicrocode *m);

// From a drive's members.
void readDriveExtras(const statejson::MemberIndex &j, SimDriveExtras *x);
void writeDriveExtras(const SimDriveExtras &x, nlohmann::json *j);
// The "download" member of a drive or an enclosure.
void readDownload(const nlohmann::json &j, SimDownload *d);
void writeDownload(const SimDownload &d, nlohmann::json *j);
void readMicrocode(const nlohmann::json &j, SimMicrocode *m);
void writeMicrocode(const SimMicrocode &m, nlohmann::json *j);

}  // namespace hwsim

#endif

// The simulated system as the simulator holds it between two commands:
// host, clock, RAID controllers with their drives, enclosures, arrays,
// virtual drives, spares, foreign configurations, background operations,
// event log and kept firmware records, and the test hooks. Read from and
// written to the JSON state file.
#ifndef HWSIM_SIM_MODEL_H
#define HWSIM_SIM_MODEL_H

#include <cstdint>
#include <map>
#include <string>
#include <deque>
#include <vector>

#include "hwsim/Json.h"

#include "platform/hwsim/QzModel.h"
#include "platform/hwsim/SimAdapter.h"
#include "platform/hwsim/SimCacheExtras.h"
#include "platform/hwsim/SimDpm.h"
#include "platform/hwsim/SimDriveExtras.h"
#include "qdx/QdxEvents.h"
#include "qdx/QdxLdRecords.h"

namespace hwsim {

using Bytes = std::vector<uint8_t>;

struct SimHost {
  std::string productName = "VMware ESXi";
  std::string productVersion = "6.7.0";
  std::string buildVersion = "Releasebuild-8169922";
  std::string buildDate = "2018-04-03";
  std::string buildTime = "06:39:27";
  int32_t vmkernelBuild = 8169922;
  int32_t vmnixBuild = 0;
  bool inConsoleOs = false;
  std::string osName = "VMkernel";
  std::string osRelease = "6.7.0";
  std::string hostName = "esxi-01";  // the node name uname reports
  // Host facts the tools read: /proc/version (empty: made from the fields
  // above), the memory of /proc/meminfo and of the hardware report, and the
  // processor of /proc/cpuinfo and of the hardware report.
  std::string procVersion;
  uint64_t memTotalKb = 67108864;
  std::string cpuModel = "Intel(R) Xeon(R) CPU E5-2620 v4 @ 2.10GHz";
  // The host's "/etc/vmware" directory (an ESXi host has it).
  bool etcVmware = true;
};

// Seconds since 1 January 2000 (the controller time base).
struct SimClock {
  uint32_t now = 0;
  uint32_t powerOn = 0;
};

// How the host reaches a controller: a management-interface instance or a
// classic device node of a driver family.
struct SimPath {
  bool mgmt = true;
  uint32_t instance = 0;  // management interface instance N
  uint32_t family = 0;    // classic family 0, 1 or 2
};

// A background operation of a drive or a virtual drive. Progress is kept
// in blocks per drive and moves with the simulated clock.
struct SimOp {
  bool active = false;
  bool paused = false;
  uint8_t mode = 0;          // initialization: 0 fast, 1 full; erase: the erase type
  uint64_t done = 0;
  uint64_t total = 0;
  uint32_t started = 0;      // clock when it started
  uint32_t lastTick = 0;     // clock up to which `done` is counted
  uint16_t peer = 0xFFFF;    // copyback: the source drive
};

// Operations of a drive, by their bit in the drive progress record.
enum SimPdOp : unsigned { kPdOpRebuild, kPdOpPatrol, kPdOpClear, kPdOpCopyback, kPdOpErase, kPdOpCount };
// Operations of a virtual drive, by their bit in the virtual-drive progress record.
enum SimLdOp : unsigned { kLdOpCc, kLdOpBgi, kLdOpInit, kLdOpRecon, kLdOpErase, kLdOpCount };

struct SimDrive {
  uint16_t deviceId = 0;
  uint16_t sequence = 1;
  uint16_t enclosureDeviceId = 0xFFFF;
  uint8_t slot = 0xFF;
  uint16_t state = 0;            // QdxPdState
  uint8_t interface = 2;         // 2 SAS, 3 SATA
  uint8_t media = 0;             // 0 HDD, 1 SSD
  uint64_t rawBlocks = 0;
  uint16_t blockSize = 512;
  std::string vendor, product, revision, serial;
  uint64_t sasAddress = 0;
  uint8_t temperature = 30;
  uint8_t deviceSpeed = 0;
  uint8_t linkSpeed = 0;
  uint8_t powerState = 0;
  uint8_t connectorIndex = 0;
  uint32_t mediaErrors = 0, otherErrors = 0, predFailures = 0;
  bool foreign = false;
  bool locate = false;
  uint8_t securityFlags = 0;     // VZ_PD_INFO byte 368
  // A drive secured by another controller's key: that key's digest, which
  // unlocks it; optional in the state file.
  std::string foreignKeyDigest;
  uint8_t lifeLeft = 100;        // solid-state drives, per cent
  uint32_t phyErrors[4] = {};    // invalid dword, disparity, loss of sync, reset problem
  SimOp ops[kPdOpCount];
  SimDisk disk;
  SimDriveExtras ext;
  SimDpmStats dpm;               // drive performance monitor statistics
};

// One element of an SES enclosure: the four bytes of its status element
// and, for temperature sensors, its four thresholds.
struct SesElement {
  uint8_t status[4] = {1, 0, 0, 0};
  uint8_t threshold[4] = {};
};

// Elements of a further SES element type the enclosure lists after the
// standard ones (voltage sensors, communication ports, ...).
struct SimSesExtra {
  uint8_t type = 0;
  std::vector<SesElement> elements;
};

struct SimEnclosure {
  uint16_t deviceId = 252;
  uint8_t slots = 8;
  uint8_t powerSupplies = 2, fans = 2, tempSensors = 1, alarms = 1, sims = 1;
  uint8_t type = 2;  // SES
  uint8_t port = 0;
  uint8_t position = 1;
  uint8_t connectorIndex = 0;
  uint64_t sasAddress = 0;          // the SES device
  uint64_t expanderSasAddress = 0;  // the expander that holds the slots; 0: derived
  // The logical id the enclosure pages report; 0: the SES device's address.
  // Two enclosures of one logical id are one enclosure seen on two paths,
  // each through an SES device and expander of its own.
  uint64_t logicalId = 0;
  // The enclosure whose expander's downstream PHYs are cabled to this
  // expander's downstream PHYs (a cable between two expanders, which can
  // close a loop); 0xFFFF: none.
  uint16_t cabledTo = 0xFFFF;
  std::string vendor = "QOV", product = "SAS Backplane", revision = "0d00";
  std::vector<SesElement> psus, fanElems, temps, alarmElems, simElems;
  std::vector<SesElement> enclosureElems;  // the enclosure element (SES type 0x0E), if any
  std::vector<uint8_t> slotControl;  // per slot: 0x02 identify, 0x20 fault requested
  bool arraySlots = false;          // the slots are listed as array device slots (type 17h)
  std::vector<SimSesExtra> extras;  // further element types, in page order
  uint32_t generation = 0;
  bool shutdown = false;
  SimDownload download;             // a firmware image being received
};

struct SimArray {
  uint16_t ref = 0;
  uint64_t size = 0;                // per-drive size in blocks
  std::vector<uint16_t> members;    // device ids, 0xFFFF missing
};

struct SimSpan {
  uint16_t arrayRef = 0;
  uint64_t start = 0;
  uint64_t blocks = 0;
};

struct SimLd {
  QdxVdProperties props{};
  QdxVdParameters params{};
  SimLdCacheExtras cache;           // bad-block log, broken-off mirror, host I/O
  std::vector<SimSpan> spans;
  uint32_t createdAt = 0;
  bool locate = false;
  SimOp ops[kLdOpCount];
  QdxVdReconRecord recon{};         // the running reconstruction
  SimDisk disk;
  uint64_t trimCount = 0;           // blocks the host trimmed; optional in the state file
  uint8_t fsHinting = 0;            // file-system hinting on; optional in the state file
  // Access of the PCI functions (index 0 the physical function, k the
  // virtual function k): 0 read-write, 2 read-only, 3 blocked, 15 hidden.
  // Empty: every function reads and writes. Optional in the state file.
  std::vector<uint8_t> vfAccess;
};

struct SimSpare {
  uint16_t deviceId = 0;
  uint8_t type = 0;                 // bit 0 dedicated
  std::vector<uint16_t> arrays;
};

// A configuration found on drives that another controller created.
struct SimForeignConfig {
  std::string name;
  std::vector<SimArray> arrays;
  std::vector<SimLd> lds;
  std::vector<SimSpare> spares;
};

struct SimEventLog {
  uint32_t clearSeq = 0;
  uint32_t shutdownSeq = 0;
  uint32_t bootSeq = 0;
  uint32_t nextSeq = 1;
  std::deque<VZ_EVT_DETAIL> events;  // oldest first
};

// A controller firmware download in progress: the image bytes themselves
// are kept in a file beside the state.
struct SimFlash {
  bool open = false;
  uint32_t size = 0;
  uint32_t received = 0;
};

// Drive security. Keys and passphrases are never kept, only their digests.
struct SimSecurity {
  std::string keyDigest;
  std::string passphraseDigest;
  std::string keyId;
  uint8_t mode = 0;                 // 1-3 key with passphrase, 4 key without
  bool escrowVerified = false;
  // A key change waits for the old key before it takes effect.
  std::string pendingKeyDigest;
  std::string pendingPassphraseDigest;
  std::string pendingKeyId;
  uint8_t pendingMode = 0;
};

// A drive pulled from its slot, kept as it was so that it can be put back;
// the array row it left, if it was a member.
struct SimPulledDrive {
  SimDrive drive;
  uint16_t arrayRef = 0xFFFF;       // 0xFFFF: it was no array member
  uint16_t row = 0;
};

struct SimController {
  // An MPI2 adapter (SimAdapter) rather than a RAID controller: the
  // device models serve both.
  bool isAdapter = false;
  SimPath path;
  uint16_t hostNo = 0;
  uint8_t bus = 0, device = 0, function = 0;
  uint8_t irq = 0;
  uint8_t pcieLanes = 8;
  std::string adapterName;          // vmkernel adapter, e.g. "vmhba2"
  std::string driverVersion = "07.706.03.00";
  std::string driverReleaseDate = "2018/03/16";
  uint64_t naaBase = 0;             // first 8 bytes of the virtual drives' NAA ids
  uint64_t sasAddress = 0;          // the controller's own SAS address; 0: from the defaults record
  int32_t timeOffset = 0;           // controller time minus the simulated clock
  std::map<std::string, Bytes> records;  // kept firmware records by name
  std::vector<SimEnclosure> enclosures;
  std::vector<SimDrive> drives;
  std::vector<SimPulledDrive> pulled;  // out of their slots; the firmware does not see them
  std::vector<SimArray> arrays;
  std::vector<SimLd> lds;
  std::vector<SimSpare> spares;
  std::vector<SimForeignConfig> foreign;
  std::vector<uint8_t> sscAssociations;  // target ids cached by SSD-cache drives
  SimEventLog eventLog;
  SimFlash flash;
  SimSecurity security;
  uint32_t learnStarted = 0;        // battery learn cycle running since (0: none)
  uint32_t prStarted = 0;           // patrol read running since (0: none)
  bool prPaused = false;
  SimMicrocode microcode;           // an announced drive or enclosure firmware transfer
  std::string termLogText;          // the firmware's term log (TTY history)
  SimCtrlCacheExtras cache;         // preserved cache of gone drives, flash-cache statistics
};

// A message-passing adapter: its devices as a controller has them, and
// the adapter's firmware state.
struct SimAdapter : SimController {
  SimAdapter() { isAdapter = true; }
  SimMpi mpi;
  std::vector<SimDrive> pulled;     // drives pulled from their slots, kept for an insert
};

struct SimSystemState {
  SimHost host;
  SimClock clock;
  std::vector<SimController> controllers;
  // Controllers of the second family ("qzControllers").
  std::vector<QzController> qzControllers;
  std::vector<SimAdapter> adapters;
  // Test hooks and the journal are kept as JSON: they are read and
  // edited by tests, not modelled.
  nlohmann::json hooks = nlohmann::json::object();
  // The "label" of the status hook that answered the request being
  // served, for its journal entry (not kept in the state).
  std::string firedHookLabel;
};

// Parses a state (or fixture) document; false with *error on a bad document.
[[nodiscard]] bool stateFromJson(const nlohmann::json &doc, SimSystemState *state, std::string *error);

// The same from the text, read while it is parsed: the elements of the big
// lists (controllers, second-family controllers, adapters) are read one at
// a time as each is complete and their JSON dropped, so that the whole
// document is never held beside the state. It refuses what parsing the
// whole text and stateFromJson refuse, with the same texts: false with
// *parseError (the parser's own message) when the text is not valid JSON,
// else false with *error as stateFromJson gives it. Parsing stops where
// arrays and objects nest deeper than `maxNesting`, a parse fault too.
// An object that names a member twice, which the whole document would hold
// with its last value only, is refused as well (before any other fault of
// the state), with *error naming the member and its object.
[[nodiscard]] bool stateFromText(const std::string &text, SimSystemState *state, std::string *parseError, std::string *error,
                                 size_t maxNesting = SIZE_MAX);
void stateToJson(const SimSystemState &state, nlohmann::json *doc);

// Record sizes by kept-record name ("properties", "biosData" ...); 0 unknown.
size_t recordSize(const std::string &name);

// Names of the background operations as the state file writes them.
const char *pdOpName(unsigned op);
const char *ldOpName(unsigned op);

}  // namespace hwsim

#endif

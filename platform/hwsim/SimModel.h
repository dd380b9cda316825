// The simulated system as the simulator holds it between two commands:
// host, clock, RAID controllers with their drives, enclosures, arrays,
// virtual drives, spares, event log and kept firmware records, and the
// test hooks. Read from and written to the JSON state file.
#ifndef HWSIM_SIM_MODEL_H
#define HWSIM_SIM_MODEL_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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
};

struct SimEnclosure {
  uint16_t deviceId = 252;
  uint8_t slots = 8;
  uint8_t powerSupplies = 2, fans = 2, tempSensors = 1, alarms = 1, sims = 1;
  uint8_t type = 2;  // SES
  uint8_t port = 0;
  uint8_t position = 1;
  uint8_t connectorIndex = 0;
  uint64_t sasAddress = 0;
  std::string vendor = "QOV", product = "SAS Backplane", revision = "0d00";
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
  std::vector<SimSpan> spans;
  uint32_t createdAt = 0;
};

struct SimSpare {
  uint16_t deviceId = 0;
  uint8_t type = 0;                 // bit 0 dedicated
  std::vector<uint16_t> arrays;
};

struct SimEventLog {
  uint32_t clearSeq = 0;
  uint32_t shutdownSeq = 0;
  uint32_t bootSeq = 0;
  uint32_t nextSeq = 1;
  std::vector<VZ_EVT_DETAIL> events;  // oldest first
};

struct SimController {
  SimPath path;
  uint16_t hostNo = 0;
  uint8_t bus = 0, device = 0, function = 0;
  uint8_t irq = 0;
  uint8_t pcieLanes = 8;
  std::string adapterName;          // vmkernel adapter, e.g. "vmhba2"
  std::string driverVersion = "07.706.03.00";
  std::string driverReleaseDate = "2018/03/16";
  uint64_t naaBase = 0;             // first 8 bytes of the virtual drives' NAA ids
  std::map<std::string, Bytes> records;  // kept firmware records by name
  std::vector<SimEnclosure> enclosures;
  std::vector<SimDrive> drives;
  std::vector<SimArray> arrays;
  std::vector<SimLd> lds;
  std::vector<SimSpare> spares;
  SimEventLog eventLog;
};

struct SimSystemState {
  SimHost host;
  SimClock clock;
  std::vector<SimController> controllers;
  // Test hooks and the journal are kept as JSON: they are read and
  // edited by tests, not modelled.
  nlohmann::json hooks = nlohmann::json::object();
};

// Parses a state (or fixture) document; false with *error on a bad document.
bool stateFromJson(const nlohmann::json &doc, SimSystemState *state, std::string *error);
void stateToJson(const SimSystemState &state, nlohmann::json *doc);

// Record sizes by kept-record name ("properties", "biosData" ...); 0 unknown.
size_t recordSize(const std::string &name);

}  // namespace hwsim

#endif

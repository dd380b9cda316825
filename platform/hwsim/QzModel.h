// The second family's controllers of the simulated host: Besk-family
// controllers behind the nb-beskxxx_vm40 and nb-sas_vm40 drivers and
// older-family controllers behind nb-xxxx. Each keeps its device node as
// the host's /dev holds it, its driver's compatibility information, its
// firmware parameters, its drives (one per port), phys, units (each a tree
// of descriptor records with its LUNs), event log, configuration lock and
// a firmware image being received, and the host's SCSI view of its units.
#ifndef HWSIM_QZ_MODEL_H
#define HWSIM_QZ_MODEL_H

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "hwsim/Json.h"

namespace hwsim {

using Bytes = std::vector<uint8_t>;

enum class QzFamily : uint8_t { kBesk, kSas, kArvo };

// The object a firmware parameter table belongs to; its number is added
// to the table's base id (phy 0x80 + n, port 0x200 + n, unit 0x300 + n ...).
enum class QzObject : uint8_t { kCtrl, kPhy, kStats, kPort, kUnit, kSlot };

// Stored parameter values by table base << 16 | parameter id.
using QzParamMap = std::map<uint32_t, Bytes>;
constexpr uint32_t qzKey(uint16_t tableBase, uint16_t param) { return uint32_t{tableBase} << 16 | param; }

// Device numbers as the kernel keeps them: majors of 12 bits, minors of 20.
inline constexpr uint32_t kQzMostMajor = 0xFFF, kQzMostMinor = 0xFFFFF;

// What the host's /dev holds at the controller's node path.
enum class QzNodeKind : uint8_t { kChar, kMissing, kLink, kFile };

struct QzNode {
  std::string name;           // "qzavm0": /dev/<name>, and the driver's entry in /proc/devices
  uint32_t major = 0;         // the major number the driver registered for it
  QzNodeKind kind = QzNodeKind::kChar;
  uint32_t devMajor = 0, devMinor = 0;  // a character node's own numbers
  // A node of the driver's numbers: it reaches the controller.
  bool reaches() const { return kind != QzNodeKind::kFile && kind != QzNodeKind::kMissing && devMajor == major && devMinor == 0; }
};

struct QzDriverInfo {
  std::string version;        // character 11 'v': a VMware build
  uint16_t srlHigh = 0, srlLow = 0;
  uint16_t firmwareVersion[3] = {};
  bool procFile = true;       // the older driver's /proc/scsi/nb-xxxx/<host> version file
};

// One record of a unit's descriptor and the records below it.
struct QzRecord {
  uint8_t kind = 0;           // unit type code; 12 a drive
  uint8_t stripe = 0;         // stripe code
  uint8_t port = 0xFF;        // drive records: the port
  uint8_t concerns = 0;       // unit records: the member their state concerns
  uint8_t status = 0xFF;      // 0xFF OK, 0xEF degraded, 0xDF rebuilding ...
  uint16_t progress = 0;      // bit 15 running; bits 0-14 progress, 1024 done
  bool stamped = false;       // a running task's start is known:
  uint32_t started = 0;       // the simulated clock when it started
  bool initialized = true;
  uint64_t capacity = 0;      // in 512-byte sectors
  std::vector<QzRecord> children;
};

// A second-parity record of a RAID 6 unit.
struct QzParity {
  uint8_t status = 0xFF;
  uint8_t concerns = 0;
  uint16_t progress = 0;
};

struct QzLun {
  uint64_t start = 0, size = 0;
};

struct QzUnit {
  uint8_t number = 0;
  QzRecord top;                     // the unit header and its tree
  std::vector<QzParity> parity;     // RAID 6
  std::vector<QzLun> luns;
  uint64_t capacity = 0;            // parameter 12
  uint64_t destCapacity = 0;        // parameter 19: the destination of a migrating unit
  uint8_t statusFlags = 1;          // bit 0: the host is told when the unit comes or goes
  QzParamMap params;                // name, serial, policies, cache flags ...
};

struct QzDrive {
  uint8_t port = 0;
  uint64_t sectors = 0;
  bool usable = true;
  bool present = true;              // false: taken off its port until a scan finds it again
  QzParamMap params;                // identity texts, link, counters, location, statistics
};

struct QzEvent {
  uint32_t sequence = 0;
  uint32_t time = 0;                // simulated clock (seconds since 2000)
  uint16_t code = 0;
  uint8_t severity = 3;
  uint8_t byte11 = 0, byte12 = 0, byte13 = 0;
  std::string param, description;
};

struct QzEventLog {
  uint32_t capacity = 256;          // events the driver keeps; older ones are overwritten
  uint32_t nextSequence = 1;
  std::deque<QzEvent> events;       // oldest first
};

// The configuration lock: held by a process until released or until the
// simulated clock passes `until`.
struct QzLock {
  int32_t holder = 0;
  uint32_t until = 0;
};

// A controller firmware image being received, or received whole.
struct QzImage {
  uint32_t expected = 0;            // the header's size field
  uint32_t received = 0;
  Bytes header;                     // its first 64 bytes
  bool complete = false;
};

// An element of an enclosure: its four status bytes and, for temperature
// sensors, its four thresholds (SES); SAF-TE keeps one status byte.
struct QzElement {
  uint8_t status[4] = {1, 0, 0, 0};
  uint8_t threshold[4] = {};
};

// An enclosure processor that carries firmware of its own, on a LUN of its
// SES enclosure (LUN 0 is the enclosure services device itself): an
// expander (a chip with registers and a running image header) or a board.
struct QzSep {
  uint8_t lun = 0;
  bool board = false;
  std::string vendor = "Qov", product, revision = "0100";
  std::string boardName;            // board: the code name in its INQUIRY data
  std::string boardVersion;         // board: eight digits of its running version
  uint16_t chip = 0;                // expander: device id and revision byte
  uint8_t chipRevision = 0;
  std::map<uint32_t, uint32_t> registers;
  Bytes imageHeader;                // expander: the running image's first 84 bytes
  uint64_t naa = 0;
  uint32_t received = 0;            // bytes of an image written to it
  Bytes pendingHeader;              // an image being downloaded: its first 84 bytes (a board's 512)
  bool staged = false;              // that image is in, and runs from the next restart on
  uint8_t downloadStatus = 0;       // the download microcode status page's byte 10
};

// An enclosure behind the controller at a position 0..15: SES (unit 64 +
// position, LUN 0) or SAF-TE (unit 64, LUN = position). An SES enclosure
// of several sub-enclosures has one entry per sub-enclosure, each on its
// own LUN (0 first) with its own elements; its slots are numbered over
// the whole enclosure, those of LUN 0 first.
struct QzEnclosure {
  uint8_t position = 0;
  uint8_t lun = 0;
  bool ses = true;
  std::string vendor = "QOV", product, revision = "0100", serial;
  uint64_t logicalId = 0;
  uint8_t slots = 0;
  std::vector<QzElement> fans, powerSupplies, tempSensors, alarms, sims;
  std::vector<QzElement> enclosureElements;  // SES only: at most one, the enclosure's own
  std::vector<uint8_t> slotControl;     // per slot: 0x02 identify requested, 0x20 fault requested
  uint32_t generation = 0;
  std::string helpText;
  std::vector<QzSep> seps;
  // SAF-TE only.
  bool door = false, celsius = true;
  uint8_t enclosureBytes[3] = {};       // buffer 5: byte 0 bit 0 alarm on, byte 1 bit 2 door locked
};

struct QzController {
  uint8_t id = 0;                   // node number, controller id and SCSI host number
  QzFamily family = QzFamily::kBesk;
  QzNode node;
  QzDriverInfo driver;
  QzParamMap params;                // controller tables (schedule slots included)
  std::vector<QzParamMap> phys;
  std::vector<QzDrive> drives;
  std::vector<QzUnit> units;
  std::vector<QzUnit> exported;     // units exported: their configuration kept on their drives
  std::vector<uint8_t> autoDetect;  // ports whose drives the controller finds by itself
  std::vector<QzEnclosure> enclosures;
  bool bbu = true;                  // a battery backup unit answers table 0x8006
  bool mediaScan = false;           // the older firmware's media scan runs
  uint32_t bbuTestEnds = 0;         // a capacity test runs until the clock reaches this
  uint32_t perfTick = 0;            // the performance monitor has counted up to this clock
  std::vector<Bytes> captureSegments;
  std::string errorLog;             // the older firmware's error log
  QzEventLog events;
  QzLock lock;
  QzImage image;
  // The units' LUNs the host's SCSI layer has attached: (target, LUN).
  std::vector<std::pair<uint8_t, uint8_t>> hostView;
};

const char *qzNodeBase(QzFamily f);
const char *qzProcName(QzFamily f);

// The generation code of a controller (3 older family; Besk from the
// architecture id and word), -1 when unknown.
int qzGeneration(const QzController &c);

// The running tasks of the second family's units (rebuild, verify,
// initialisation, migration) move on with the simulated clock and complete
// (QzTasks.cpp); true when a unit changed.
struct SimSystemState;
[[nodiscard]] bool qzCatchUp(SimSystemState &sys);
// Stamps the tasks a command has just started with the clock.
void qzStampTasks(QzController &c, uint32_t now);
// A paused task keeps its progress and stops; a resumed one goes on from it.
void qzPauseTask(QzRecord &r, uint32_t now);
void qzResumeTask(QzRecord &r, uint32_t now);

// A stored controller, port, unit or phy parameter, or null.
const Bytes *qzStored(const QzParamMap &m, uint16_t tableBase, uint16_t param);
// A stored little-endian number (0 when absent).
uint64_t qzStoredNumber(const QzParamMap &m, uint16_t tableBase, uint16_t param);
void qzStore(QzParamMap &m, uint16_t tableBase, uint16_t param, Bytes value);
void qzStoreNumber(QzParamMap &m, uint16_t tableBase, uint16_t param, uint64_t value, size_t size);

QzDrive *qzDriveOnPort(QzController &c, uint8_t port);
const QzDrive *qzDriveOnPort(const QzController &c, uint8_t port);
QzUnit *qzUnit(QzController &c, uint8_t number);
// The drive in an enclosure's slot (the port's enclosure and slot
// parameters; the slot counted within the sub-enclosure), or null.
const QzDrive *qzDriveInSlot(const QzController &c, const QzEnclosure &e, uint8_t slot);
const QzUnit *qzUnit(const QzController &c, uint8_t number);
// The unit whose tree holds the drive on the port, or null.
const QzUnit *qzUnitOfPort(const QzController &c, uint8_t port);
// The exported unit whose drives include the port, or null.
const QzUnit *qzExportedUnitOfPort(const QzController &c, uint8_t port);
// The SCSI LUNs the host may attach of a unit: its LUN records (the older
// family's units are one LUN each).
size_t qzLunCount(const QzController &c, const QzUnit &u);

// The state file's "qzControllers" member; throws statejson::Error on a
// member of the wrong kind.
void qzFromJson(const nlohmann::json &list, std::vector<QzController> *out);
// One element of that list.
void qzControllerFromJson(const nlohmann::json &j, QzController *out);
nlohmann::json qzToJson(const std::vector<QzController> &list);
// Contradictions: ids twice or beyond 15, a port or unit number twice or
// out of range, a drive record on a port without a drive or on two units,
// SCSI hosts shared with other controllers of the host. False with *error.
[[nodiscard]] bool qzValidate(const std::vector<QzController> &list, const std::vector<uint16_t> &otherHosts,
                              std::string *error);
// Fills what a fixture may leave out (node names).
void qzNormalize(std::vector<QzController> *list);

}  // namespace hwsim

#endif

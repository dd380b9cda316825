// What the firmware handler files share: the context of one command, the
// opcode table that each handler file adds its rows to, lookups in the
// controller model, kept records, drive and virtual-drive state changes
// with their events, and the start of background operations.
#ifndef HWSIM_FW_CORE_H
#define HWSIM_FW_CORE_H

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/hwsim/RaidFirmware.h"
#include "platform/hwsim/SimModel.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxCtrlProperties.h"
#include "qdx/QdxPdRecords.h"
#include "qdx/QdxStatus.h"

namespace hwsim {

// One firmware command being answered.
struct Fw {
  SimSystemState &sys;
  SimController &c;
  const FwCommand &cmd;
  FwAnswer &ans;

  void fail(uint8_t status) { ans.status = status; }
  void changed() { ans.changed = true; }
  void answerBytes(const void *p, size_t n) {
    const uint8_t *b = static_cast<const uint8_t *>(p);
    ans.out.assign(b, b + n);
  }
  template <class T>
  void answer(const T &rec) {
    answerBytes(&rec, sizeof rec);
  }
  uint8_t mb(size_t i) const { return cmd.mbox[i]; }
  uint16_t mb16(size_t at) const { return static_cast<uint16_t>(cmd.mbox[at] | (cmd.mbox[at + 1] << 8)); }
  uint32_t mb32(size_t at) const {
    return static_cast<uint32_t>(mb16(at)) | (static_cast<uint32_t>(mb16(at + 2)) << 16);
  }
  // The data the host sent, which must hold at least `size` bytes.
  [[nodiscard]] bool input(void *dst, size_t size) {
    if (cmd.in.size() < size) {
      fail(kQdxStatInvalidParameter);
      return false;
    }
    std::memcpy(dst, cmd.in.data(), size);
    return true;
  }
};

using FwHandler = void (*)(Fw &);

struct FwOpcode {
  uint32_t opcode;
  FwHandler handler;
};

// Adds the rows of one handler file to the firmware's opcode table when the
// library is loaded; a new group of commands is a new file with one of these.
class FwOpcodeRows {
 public:
  FwOpcodeRows(std::initializer_list<FwOpcode> rows);
};

FwHandler fwHandlerFor(uint32_t opcode);

// ---- kept records ----

// The kept record of that name, sized as recordSize() says.
Bytes &keptRecord(SimController &c, const std::string &name);
template <class T>
T *recordAs(SimController &c, const char *name) {
  return reinterpret_cast<T *>(keptRecord(c, name).data());
}
template <class T>
const T *recordAs(const SimController &c, const char *name) {
  static const Bytes &zeros = *new Bytes(4096, 0);  // kept until the process ends: threads may read at exit
  auto it = c.records.find(name);
  if (it == c.records.end() || it->second.size() < sizeof(T)) return reinterpret_cast<const T *>(zeros.data());
  return reinterpret_cast<const T *>(it->second.data());
}
inline VZ_CTLR_PROP &props(SimController &c) { return *recordAs<VZ_CTLR_PROP>(c, "properties"); }
inline const VZ_CTLR_PROP &props(const SimController &c) { return *recordAs<VZ_CTLR_PROP>(c, "properties"); }
inline QdxCtrlInfo &ctrlInfo(SimController &c) { return *recordAs<QdxCtrlInfo>(c, "ctrlInfo"); }
inline const QdxCtrlInfo &ctrlInfo(const SimController &c) { return *recordAs<QdxCtrlInfo>(c, "ctrlInfo"); }
bool batteryPresent(const SimController &c);
// The controller reports extended controller information (544-byte arrays).
bool ctrlInfoExtended(const SimController &c);
// The controller supports 256 virtual drives.
bool supports256Lds(const SimController &c);

// ---- lookups ----

SimDrive *findDrive(SimController &c, uint16_t id);
const SimDrive *findDrive(const SimController &c, uint16_t id);
SimArray *findArray(SimController &c, uint16_t ref);
const SimArray *findArray(const SimController &c, uint16_t ref);
SimLd *findLd(SimController &c, uint8_t target);
const SimLd *findLd(const SimController &c, uint8_t target);
int enclosureIndex(const SimController &c, uint16_t enclDeviceId);
SimEnclosure *findEnclosure(SimController &c, uint16_t deviceId);
SimSpare *findSpare(SimController &c, uint16_t id);
const SimSpare *findSpare(const SimController &c, uint16_t id);
// The array that holds the drive, with the drive's row; null when none.
SimArray *arrayOfDrive(SimController &c, uint16_t id, size_t *row = nullptr);
const SimArray *arrayOfDrive(const SimController &c, uint16_t id, size_t *row = nullptr);
bool inAnyArray(const SimController &c, uint16_t id);
// Virtual drives with a span on the array.
std::vector<SimLd *> ldsOnArray(SimController &c, uint16_t ref);
std::vector<const SimLd *> sortedLds(const SimController &c);
// Arrays under the spans of a virtual drive, in span order.
std::vector<SimArray *> arraysOfLd(SimController &c, const SimLd &ld);
// Drives of the controller holding foreign configuration data.
bool driveInForeignConfig(const SimController &c, uint16_t id);

uint64_t nonCoercedBlocks(const SimDrive &d);
uint64_t coercedBlocks(const SimController &c, const SimDrive &d);
// The same under the controller's properties `p` (a caller that has them).
uint64_t coercedBlocks(const VZ_CTLR_PROP &p, const SimDrive &d);
// Whether the RAID level keeps data when a member drive is lost.
bool redundantLevel(uint8_t level);

// The read of a generic EEPROM device's page (0x010EE100, mailbox byte 0
// = 5): the cache-protection module's VPD (address 0x50) or the gas gauge's
// VPD (0x52).
void fwDevicePageRead(Fw &fw);

// Applies what the host chose for the controller's next start (a profile,
// lane speeds); part of every controller start.
void fwApplyAtStart(SimSystemState &sys, SimController &c);

// Controller time (the simulated clock as this controller reports it).
uint32_t ctrlNow(const SimSystemState &sys, const SimController &c);

// ---- events ----

// The arguments of an event record and the values its text is made of.
struct EvtArgs {
  uint8_t bytes[96] = {};
  std::vector<std::string> texts;  // one per conversion of the description format
};

void postEvent(SimSystemState &sys, SimController &c, uint32_t code, const EvtArgs &args);
void postEventAt(SimSystemState &sys, SimController &c, uint32_t code, const EvtArgs &args, uint32_t when);

std::string pdText(const SimController &c, const SimDrive &d);
std::string ldText(uint8_t target);
std::string pdStateText(uint16_t s);
std::string ldStateText(uint8_t s);
std::string progressText(uint16_t progress, uint16_t elapsed);

EvtArgs evNone();
EvtArgs evPd(const SimController &c, const SimDrive &d);
EvtArgs evLd(uint8_t target);
EvtArgs evPdState(const SimController &c, const SimDrive &d, uint16_t from, uint16_t to);
EvtArgs evLdState(uint8_t target, uint8_t from, uint8_t to);
EvtArgs evPdPd(const SimController &c, const SimDrive &a, const SimDrive &b);
EvtArgs evValue(uint32_t v);
EvtArgs evText(const std::string &s);
EvtArgs evPdSpare(const SimController &c, const SimDrive &d, const SimSpare &s);
EvtArgs evLdProp(const QdxVdProperties &before, const QdxVdProperties &after);
EvtArgs evEnclElement(const SimController &c, const SimEnclosure &e, uint32_t index);
EvtArgs evMissing(const SimController &c, const SimDrive &d, uint16_t array, uint16_t row);
EvtArgs evPdProgress(const SimController &c, const SimDrive &d, uint16_t progress, uint16_t elapsed);
EvtArgs evLdProgress(uint8_t target, uint16_t progress, uint16_t elapsed);

// ---- state changes ----

// Changes a drive's state, with its state-change event.
void setPdState(SimSystemState &sys, SimController &c, SimDrive &d, uint16_t to);
// The state a virtual drive has with the present states of its drives.
uint8_t ldStateFromMembers(const SimController &c, const SimLd &ld);
// Brings every virtual drive's state in line with its drives (events for
// each change), stops what an offline drive cannot run, and lets hot
// spares take the place of failed members.
void refreshLds(SimSystemState &sys, SimController &c);
// Starts a background operation; `total` blocks per drive.
void startOp(SimOp &op, uint64_t total, uint32_t now, uint8_t mode = 0);
void stopOp(SimOp &op);
uint16_t opProgress(const SimOp &op);
// Blocks per second an operation of that kind moves on this controller.
uint64_t pdOpSpeed(const SimController &c, unsigned op);
uint64_t ldOpSpeed(const SimController &c, const SimLd &ld, unsigned op);
// Sum of the per-drive blocks of a virtual drive's spans.
uint64_t ldSpanBlocks(const SimLd &ld);
// Sets the SSD-cache size in use (GB) from the SSD-cache virtual drives.
void refreshSscSize(SimController &c);
// Unlocks the locked drives secured by the key of that digest (another
// controller's); their foreign configurations become visible. The number
// of drives unlocked.
unsigned unlockForeignDrives(SimSystemState &sys, SimController &c, const std::string &keyDigest);

// Allowed-operations words of a drive: the one of 0x020A0000 and the one
// inside the drive information (offset 360).
uint32_t pdAllowedOps(const SimController &c, const SimDrive &d);
uint32_t pdInfoAllowedOps(const SimController &c, const SimDrive &d);
uint32_t pdInfoAllowedOps(const SimController &c, const VZ_CTLR_PROP &p, const SimDrive &d);
// VPD page 0x83 of a drive: an NAA designator with its SAS address.
void pdVpd83(uint64_t naa, uint8_t page[64]);

// The drive and virtual-drive records as the firmware composes them.
VZ_PD_INFO composePdInfo(const SimSystemState &sys, const SimController &c, const SimDrive &d);
QdxLdConfig composeLdConfig(const SimLd &ld);
// Whether the controller reports point-in-time progress: the seconds after
// a progress value are then the time the last 1 % took, else the time since
// the operation started.
bool pointInTimeProgress(const SimController &c);
uint16_t progressSeconds(const SimSystemState &sys, const SimController &c, const SimOp &op, uint64_t speed);
QdxLdProgress composeLdProgress(const SimSystemState &sys, const SimController &c, const SimLd &ld);
// The configuration record of arrays, virtual drives and spares, in the
// extended (544-byte arrays) or the standard layout. Rows of a foreign
// configuration show its drives as the other controller left them (online).
Bytes composeConfig(const SimController &c, const std::vector<SimArray> &arrays,
                    const std::vector<const SimLd *> &lds, const std::vector<SimSpare> &spares, bool extended,
                    bool foreignRows = false);

}  // namespace hwsim

#endif

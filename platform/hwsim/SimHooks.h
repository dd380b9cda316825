// Test hooks of the simulated system, kept in the state's "hooks" object:
//   "status":  [{"opcode": "0x01020200", "status": 3, "controller": 0, "count": 1},
//               {"opcode": "0x01010000", "errno": "EBUSY", "count": 2},
//               {"ioctl": "0xC0104D05", "errno": "ENODEV"}, {"callback": 18, "errno": "EIO"},
//               {"frame": 4, "command": "0x28", "status": 45}]
// ("frame" matches pass-through frames by frame command; "command", when
// given, their CDB operation code, FIS command or SMP function.)
// Hooks of the message-passing adapters name the adapter and answer an
// MPI2 request with an IOC status, or fail a driver request with errno:
//               {"adapter": 0, "function": "0x04", "page": "sasIoUnit.1", "action": 6, "iocStatus": "0x22"},
//               {"adapter": 0, "function": "0x15", "action": 2, "iocStatus": 7},
//               {"adapter": 0, "function": "0x00", "command": "0x12", "iocStatus": "0x43"},
//               {"adapter": 1, "callback": 18, "errno": "EAGAIN", "count": 3},
//               {"adapter": 2, "ioctl": "0xC0384C14", "errno": "EAGAIN"}
// ("page" is the page's state-file name, "address" a CONFIG request's page
// address; "action" the CONFIG or RAID
// action; "command" the CDB operation code or SMP function; "devHandle"
// the device a SCSI IO, SATA pass-through, task management or mapping
// call names; "imageType" and "imageOffset" a firmware transfer's image and
// piece; "mbox" a DCMD's mailbox, as hex digits; "target" the target id of
// a SCSI pass-through frame.) A hook with
// "adapter" matches only that adapter's requests, one without it only the
// RAID controllers' (a "function" hook without it: any adapter's).
//   "patches": [{"opcode": "0x01010000", "controller": 0, "offset": 1508, "hex": "20", "mask": "20"}]
//   "journal": {"enabled": true}     (the entries are kept beside the state)
// Hooks of the second family's drivers name what they match with "qz"
// (controller id), "qzControl" (Besk control code), "qzRequest" (older
// driver request), "qzOpcode", "qzParam" ("0x402/14"), "qzScsi" (CDB
// operation code) and "qzAta" (ATA command register); they answer "errno", "driverStatus" or "fwError"
// (with "fwText" and "fwErrorText"), and their patches change parameter
// values and the data of SCSI commands as the firmware answers them.
// A status hook answers matching requests instead of the firmware (or
// fails the driver request with errno); "count" limits how often. A hook
// with "overlay": 1 answers only requests the other hooks let through, and
// they count each request as if it were not there (a failure laid over a
// test's own hooks); a hook's "label" is written to the journal entries of
// the requests it answers ("hook": LABEL). Patches
// change the bytes of an answer. The journal records every request; an
// entry whose request changed the modelled system carries "changed": true.
#ifndef HWSIM_SIM_HOOKS_H
#define HWSIM_SIM_HOOKS_H

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "platform/hwsim/SimModel.h"

namespace hwsim {

struct RequestKey {
  RequestKey() = default;
  RequestKey(int controllerIndex, std::string requestKind, uint64_t requestCode, int commandCode = -1)
      : controller(controllerIndex), kind(std::move(requestKind)), code(requestCode), command(commandCode) {}
  int controller = -1;
  std::string kind;        // "dcmd", "ioctl", "callback", "scsi", "smp", "stp", "host", "mpi"
  uint64_t code = 0;       // opcode, ioctl request or callback id; frame command of a pass-through; MPI2 function
  int command = -1;        // pass-through: CDB operation code, FIS command or SMP function
  int adapter = -1;        // a message-passing adapter's request
  std::string page;        // MPI2 CONFIG: the page's name; SCSI INQUIRY: its VPD page ("vpd.0x83")
  int action = -1;         // MPI2 CONFIG or RAID action
  int64_t address = -1;    // MPI2 CONFIG: the page address
  std::string call;        // host: the call ("rescan")
  int64_t devHandle = -1;  // MPI2 SCSI IO, SATA pass-through, task management, a mapping call: the device's handle
  std::string mbox;        // DCMD: its mailbox, as hex digits
  int target = -1;         // a SCSI pass-through frame: its target id
  int imageType = -1;      // MPI2 firmware upload or download: the image type
  int64_t imageOffset = -1;  // and the offset of the piece it moves
};

struct HookAnswer {
  bool fire = false;
  int err = 0;             // > 0: fail the driver request with this errno
  uint8_t status = 0;      // otherwise the firmware status to answer
  bool hasIocStatus = false;
  uint16_t iocStatus = 0;  // an adapter's answer: the IOC status of the reply
};

// The first status hook that `match` accepts: a copy in *fired, one use of
// it consumed ("after" and "count"); false when none fires. Hooks of other
// drivers use it with their own members.
[[nodiscard]] bool takeStatusHook(SimSystemState &sys, const std::function<bool(const nlohmann::json &)> &match,
                                  nlohmann::json *fired, bool *changed);
void applyPatchesWhere(const SimSystemState &sys, const std::function<bool(const nlohmann::json &)> &match,
                       Bytes *answer);
// A hook member as a number (JSON number or number text); an errno by
// name ("EBUSY") or number.
[[nodiscard]] bool hookNumber(const nlohmann::json &v, uint64_t *out);
int hookErrno(const nlohmann::json &v);
// Whether a status hook (or a patch) as it is to be added serves: false,
// with the reason in *fault, for a member no driver reads, a value beyond
// its field or an errno the table does not know, or no member naming the
// request.
[[nodiscard]] bool checkHook(const nlohmann::json &hook, bool patch, std::string *fault);
// Whether the hooks a state holds serve, as checkHook says of each status
// hook and patch, with a journal switch of true or false: false, with the
// place and the reason in *fault, for a hook that would never fire or fire
// otherwise than it says, and for a member the drivers do not read.
[[nodiscard]] bool storedHooksServe(const nlohmann::json &hooks, std::string *fault);

// Whether the state holds any status hook or any patch: a request whose
// key is costly to build (an MPI2 page's name) builds it only then.
// Asked several times per request, they look further only when the state
// holds any hook at all (most hold none).
bool statusHooksListed(const SimSystemState &sys);
bool patchesListed(const SimSystemState &sys);
inline bool statusHooksPresent(const SimSystemState &sys) { return !sys.hooks.empty() && statusHooksListed(sys); }
inline bool patchesPresent(const SimSystemState &sys) { return !sys.hooks.empty() && patchesListed(sys); }
// Whether a status hook or a patch names the request, as the RAID, MPI2
// and host drivers match them.
bool hookMatchesRequest(const nlohmann::json &hook, const RequestKey &key);
// Looks for a status hook; consumes one use of a counted hook.
HookAnswer hookForRequest(SimSystemState &sys, const RequestKey &key, bool *changed);
void applyPatches(const SimSystemState &sys, const RequestKey &key, Bytes *answer);
// Appends an entry when the journal is enabled; the store moves it to the
// journal file when the command ends (an entry is no change of the state).
// `requestChanged`: the request's own handling changed the modelled system
// (the entry gets "changed": true); a hook's bookkeeping ("after" and
// "count" consumed) is not such a change, nor is a request a hook answered.
void journalRequest(SimSystemState &sys, nlohmann::json entry, bool requestChanged);
bool journalSwitchedOn(const SimSystemState &sys);
inline bool journalEnabled(const SimSystemState &sys) { return !sys.hooks.empty() && journalSwitchedOn(sys); }

std::string hexBytes(const uint8_t *p, size_t n);

}  // namespace hwsim

#endif

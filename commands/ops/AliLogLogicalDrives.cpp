// The logical-drive section of the all-in-one log: every logical drive
// with its properties, redundant space and the drives of its arrays.
#include <cstring>
#include <string>

#include "model/element/Array.h"
#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "model/element/DiskGroup.h"
#include "cli/services/MessageCatalogue.h"
#include "model/element/PhysicalDevice.h"
#include "model/element/RaidElementId.h"
#include "model/manager/RaidManager.h"
#include "model/element/VirtualDisk.h"
#include "commands/controller/CtrlCommand.h"
#include "commands/ops/OpsSupport.h"
#include "commands/ops/SwAliLogCp.h"
#include "commands/system/SystemText.h"
#include "model/element/ReportValues.h"

namespace {

constexpr std::uint32_t kLdList = 0x03010000;
constexpr std::uint32_t kLdInfo = 0x03020000;
constexpr std::size_t kLdListSize = 4104;
constexpr std::size_t kLdInfoSize = 384;
constexpr std::uint32_t kMaxLds = 256;
constexpr std::uint8_t kMaxSpans = 8;

void emit(const std::string& text) { printMessage(1, text.c_str()); }
void newline() { printMessage(2); }
void number(long value) { printMessage(3, static_cast<int>(value)); }

std::uint16_t u16At(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint64_t u64At(const std::uint8_t* p) {
  std::uint64_t v = 0;
  std::memcpy(&v, p, 8);
  return v;
}

struct PolicyTexts {
  const char* read;
  const char* write;
  const char* cache;
};

PolicyTexts policyTexts(std::uint8_t bits, bool current) {
  PolicyTexts t{};
  if ((bits & 0x0C) == 0x0C) t.read = "Adaptive Read Ahead";
  else if ((bits & 0x04) != 0) t.read = "Read Ahead";
  else t.read = current ? "No Read Ahead " : "No Read Ahead";
  if ((bits & 0x11) == 0x11) t.write = current ? "Write caching ok if bad BBU\n" : "Write caching ok if bad BBU";
  else if ((bits & 0x01) != 0) t.write = current ? "Write Back" : "WriteBack ";
  else t.write = "Write through";
  t.cache = (bits & 0x60) == 0x60 ? "Cached IO" : "Direct IO";
  return t;
}

}  // namespace

std::uint64_t SwAliLogCp::blocksToMb(std::uint64_t blocks, std::uint16_t blockSize) {
  if (blockSize == 0 || blockSize == 512) return blocks / 2 / 1024;
  return blocks * (blockSize / 1024) / 1024;
}

std::uint16_t SwAliLogCp::blockSizeOfVd(std::uint8_t targetId) {
  if (manager_ == nullptr) return 512;
  // The size lines of the log count 512-byte blocks when the drives cannot
  // tell their own.
  ArrayList<PhysicalDevice*> drives(32);
  (void)manager_->getPdsOfVd(&drives, targetId);
  if (drives.getCount() == 0 || drives.get(0) == nullptr) return 512;
  std::uint16_t size = 512;
  if (drives.get(0)->getLogicalSectorSize(&size) != 0) return 512;
  return size;
}

int SwAliLogCp::printRedundantSpace(CpController*, const std::uint8_t* ldInfo) {
  const std::uint64_t size = u64At(ldInfo + 256);
  const std::uint8_t level = ldInfo[32];
  const std::uint64_t perSpan = ldInfo[36];
  std::uint64_t spans = ldInfo[37];
  if (spans > kMaxSpans) spans = kMaxSpans;
  std::uint64_t redundant = 0;
  // A level that needs more drives per span than the record gives has no
  // redundant space to show (and no divisor).
  if (level == 1 || level == 0x11) redundant = size * spans;
  else if (level == 5 && perSpan > 1) redundant = size / (perSpan - 1) * spans;
  else if (level == 6 && perSpan > 2) redundant = size / (perSpan - 2) * spans * 2;
  const std::uint64_t mb = blocksToMb(redundant, blockSizeOfVd(ldInfo[0]));
  emit(ctrlcmd::format("\n%s %u\n", "Total Redundant space(MB)       :", static_cast<unsigned>(mb)));
  return 0;
}

int SwAliLogCp::printVdArrays(CpController*, std::uint8_t targetId) {
  if (manager_ == nullptr) return -1;
  // What could not be read is named with the catalogue's words and the
  // read's status.
  const auto unread = [this](int status, std::string what) {
    return printUnread(status != 0 ? status : -1, systemtext::trim(what));
  };
  ArrayList<DiskGroup*>* groups = nullptr;
  int status = manager_->getDiskGroups(&groups);
  if (status != 0 || groups == nullptr) return unread(status, systemtext::message(0x30024));
  for (std::uint32_t g = 0; g < groups->getCount(); ++g) {
    DiskGroup* group = groups->get(static_cast<std::uint16_t>(g));
    ArrayList<Array*>* arrays = nullptr;
    status = group != nullptr ? group->getArrays(&arrays) : -1;
    if (status != 0 || arrays == nullptr) return unread(status, systemtext::message(0x35017, "Array List"));
    for (std::uint32_t a = 0; a < arrays->getCount(); ++a) {
      Array* array = arrays->get(static_cast<std::uint16_t>(a));
      if (array == nullptr) return unread(-1, systemtext::message(0x35017, "Array"));
      ArrayList<VirtualDisk*>* vds = nullptr;
      status = array->getVirtualDisks(&vds);
      if (status != 0 || vds == nullptr) return unread(status, systemtext::message(0x35017, "VD"));
      for (std::uint32_t v = 0; v < vds->getCount(); ++v) {
        VirtualDisk* vd = vds->get(static_cast<std::uint16_t>(v));
        const auto* id = vd != nullptr ? dynamic_cast<VdId*>(vd->getId()) : nullptr;
        if (id == nullptr || id->getTargetId() != targetId) continue;
        ArrayList<PhysicalDevice*>* drives = nullptr;
        status = array->getPhysicalDevices(&drives);
        if (status != 0 || drives == nullptr) return unread(status, systemtext::message(0x35017, "PD"));
        emit("Number of Physical Devices  : ");
        number(drives->getCount());
        newline();
        // A member whose drive record cannot be read is marked, not shown
        // as device 0, and named after the list with its status.
        int membersUnread = 0;
        for (std::uint32_t j = 0; j < drives->getCount(); ++j) {
          if (j % 16 != 0) newline();
          std::uint16_t deviceId = 0;
          PhysicalDevice* drive = drives->get(static_cast<std::uint16_t>(j));
          const int read = drive != nullptr ? drive->getDeviceId(&deviceId) : -1;
          emit("Device IDs:     ");
          if (read == 0) {
            number(deviceId);
          } else {
            emit("Unread ");
            if (membersUnread == 0) membersUnread = read;
          }
        }
        if (membersUnread != 0)
          (void)printUnread(membersUnread, "Device IDs of logical drive " + std::to_string(targetId) +
                                               " could not all be read");  // noted as the run's failure; the next drive follows
        break;
      }
    }
  }
  return 0;
}

int SwAliLogCp::printLogicalDrives(CpController* controller, std::uint8_t ctrlIndex) {
  Controller* ctrl = ops::controllerOf(controller);
  std::uint8_t list[kLdListSize] = {};
  int status = ctrlcmd::sendDcmd(ctrl, kLdList, 0, list, sizeof list);
  if (status != 0) return printUnread(status, "Logical drive list could not be read");
  // The drive arrays are taken from a fresh snapshot once for the section.
  status = manager_ != nullptr ? manager_->refresh() : -1;
  if (status != 0) return snapshotUnread(0x30022, ctrlIndex, status);
  std::uint32_t count = u16At(list);
  if (count > kMaxLds) count = kMaxLds;
  int firstUnread = 0;
  emit("\n\n# of Logical Drives :");
  number(count);
  newline();
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = list + 8 + 16 * i;
    const std::uint8_t target = entry[0];
    emit("\nLogical Drive# ");
    number(i);
    emit("\n================");
    emit("\n        Target ID            : ");
    number(target);
    emit("\n        Sequence Number      : ");
    number(u16At(entry + 2));
    const std::uint16_t blockSize = blockSizeOfVd(target);
    emit(ctrlcmd::format("\n        Size                 : %lld MB",
                         static_cast<long long>(blocksToMb(u64At(entry + 8), blockSize))));
    std::uint8_t info[kLdInfoSize] = {};
    // A drive whose own record cannot be read is named there; the other
    // drives and the rest of the log still follow.
    status = ctrlcmd::sendDcmd(ctrl, kLdInfo, target, info, sizeof info);
    if (status != 0) {
      newline();
      printUnread(status, ctrlcmd::format("Logical drive %u information could not be read", i));
      newline();
      newline();
      if (firstUnread == 0) firstUnread = status;
      continue;
    }
    emit("\n\nDetail Logical Drive Information");
    emit("\n--------------------------------");
    newline();
    emit("\nTarget ID                      : ");
    number(info[0]);
    emit("\nSequence Number                : ");
    number(u16At(info + 2));
    emit("\nLogical Drive name             : ");
    emit(std::string(reinterpret_cast<const char*>(info + 4), strnlen(reinterpret_cast<const char*>(info + 4), 16)));
    printRedundantSpace(controller, info);

    const PolicyTexts def = policyTexts(info[20], false);
    const PolicyTexts cur = policyTexts(info[23], true);
    std::string text = ctrlcmd::format("\nDefault Read Policy            : %s", def.read);
    text += ctrlcmd::format("\nDefault Write Policy           : %s", def.write);
    text += ctrlcmd::format("\nDefault Cache Policy           : %s", def.cache);
    text += ctrlcmd::format("\nCurrent Read Policy            : %s", cur.read);
    text += ctrlcmd::format("\nCurrent Write Policy           : %s", cur.write);
    text += ctrlcmd::format("\nCurrent Cache Policy           : %s", cur.cache);
    text += ctrlcmd::format("\nPD Cache Policy                : %s",
                            info[22] == 0 ? "UNCHANGED" : info[22] == 1 ? "ENABLED" : "DISABLED");
    text += ctrlcmd::format("\nAccess Policy                  : %s",
                            info[21] == 3 ? "Blocked" : info[21] == 2 ? "Read Only" : "Read/Write");
    emit(text);

    const std::uint8_t strip = info[35];
    text = ctrlcmd::format("\nBackground Initialization      : %s", info[24] == 0 ? "Enabled" : "Disabled");
    text += ctrlcmd::format("\nPrimary RAID Level             : %d", info[32]);
    text += ctrlcmd::format("\nRAID Level Qualifier           : %d", info[33]);
    text += ctrlcmd::format("\nSecondary RAID Level           : %d", info[34]);
    // A strip exponent beyond the width of the number shows no size.
    const long long stripKb = strip < 31 ? (1LL << strip) / 2 : 0;
    text += ctrlcmd::format("\nStrip Size per DDF            : %d (%lldK)", strip, stripKb);
    text += ctrlcmd::format("\n# of drivers per span          : %d", info[36]);
    text += ctrlcmd::format("\n# of spans                     : %d", info[37]);
    if (info[43] != 0) text += "\nPreserved Cache Data\t\t   : Yes";
    const std::uint8_t init = info[39];
    text += "\nInit Progress State            : ";
    text += init == 0   ? "No init in progress"
            : init == 1 ? "Quick init in progress"
            : init == 2 ? "Full init in progress"
                        : ctrlcmd::format("Unknown Init State : %d", init);
    const std::uint8_t state = info[38];
    static const char* const kStates[] = {"OFFLINE", "PARTIALLY DEGRADED", "DEGRADED", "OPTIMAL"};
    text += "\nState                          : ";
    text += state <= 3 ? kStates[state] : ctrlcmd::format("Undefined; val = 0x%X\n", state);
    const std::uint8_t consistency = info[40];
    text += "\nConsistentcy                   : ";
    text += consistency == 0   ? "Not Consistent or Not Applicable"
            : consistency == 1 ? "Consistent"
                               : ctrlcmd::format("Unknown State : %d", consistency);
    emit(text);

    std::uint8_t spans = info[37];
    if (spans > kMaxSpans) spans = kMaxSpans;
    for (std::uint8_t s = 0; s < spans; ++s) {
      const std::uint8_t* span = info + 64 + 24 * s;
      text = ctrlcmd::format("\nSpan# %d                        :", s);
      text += ctrlcmd::format("\n Start Block     : %lldMB", static_cast<long long>(blocksToMb(u64At(span), blockSize)));
      text += ctrlcmd::format("\n # blocks        : %lldMB", static_cast<long long>(blocksToMb(u64At(span + 8), blockSize)));
      text += ctrlcmd::format("\n Array Index     : %d", u16At(span + 16));
      emit(text);
    }
    emit(ctrlcmd::format("\n\nTotal size of the logical drive: %lldMB",
                         static_cast<long long>(blocksToMb(u64At(info + 256), blockSize))));
    const std::uint8_t running = info[264];
    if ((running & 0x0F) != 0) {
      emit("Progress Information\n");
      static const char* const kLines[] = {
          "\tCheck Consistency in progress : Progress = %d; Elapsed Secs = %d\n",
          "\tBackground Initialization in progress : Progress = %d; Elapsed Secs = %d\n",
          "\tForeground Initialization in progress : Progress = %d; Elapsed Secs = %d\n",
          "\tReconstruction in progress : Progress = %d; Elapsed Secs = %d\n"};
      for (int bit = 0; bit < 4; ++bit) {
        if ((running & (1 << bit)) == 0) continue;
        const std::uint8_t* progress = info + 268 + 4 * bit;
        emit(ctrlcmd::format(kLines[bit], u16At(progress) * 100 / 65535, u16At(progress + 2)));
      }
    }
    emit(ctrlcmd::format("\n%-30s: %d\n", "Logical Drive owner's Device ID", u16At(info + 300)));
    // Arrays that cannot be read are named under the drive; the drives
    // after it still follow.
    status = printVdArrays(controller, target);
    if (status != 0 && firstUnread == 0) firstUnread = status;
    newline();
    newline();
  }
  return firstUnread;
}

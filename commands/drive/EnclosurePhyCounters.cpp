// The PHY error counters of the expanders behind the enclosures: one walk
// of the SAS domain (the controller's PHYs, then every expander reached
// with SMP REPORT GENERAL and DISCOVER, depth first) finds which expander
// holds each enclosure's SES device on its virtual PHY; then every PHY of
// that expander is asked for its error log. A PHY whose DISCOVER fails is
// kept with its status and the walk goes on past it: only what lies behind
// that PHY is unknown.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>

#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "model/request/DcmdQdxDpParams.h"
#include "cli/services/DocumentTree.h"
#include "commands/drive/DriveCommandSupport.h"
#include "data/drive/DriveTexts.h"
#include "cli/services/MessageCatalogue.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "model/request/SMPQdxDpParams.h"
#include "commands/drive/ShowEncInfoCp.h"
#include "qdx/QdxPdRecords.h"

namespace {

using Number = json::TrivialType_T<long>;

constexpr std::size_t kMaxExpanders = 128;
constexpr std::size_t kMaxEnclosureExpanders = 128;
constexpr std::uint32_t kSmpResponseSize = 1032;
constexpr std::uint8_t kKindEndDevice = 4;

std::uint64_t be64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
  return v;
}
std::uint32_t be32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// Device kind of a SAS attached device type: 1 end device (kind 4), 2 edge
// and 3 fanout expander; anything else none.
std::uint8_t kindOf(std::uint8_t attachedType) {
  switch (attachedType) {
    case 1: return kKindEndDevice;
    case 2: return 2;
    case 3: return 3;
    default: return 0;
  }
}

struct Expander {
  std::uint64_t address = 0;
  std::uint8_t phyCount = 0;
  std::vector<bool> discovered = std::vector<bool>(256, false);
  std::vector<std::uint8_t> phyKind = std::vector<std::uint8_t>(256, 0);
  std::vector<int> attached = std::vector<int>(256, -1);  // expander index behind each PHY
  bool visited = false;
};

struct Drive {
  std::uint16_t deviceId;
  std::uint64_t address[2];
};

// One walk of the domain; its working tables live only during the walk.
class TopologyWalk {
 public:
  TopologyWalk(Controller* controller, std::vector<EnclExpanderEntry>* enclosures,
               std::vector<UnreadExpanderPhy>* unreadPhys)
      : controller_(controller), enclosures_(enclosures), unreadPhys_(unreadPhys) {}

  int run() {
    int status = readDrives();
    if (status != 0) return status;
    enclosures_->clear();
    unreadPhys_->clear();
    std::uint8_t phys[392] = {};
    DcmdQdxDpParams read(0x07010000, 0, 0, 0, phys, sizeof phys);
    status = controller_->execute(&read);
    if (status != 0) return status;
    const std::uint32_t count = std::min<std::uint32_t>(phys[0], 24);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint8_t* entry = phys + 8 + 16 * i;
      std::uint64_t address = 0;
      std::memcpy(&address, entry, 8);
      if (address == 0) continue;
      const std::uint8_t kind = kindOf(entry[12] & 0x07);
      if (kind == kKindEndDevice) {
        endDevice(address);
      } else if (kind == 2 || kind == 3) {
        const int x = findOrAddExpander(address);
        if (x >= 0) expanders_[static_cast<std::size_t>(x)].discovered[entry[8]] = true;
      }
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint8_t* entry = phys + 8 + 16 * i;
      std::uint64_t address = 0;
      std::memcpy(&address, entry, 8);
      const std::uint8_t kind = kindOf(entry[12] & 0x07);
      if (address == 0 || (kind != 2 && kind != 3)) continue;
      const int x = findExpander(address);
      if (x >= 0 && !expanders_[static_cast<std::size_t>(x)].visited) discover(static_cast<std::size_t>(x));
    }
    return 0;
  }

  // The first REPORT GENERAL or DISCOVER that failed: the walk goes on past
  // it.
  int unread() const { return unread_; }

 private:
  int readDrives() {
    std::uint8_t head[32] = {};
    DcmdQdxDpParams first(0x02010000, 0, 0, 0, head, 0);
    int status = controller_->execute(&first);
    if (status != 0) return status;
    std::uint32_t count = 0;
    std::memcpy(&count, head + 4, 4);
    if (count > 256) count = 256;
    std::vector<std::uint8_t> list(8 + 24 * static_cast<std::size_t>(count), 0);
    DcmdQdxDpParams second(0x02010000, 0, 0, 0, list.data(), static_cast<std::uint32_t>(list.size()));
    status = controller_->execute(&second);
    if (status != 0) return status;
    std::uint32_t listed = 0;
    std::memcpy(&listed, list.data() + 4, 4);
    listed = std::min(listed, count);
    for (std::uint32_t i = 0; i < listed; ++i) {
      const std::uint8_t* entry = list.data() + 8 + 24 * i;
      Drive d{};
      std::memcpy(&d.deviceId, entry, 2);
      std::memcpy(&d.address[0], entry + 8, 8);
      std::memcpy(&d.address[1], entry + 16, 8);
      drives_.push_back(d);
    }
    return 0;
  }

  std::uint16_t deviceIdBySasAddress(std::uint64_t address) const {
    for (const Drive& d : drives_) {
      if (d.address[0] == address || d.address[1] == address) return d.deviceId;
    }
    return 255;
  }

  // The end device of a drive reached over its first port; a second port of
  // the same drive adds nothing new. True for a new end device.
  bool endDevice(std::uint64_t address) {
    for (std::size_t i = 0; i < drives_.size(); ++i) {
      if (drives_[i].address[0] != address && drives_[i].address[1] != address) continue;
      return seenDrives_.insert({i, true}).second;
    }
    return true;
  }

  int findExpander(std::uint64_t address) const {
    for (std::size_t i = 0; i < expanders_.size(); ++i) {
      if (expanders_[i].address == address) return static_cast<int>(i);
    }
    return -1;
  }

  int findOrAddExpander(std::uint64_t address) {
    const int found = findExpander(address);
    if (found >= 0) return found;
    if (expanders_.size() >= kMaxExpanders) return -1;
    Expander x;
    x.address = address;
    x.phyCount = numPhys(address);
    expanders_.push_back(x);
    return static_cast<int>(expanders_.size() - 1);
  }

  int smp(std::uint64_t address, std::uint8_t function, std::uint8_t phy, std::uint32_t requestLength,
          std::uint8_t* response) {
    std::uint8_t request[12] = {0x40, function};
    request[9] = phy;
    std::memset(response, 0, kSmpResponseSize);
    SMPQdxDpParams frame(7, static_cast<std::uint32_t>(address), static_cast<std::uint32_t>(address >> 32), 3, request,
                         response, requestLength, kSmpResponseSize, 0);
    return controller_->execute(&frame);
  }

  void noteUnread(int status) {
    if (unread_ == 0) unread_ = status;
  }

  // REPORT GENERAL; a failed request gives no PHYs to walk, and is kept.
  std::uint8_t numPhys(std::uint64_t address) {
    std::uint8_t response[kSmpResponseSize];
    if (const int status = smp(address, 0x00, 0, 4, response); status != 0) {
      noteUnread(status);
      return 0;
    }
    return response[9];
  }

  void discover(std::size_t e) {
    expanders_[e].visited = true;
    for (std::uint32_t i = 0; i < expanders_[e].phyCount; ++i) {
      if (expanders_[e].discovered[i]) continue;
      std::uint8_t response[kSmpResponseSize];
      const int status = smp(expanders_[e].address, 0x10, static_cast<std::uint8_t>(i), 12, response);
      if (status != 0) {
        // Nothing is known of what is attached there; the expander's other
        // PHYs and the expanders behind them are walked all the same.
        noteUnread(status);
        unreadPhys_->push_back({expanders_[e].address, static_cast<std::uint8_t>(i), status});
        continue;
      }
      const std::uint8_t kind = kindOf(response[12] >> 4);
      expanders_[e].phyKind[i] = kind;
      expanders_[e].discovered[i] = true;
      const std::uint64_t attached = be64(response + 24);
      if (kind == 2 || kind == 3) {
        const int a = findOrAddExpander(attached);
        expanders_[e].attached[i] = a;
      } else if (kind == kKindEndDevice) {
        if (endDevice(attached)) {
          const bool virtualPhy = (response[43] & 0x80) != 0;
          const bool target = (response[15] & 0x0D) != 0;
          if (virtualPhy && target && enclosures_->size() < kMaxEnclosureExpanders) {
            enclosures_->push_back({expanders_[e].address, deviceIdBySasAddress(attached), expanders_[e].phyCount});
          }
        }
      }
    }
    for (std::uint32_t i = 0; i < expanders_[e].phyCount; ++i) {
      const std::uint8_t kind = expanders_[e].phyKind[i];
      const int a = expanders_[e].attached[i];
      if ((kind == 2 || kind == 3) && a >= 0 && !expanders_[static_cast<std::size_t>(a)].visited) {
        discover(static_cast<std::size_t>(a));
      }
    }
  }

  Controller* controller_;
  std::vector<EnclExpanderEntry>* enclosures_;
  std::vector<UnreadExpanderPhy>* unreadPhys_;
  std::vector<Expander> expanders_;
  std::vector<Drive> drives_;
  std::map<std::size_t, bool> seenDrives_;
  int unread_ = 0;
};

}  // namespace

std::string ShowEncInfoCp::getPhyErrorCounterLegend() {
  return "EID - Enclosure Device PNO-Phy Number |InDwdCnt-Invalid dword count |\n"
         "RnDiErCnt-Running Disparity count |LsDwSyCnt-Loss of dword count |\n"
         "PRstPrbCnt-Phy reset prob count\n";
}

void ShowEncInfoCp::addPhyErrorCounterRow(std::uint16_t enclosureId, std::uint8_t phy, const std::uint32_t counters[4],
                                          json::Object& row) {
  row["EID"] = Number(enclosureId);
  row["PNO"] = Number(phy);
  row["InDwdCnt"] = Number(counters[0]);
  row["RnDiErCnt"] = Number(counters[1]);
  row["LsDwSyCnt"] = Number(counters[2]);
  row["PRstPrbCnt"] = Number(counters[3]);
}

int ShowEncInfoCp::DiscoverExpanderTopology(CpController* controller) {
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  if (ctrl == nullptr) return -1;
  TopologyWalk walk(ctrl, &expanders_, &unreadPhys_);
  const int status = walk.run();
  walkUnread_ = walk.unread();
  return status;
}

void ShowEncInfoCp::addEnclosurePhyCounters(std::uint16_t enclosureId, int running, RaidManager* manager) {
  const std::uint8_t index = getControllerIndex();
  // A row names the read that failed with its status; the first decides
  // the exit.
  auto failure = [&](int code, const std::string& what) {
    json::Object row;
    fillDetailedStatusRow(index, enclosureId, code, namedFailureText(what, code), row);
    noteRowRead(code);
    detailedStatus->insert(row);
    failed_ = true;
  };
  const EnclExpanderEntry* expander = nullptr;
  for (const EnclExpanderEntry& entry : expanders_) {
    if (entry.enclosureDeviceId == enclosureId) {
      expander = &entry;
      break;
    }
  }
  const std::uint8_t phys = expander != nullptr ? static_cast<std::uint8_t>(expander->phyCount) : 0;
  if (phys == 0 && walkUnread_ != 0) {
    // Any PHY the walk could not learn may be the one that leads to the
    // enclosure: each is named, not only the walk's first failure.
    failure(walkUnread_, "Failed to get Enclosure Phy Information");
    for (const UnreadExpanderPhy& u : unreadPhys_)
      failure(u.status, drivetext::format("Failed to get the attached device of PHY %u of expander 0x%016llx", u.phy,
                                          static_cast<unsigned long long>(u.sasAddress)));
    return;
  }
  if (phys == 0) {
    const std::string text = getErrorText(running);
    json::Object row;
    fillDetailedStatusRow(index, enclosureId, -1,
                          text.empty() ? std::string("Failed to get Enclosure Phy Information") : text, row);
    detailedStatus->insert(row);
    failed_ = true;
    return;
  }
  for (std::uint32_t n = 0; n < phys; ++n) {
    // What the walk could not learn of this PHY (its DISCOVER failed): its
    // row says so, whatever else was read of it.
    const UnreadExpanderPhy* unreadPhy = nullptr;
    for (const UnreadExpanderPhy& u : unreadPhys_) {
      if (u.sasAddress == expander->sasAddress && u.phy == n) unreadPhy = &u;
    }
    const std::string attachedUnread = drivetext::format("Failed to get the attached device of Enclosure PHY %u", n);
    PhysicalDevice* device = manager->getPdByDeviceId(enclosureId);
    if (running == 0 && device == nullptr) running = -1;
    if (running != 0) {
      failure(running, "Failed to get Enclosure Physical drive Information");
      if (unreadPhy != nullptr) failure(unreadPhy->status, attachedUnread);
      continue;
    }
    // Each PHY's log is its own read: one that fails leaves the others.
    void* answer = nullptr;
    const int read = device->reportPhyErrorLog(expander->sasAddress, static_cast<std::uint8_t>(n), &answer);
    std::unique_ptr<std::uint8_t[]> response(static_cast<std::uint8_t*>(answer));
    if (read != 0) {
      failure(read, drivetext::format("Failed to get the error log of Enclosure PHY %u", n));
      if (unreadPhy != nullptr) failure(unreadPhy->status, attachedUnread);
      continue;
    }
    if (response && response[2] == 0) {
      const std::uint32_t counters[4] = {be32(response.get() + 12), be32(response.get() + 16), be32(response.get() + 20),
                                         be32(response.get() + 24)};
      json::Object row;
      addPhyErrorCounterRow(enclosureId, static_cast<std::uint8_t>(n), counters, row);
      if (unreadPhy != nullptr) {
        // The counters stand; the status members after them mark the row
        // failed by what was not read.
        fillDetailedStatusRow(index, enclosureId, unreadPhy->status, namedFailureText(attachedUnread, unreadPhy->status),
                              row);
        noteRowRead(unreadPhy->status);
        failed_ = true;
      }
      detailedStatus->insert(row);
      showDetailAlways = 1;
      phyRows_ = true;
    } else if (unreadPhy != nullptr) {
      failure(unreadPhy->status, attachedUnread);
    }
  }
}

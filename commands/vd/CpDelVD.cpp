#include "commands/vd/CpDelVD.h"

#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "model/element/Adapter.h"
#include "cli/services/FirstFailure.h"
#include "cli/services/BuildVariant.h"
#include "cli/framework/CpController.h"
#include "model/manager/RaidManager.h"
#include "commands/vd/VdCommandSupport.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"

using report::number;
using report::text;
using namespace vdcmd;

namespace {

constexpr unsigned short kCpidDeleteVd = 4;
constexpr int kLastTargetId = 255;
// A deletion refused because the drive holds partitions.
constexpr int kHasPartitions = 3333;
constexpr int kCachedDataPresent = 102;

std::uint32_t associatedCount(const std::uint8_t* record) {
  std::uint32_t count = 0;
  std::memcpy(&count, record + 4, sizeof count);
  return count;
}

}  // namespace

CommandProcessor* CpDelVD::create(unsigned short /*controllerType*/) { return new (std::nothrow) CpDelVD; }

[[gnu::hot]] ArrayList<unsigned short>* CpDelVD::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids != nullptr) ids->add(kCpidDeleteVd);
  return ids;
}

int CpDelVD::setCommandStatus(int status, const std::string& message, std::uint8_t disassociating) {
  std::string description = message;
  if (status != 0) {
    const std::string errorText = getErrorText(status);
    if (description.empty()) description = errorText.empty() ? "Delete VD failed" : errorText;
    else if (!errorText.empty()) description = errorText;
    // The failure carries the status it failed with.
    description = report::failedWith(description, status);
  } else if (description.empty()) {
    description = disassociating != 0
                      ? "Disassociation of the Tervalune virtual drive is in progress and can take a few minutes to "
                        "complete.\nThe Tervalune virtual drive is deleted after the disassociation is complete."
                      : "Delete VD succeeded";
  }
  setStatus(status, description);
  return status;
}

// A list of the virtual drives that cannot be read is named with the
// read's status; nothing is deleted.
int CpDelVD::unreadVds(int status, const char* what) {
  setStatus(status, report::failedWith(what, status));
  return status;
}

std::string CpDelVD::partitionsUnread() const {
  return std::string("Failed to read the ") + targetLabel_ + "'s partition table";
}

int CpDelVD::readPartitions(VirtualDisk* vd, bool* found) {
  std::uint8_t answer = 0;
  const int status = vd != nullptr ? vd->readOsPartitions(&answer) : -1;
  *found = status == 0 && answer != 0;
  return status;
}

bool CpDelVD::namesTargetId(int number) { return number >= 0 && number <= kLastTargetId; }

int CpDelVD::deleteAllVds(KeyValueLookup& options) {
  RaidManager* manager = currentRaidManager;
  std::uint16_t count = 0;
  if (const int read = manager->getVdCount(&count)) return unreadVds(read, "Failed to get VD count");
  // Clearing a controller without virtual drives would only take away hot
  // spares nobody named.
  if (count == 0) return setCommandStatus(-1, "Controller has no VD", 0);
  const bool force = has(options, kKeyForce);
  if (!force) {
    // Each drive's partitions are looked at; one whose check cannot be made
    // is named, and nothing is deleted.
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (const int read = manager->getVirtualDisks(&vds); read != 0 || vds == nullptr)
      return unreadVds(read != 0 ? read : -1, kVdListUnread);
    for (std::uint16_t i = 0; i < vds->getCount(); ++i) {
      bool found = false;
      if (const int read = readPartitions(vds->get(i), &found)) return unreadVds(read, partitionsUnread().c_str());
      if (found) return setCommandStatus(-1, "VDs with valid MBR exists, use force", 0);
    }
  }
  const int result = manager->clearConfig(force ? 1 : 0);
  if (result == -2) return setCommandStatus(-2, "Failed disassociating VD from OS", 0);
  if (result == kCachedDataPresent) {
    (*responseObject)[json::kLegacyMessage] = text("Please use 'force' option");
    return setCommandStatus(kCachedDataPresent, "", 0);
  }
  return setCommandStatus(result, "", 0);
}

int CpDelVD::process(CpController* controller, ParsedObject* command) {
  auto* cmd = dynamic_cast<CmdObject*>(command);
  if (cmd == nullptr || controller == nullptr || currentRaidManager == nullptr) return -1;
  KeyValueLookup options(cmd->getKeyValues());
  bool vdTarget = true;
  bool all = false;
  bool ended = false;
  if (const int stop = checkVdJbodEpdTarget(controller, options, "Delete", &vdTarget, &all, &ended); stop != 0 || ended)
    return stop;
  const std::uint16_t key = targetKey(vdTarget);
  if (const int refused = checkNamedVds(options, vdTarget)) return refused;
  RaidManager* manager = currentRaidManager;
  const int refreshed = manager->refresh();
  if (refreshed != 0) return setCommandStatus(refreshed, "", 0);
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) return -1;
  // quendixkl deletes the drives of the command's kind one by one: a clear
  // would take the JBOD drives with the virtual drives.
  if (all && !kOlderBuild) return deleteAllVds(options);
  std::uint16_t count = 0;
  if (const int read = manager->getVdCount(&count)) return unreadVds(read, "Failed to get VD count");
  if (count == 0) return setCommandStatus(-1, "Controller has no VD", 0);

  const bool cacheWord = has(options, kKeyTervalune);
  const bool force = has(options, kKeyForce);
  const bool discard = has(options, kKeyDiscardCache);
  std::vector<int> numbers;
  if (all) {
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (const int read = manager->getVirtualDisks(&vds)) return unreadVds(read, "Failed to get VD list");
    if (vds == nullptr) return unreadVds(-1, "Failed to get VD list");
    (void)manager->sortVdList(vds);  // sorts in place; fails only for a null list
    for (std::uint16_t i = 0; i < vds->getCount(); ++i) {
      VirtualDisk* vd = vds->get(i);
      int kindRead = 0;
      const int kind = checkTargetKind(vd, vdTarget, "", true, targetIdOf(vd), false, &kindRead);
      // A drive whose kind cannot be read may be one of the command's: all
      // or none are deleted, so none is (its row says why), and the command
      // fails with the read's status.
      if (kind == kTargetKindUnread)
        return unreadVds(kindRead, (std::string("Failed to get ") + targetLabel_ + " information").c_str());
      if (kind == 0) numbers.push_back(targetIdOf(vd));
    }
  } else {
    for (int i = 0; i < options.getKeyCount(key); ++i) numbers.push_back(intValue(options, key, i));
  }
  const int n = static_cast<int>(numbers.size());
  // Every drive of "all" is looked at before the first is deleted: the
  // command deletes all of them or none.
  std::vector<std::pair<int, int>> partitionsUnreadOf;
  if (all && !force) {
    for (int value : numbers) {
      VdIdQdx id(static_cast<std::uint16_t>(value), VdIdQdx::kUnresolvedSequence);
      VirtualDisk* vd = nullptr;
      if (const int read = manager->getVd(&id, &vd); read != 0 || vd == nullptr)
        return unreadVds(read != 0 ? read : -1, "Failed to get VD information");
      // A drive whose partition check cannot be made gets its row in the
      // checking pass below beside the other drives' refusals: nothing is
      // deleted.
      bool found = false;
      if (const int read = readPartitions(vd, &found)) {
        partitionsUnreadOf.emplace_back(value, read);
        continue;
      }
      if (found) return setCommandStatus(-1, "VDs with valid MBR exists, use force", 0);
    }
  }
  auto partitionsUnreadStatus = [&](int value) {
    for (const auto& [unreadValue, status] : partitionsUnreadOf) {
      if (unreadValue == value) return status;
    }
    return 0;
  };
  bool failed = false;
  // The first failed row's status is the command's.
  FirstFailure firstFailure;
  std::uint8_t disassociating = 0;
  // With "all" a first pass only checks, its rows being the refusals; the
  // deletions follow when none was refused.
  for (bool send = !all;; send = true) {
    std::vector<int> handled;
    for (int i = 0; i < n; ++i) {
      const int value = numbers[static_cast<std::size_t>(i)];
      const int number16 = value & 0xFFFF;
      bool repeat = false;
      for (int seen : handled) repeat = repeat || seen == number16;
      if (repeat) continue;
      handled.push_back(number16);
      if (!namesTargetId(value)) continue;
      VdIdQdx id(static_cast<std::uint16_t>(value), VdIdQdx::kUnresolvedSequence);
      VirtualDisk* vd = nullptr;
      json::Object row;
      row[targetLabel_] = number(value);
      row["ErrCd"] = number(0);
      // Every number was found in the drive list: a presence question that
      // answers no, or cannot be read, is a configuration that could not be
      // read, not a drive to pass over in silence.
      bool present = false;
      const int read = namedVdPresent(manager, value, 0, &present);
      if (read != 0 || !present) {
        row["ErrCd"] = number(read != 0 ? read : -1);
        row["Description"] =
            text(report::failedWith(std::string("Failed to get ") + targetLabel_ + " information", read));
        firstFailure.note(read != 0 ? read : -1);
        detailedStatus->insert(row);
        failed = true;
        continue;
      }
      if (const int read = manager->getVd(&id, &vd); read != 0 || vd == nullptr) {
        row["ErrCd"] = number(read != 0 ? read : -1);
        row["Description"] = text(report::failedWith("Failed to get VD information", read));
        firstFailure.note(read != 0 ? read : -1);
        detailedStatus->insert(row);
        failed = true;
        continue;
      }
      // The drive's row names its information read that failed.
      const auto unreadInfo = [&](int status) {
        row["ErrCd"] = number(status);
        row["Description"] = text(report::failedWith("Failed to get VD information", status));
        firstFailure.note(status);
        detailedStatus->insert(row);
        failed = true;
      };
      // The snapshot flag is 0 or 1; any other answer is the status of the
      // drive's information read, which tells nothing of it.
      if (const int snapshot = vd->isSnapshotEnabled(); snapshot != 0 && snapshot != 1) {
        unreadInfo(snapshot);
        continue;
      } else if (snapshot != 0) {
        row["ErrCd"] = number(-1);
        row["Description"] = text("Snapshot is Enabled");
        detailedStatus->insert(row);
        failed = true;
        firstFailure.note(-1);
        continue;
      }
      std::uint8_t cacheKind = 0;
      if (const int read = vd->isSsdCacheVd(&cacheKind)) {
        unreadInfo(read);
        continue;
      }
      const bool isCache = cacheKind != 0;
      // Without the answer a flash-cache drive could be deleted without its
      // option: the command fails instead.
      std::uint8_t supported = 0;
      const int support = adapter->isSscSupported(&supported);
      if (support != 0) return unreadVds(support, "Failed to get the controller's properties");
      if (cacheWord && force) return setCommandStatus(-1, "Option Force is not supported", 0);
      if (cacheWord) {
        std::uint8_t* record = nullptr;
        if (const int read = adapter->getSscAssociation(&record, static_cast<std::uint8_t>(id.getTargetId()));
            read != 0 || record == nullptr)
          return unreadVds(read != 0 ? read : -1, kCacheAssociationUnread);
        if (associatedCount(record) >= 1) disassociating = 1;
        delete[] record;
        if (supported == 0) return setCommandStatus(-1, "Tervalune is not supported", 0);
        if (isCache) {
          if (discard) return setCommandStatus(-1, "DiscardCache not supported on Tervalune Virtual Drive", 0);
        } else if (n > 1) {
          row["ErrCd"] = number(-1);
          row["Description"] = text("VD is not Tervalune");
          detailedStatus->insert(row);
          failed = true;
          firstFailure.note(-1);
          continue;
        } else {
          return setCommandStatus(-1, "VD is not Tervalune", 0);
        }
      } else if (supported != 0 && isCache) {
        if (n > 1) {
          row["ErrCd"] = number(-1);
          row["Description"] = text("option cc|tervalune missing");
          detailedStatus->insert(row);
          failed = true;
          firstFailure.note(-1);
          continue;
        }
        return setCommandStatus(-1, "option cc|tervalune missing", 0);
      }
      if (discard) {
        std::uint8_t discardSupported = 0;
        if (const int read = adapter->isDiscardCacheOnVdDeleteSupported(&discardSupported))
          return unreadVds(read, "Failed to get the controller's properties");
        if (discardSupported == 0) return setCommandStatus(-1, "DiscardCache not supported on Virtual Drive", 0);
      }
      if (!send) {
        if (const int unread = partitionsUnreadStatus(value)) {
          row["ErrCd"] = number(unread);
          row["Description"] = text(report::failedWith(partitionsUnread(), unread));
          detailedStatus->insert(row);
          failed = true;
          firstFailure.note(unread);
        }
        continue;
      }
      int result = 0;
      bool found = false;
      int partitionsRead = 0;
      if (force) {
        result = manager->deleteVd(&id, isCache ? 1 : 0, 1, discard ? 1 : 0);
      } else if (partitionsRead = readPartitions(vd, &found); partitionsRead != 0) {
        result = partitionsRead;
      } else if (found) {
        result = kHasPartitions;
      } else {
        result = manager->deleteVd(&id, isCache ? 1 : 0, 0, discard ? 1 : 0);
      }
      std::string statusWord;
      int code = result;
      if (partitionsRead != 0) {
        // The drive is not deleted: its partitions could not be looked at.
        statusWord = report::failedWith(partitionsUnread(), partitionsRead);
      } else if (result == 0) {
        statusWord = isCache ? "Disassociation may take some time and TLVD will be deleted Later." : "Succeeded";
      } else if (result == kHasPartitions) {
        statusWord = "VD has OS/FS, use force";
        code = -1;
      } else if (!getErrorText(result).empty()) {
        statusWord = report::withStatus(getErrorText(result), result);
      } else if (result == -2) {
        statusWord = "Failed disassociating VD from OS";
      } else {
        statusWord = report::failedWith("Delete VD failed", result);
      }
      row["ErrCd"] = number(code);
      row["Status"] = text(statusWord);
      detailedStatus->insert(row);
      if (code != 0) {
        failed = true;
        firstFailure.note(code);
      }
    }
    if (send || failed) break;
  }
  if (failed) {
    // The rows name each failure; the command ends with the first one's
    // status (a refusal's -1).
    const int first = firstFailure.get() != 0 ? firstFailure.get() : -1;
    setStatus(first, report::failedWith(std::string("Delete ") + targetLabel_ + " failed", first));
    return first;
  }
  return setCommandStatus(0, "", disassociating);
}

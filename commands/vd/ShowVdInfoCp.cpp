#include "commands/vd/ShowVdInfoCp.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "model/element/Adapter.h"
#include "cli/framework/CpController.h"
#include "model/element/RaidElementId.h"
#include "model/manager/RaidManager.h"
#include "commands/vd/VdCommandSupport.h"
#include "commands/drive/ShowDrvOpStatus.h"
#include "model/element/VirtualDisk.h"
#include "cli/frontend/TokenCodes.h"

using report::number;
using report::text;
using namespace vdcmd;

namespace {

constexpr unsigned short kCpidShowVdInfo = TOKEN_CPID_SHOW_VD_INFO;
constexpr const char* kRowUnread = "Failed to read the VD's table row";

struct OperationColumns {
  std::uint8_t code;
  const char* name;
  std::uint32_t activeBit;
  std::uint32_t pausedBit;  // 0: the operation cannot be paused
};

constexpr OperationColumns kOperations[] = {
    {0, "INIT", kQdxLdOpInit, 0},
    {1, "CC", kQdxLdOpCc, kQdxLdOpCc},
    {2, "BGI", kQdxLdOpBgi, kQdxLdOpBgi},
    {4, "Migrate", kQdxLdOpRecon, kQdxLdOpRecon},
    {5, "ERASE", kQdxLdOpErase, 0},
};

const QdxProgressValue& progressEntry(const QdxVdProgress& progress, std::uint8_t code) {
  switch (code) {
    case 0: return progress.init;
    case 2: return progress.bgi;
    case 4: return progress.recon;
    default: return progress.cc;  // the consistency check's, also for erase
  }
}

}  // namespace

CommandProcessor* ShowVdInfoCp::create(unsigned short /*controllerType*/) { return new (std::nothrow) ShowVdInfoCp; }

[[gnu::hot]] ArrayList<unsigned short>* ShowVdInfoCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids != nullptr) ids->add(kCpidShowVdInfo);
  return ids;
}

void ShowVdInfoCp::fillVdStatusRow(std::uint8_t vd, int status, const std::string& message, json::Object& row,
                                   const char* label) {
  row[label] = number(vd);
  row["Status"] = text(status != 0 ? "Failed" : "Success");
  row["ErrCd"] = number(status);
  row["ErrMsg"] = text(status != 0 ? message : "-");
}

void ShowVdInfoCp::formatTimeLeft(std::uint16_t progress, std::uint32_t elapsed, char* out, std::uint8_t pointInTime) {
  const double done = progress * 100.0 / 65535.0;
  const double remaining = 100.0 - done;
  // Without point-in-time figures the time left is extrapolated from the
  // time spent; nothing done yet gives nothing to extrapolate from.
  if (pointInTime == 0 && progress == 0) {
    std::snprintf(out, 128, "-");
    return;
  }
  const float estimate = pointInTime != 0 ? static_cast<float>(remaining * elapsed)
                                          : static_cast<float>(remaining * (elapsed / done));
  const auto wide = estimate >= 1.8e19F ? 0 : static_cast<std::uint64_t>(estimate);
  // The whole estimate: a long one kept in 32 signed bits would print as
  // a negative time.
  std::snprintf(out, 128, "%s", ShowDrvOpStatus::timeText(wide).c_str());
}

void ShowVdInfoCp::fillVdProgressRow(std::uint8_t vd, const QdxVdProgress& progress, std::uint8_t operation,
                                     json::Object& row, std::uint8_t pointInTime, const char* label,
                                     bool timeUnread) {
  row[label] = number(vd);
  const OperationColumns* columns = nullptr;
  for (const OperationColumns& candidate : kOperations) {
    if (candidate.code == operation) columns = &candidate;
  }
  if (columns == nullptr) return;
  row["Operation"] = text(columns->name);
  const QdxProgressValue& entry = progressEntry(progress, operation);
  if ((progress.activeOperations & columns->activeBit) != 0) {
    row["Progress%"] = number(static_cast<long>(std::uint32_t{entry.progress} * 100u / 65535u));
    if (entry.progress == 0xFFFF) {
      row["Status"] = text("Completed");
      row["Estimated Time Left"] = text("-");
    } else {
      char left[128] = {};
      formatTimeLeft(entry.progress, entry.seconds, left, pointInTime);
      row["Status"] = text("In progress");
      row["Estimated Time Left"] = text(timeUnread ? std::string(report::kUnread) : std::string(left));
    }
  } else if (columns->pausedBit != 0 && (progress.pausedOperations & columns->pausedBit) != 0) {
    row["Progress%"] = text("-");
    row["Status"] = text("Paused");
    row["Estimated Time Left"] = text("-");
  } else {
    row["Progress%"] = text("-");
    row["Status"] = text("Not in progress");
    row["Estimated Time Left"] = text("-");
  }
}

void ShowVdInfoCp::addTargetKindRow(int number, const std::string& /*operation*/, int code,
                                    const std::string& message) {
  json::Object row;
  fillVdStatusRow(static_cast<std::uint8_t>(number & 0xFF), code, message, row, targetLabel_);
  detailedStatus->insert(row);
}

int ShowVdInfoCp::process(CpController* controller, ParsedObject* command) {
  auto* cmd = dynamic_cast<CmdObject*>(command);
  if (cmd == nullptr || controller == nullptr) return report(-1, "Memory allocation failed");
  KeyValueLookup options(cmd->getKeyValues());
  json::Array results;
  json::Object row;
  std::string description;
  RaidManager* manager = RaidManager::getInstance(controller->getController());
  if (manager == nullptr) {
    report(-1, "Memory allocation failed");
    return -1;
  }
  bool vdTarget = true;
  bool all = false;
  bool ended = false;
  if (const int stop = checkVdJbodEpdTarget(controller, options, "Show", &vdTarget, &all, &ended); stop != 0 || ended)
    return stop;
  const std::uint16_t key = targetKey(vdTarget);
  const bool epdWording = isEpdWording(options);
  std::uint16_t count = 0;
  int status = manager->getVdCount(&count);
  if (status != 0) {
    report(status, report::failedWith("Failed to get VD count", status));
    return status;
  }
  Adapter* adapter = nullptr;
  if (status = manager->getAdapter(&adapter); status != 0 || adapter == nullptr) {
    report(status != 0 ? status : -1, report::failedWith("Failed to get the controller information", status));
    return status != 0 ? status : -1;
  }

  const int n = all ? count : options.getKeyCount(key);
  if (count == 0) {
    report(0, "No VDs have been configured");
    return 0;
  }
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int listed = manager->getVirtualDisks(&vds); listed != 0 || vds == nullptr) {
    report(listed != 0 ? listed : -1, report::failedWith(kVdListUnread, listed));
    return listed != 0 ? listed : -1;
  }
  (void)manager->sortVdList(vds);  // sorts in place; fails only for a null list

  const bool progressMode = has(options, kKeyInit) || has(options, kKeyErase) || has(options, kKeyCc) ||
                            has(options, kKeyBgi) || has(options, kKeyMigrate);
  const bool autoBgi = has(options, kKeyAutoBgi);
  const bool trim = has(options, kKeyTrim);
  const bool full = has(options, kKeyAll);
  bool failed = false;
  int firstFailure = 0;
  VirtualDisk* legendDrive = nullptr;
  // The edition picks the write-back word of the table's legend and
  // nothing else (the full report reads it for its own legend): unread, the
  // legend says so, the drives are shown, and the show fails with the
  // read's status.
  std::uint32_t oem = 0;
  const bool table = !full && !progressMode && !autoBgi && !trim;
  const int oemRead = table ? adapter->getOem(&oem) : 0;
  if (oemRead != 0) {
    failed = true;
    firstFailure = oemRead;
    description = report::failedWith(kOemUnread, oemRead);
  }

  for (int i = 0; i < n; ++i) {
    json::Object statusRow;
    VirtualDisk* vd = nullptr;
    int numberGiven = 0;
    if (all) {
      vd = i < vds->getCount() ? vds->get(static_cast<std::uint16_t>(i)) : nullptr;
      numberGiven = targetIdOf(vd);
    } else {
      numberGiven = intValue(options, key, i);
      // A number whose low byte names a drive is still no drive unless it
      // names it whole.
      bool present = false;
      if (const int read = namedVdPresent(manager, numberGiven, 0, &present); read != 0) {
        fillVdStatusRow(static_cast<std::uint8_t>(numberGiven & 0xFF), read,
                        std::string("Failed to get ") + targetLabel_ + " information", statusRow, targetLabel_);
        detailedStatus->insert(statusRow);
        if (!failed) firstFailure = read;
        failed = true;
        continue;
      }
      if (present) {
        for (std::uint16_t k = 0; k < vds->getCount() && vd == nullptr; ++k) {
          if (targetIdOf(vds->get(k)) == numberGiven) vd = vds->get(k);
        }
      }
    }
    const auto vdNumber = static_cast<std::uint8_t>(numberGiven & 0xFF);
    if (vd == nullptr) {
      fillVdStatusRow(vdNumber, -1, std::string("Invalid ") + targetLabel_ + " number", statusRow, targetLabel_);
      detailedStatus->insert(statusRow);
      if (!failed) firstFailure = -1;
      failed = true;
      continue;
    }
    // A drive whose kind cannot be read keeps its row (checkTargetKind's)
    // and fails the show with the read's status, also for all.
    int kindRead = 0;
    if (const int kind = checkTargetKind(vd, vdTarget, "", all, numberGiven, epdWording, &kindRead); kind != 0) {
      const bool fails = kind == kTargetKindUnread || !all;
      if (fails && !failed) firstFailure = kind == kTargetKindUnread ? kindRead : -1;
      failed = failed || fails;
      continue;
    }
    // Every request here is a read: the row names it, with its status.
    auto fail = [&](int code, const char* what) {
      fillVdStatusRow(vdNumber, code, report::failedWith(what, code), statusRow, targetLabel_);
      detailedStatus->insert(statusRow);
      if (!failed) firstFailure = code;
      failed = true;
    };
    if (progressMode) {
      QdxVdProgress progress{};
      status = vd->getProgress(&progress);
      if (status != 0) {
        fail(status, "Could not get the progress");
        continue;
      }
      std::uint8_t code = 5;
      if (has(options, kKeyInit)) code = 0;
      else if (has(options, kKeyCc)) code = 1;
      else if (has(options, kKeyBgi)) code = 2;
      else if (has(options, kKeyMigrate)) code = 4;
      // Only the time left rests on how the controller counts its seconds.
      std::uint8_t pointInTime = 0;
      const int timeRead = adapter->isPointInTimeProgressSupported(&pointInTime);
      fillVdProgressRow(vdNumber, progress, code, row, pointInTime, targetLabel_, timeRead != 0);
      results.insert(row);
      if (timeRead != 0) fail(timeRead, "Failed to get the controller information");
    } else if (autoBgi) {
      std::uint8_t disabled = 0;
      status = vd->getBgiDisabled(&disabled);
      if (status != 0) {
        fail(status, "Failed to get AutoBGI Information");
        continue;
      }
      row[targetLabel_] = number(vdNumber);
      row["AutoBGI"] = text(disabled != 0 ? "OFF" : "ON");
      results.insert(row);
    } else if (trim) {
      status = vd->printTrimCount(row);
      if (status != 0) {
        fail(status, "Failed to get Trim Info");
        continue;
      }
      results.insert(row);
    } else if (full) {
      std::vector<std::pair<int, std::string>> failures;
      status = vd->printVdProperties(*responseObject, &failures);
      if (status != 0) {
        // The first failure is named with its read, and every later part
        // that could not be read has a row of its own: a value shown
        // unread, or the parts a failure that ended the report left out,
        // which the first failure's row does not say.
        fail(status, !failures.empty() ? ("Failed to read " + failures.front().second).c_str()
                                       : "Failed to get VD information");
        for (std::size_t k = 1; k < failures.size(); ++k) {
          fillVdStatusRow(vdNumber, failures[k].first,
                          report::failedWith("Failed to read " + failures[k].second, failures[k].first), statusRow,
                          targetLabel_);
          detailedStatus->insert(statusRow);
        }
        continue;
      }
    } else {
      status = vd->printVdTable(row);
      if (status != 0) {
        // A whole row is shown, its unread values marked; one that is not
        // shown is named, which the status alone does not say. Either way
        // the failure has one row.
        if (VirtualDisk::isWholeTableRow(row)) {
          fail(status, "Failed to get VD information");
          results.insert(row);
          legendDrive = vd;
        } else {
          fail(status, kRowUnread);
        }
        continue;
      }
      if (row.isEmpty()) continue;
      results.insert(row);
      legendDrive = vd;
    }
    fillVdStatusRow(vdNumber, 0, "", statusRow, targetLabel_);
    detailedStatus->insert(statusRow);
  }

  if (!full) {
    if ((progressMode || autoBgi) && !results.isEmpty()) {
      (*responseObject)["VD Operation Status"] = results;
    } else if (trim && !results.isEmpty()) {
      (*responseObject)["VD Trim Info"] = results;
    } else if (!results.isEmpty()) {
      (*responseObject)["Virtual Drives"] = results;
      (*responseObject)[json::kLegacyMessage] =
          text(oemRead == 0 ? legendDrive->getVdTableLegend(oem) : legendDrive->getVdTableLegendOemUnread());
    }
  }
  // The first failure of a drive is the command's status, so that the exit
  // status follows a report that says Failure.
  const int result = failed ? (firstFailure != 0 ? firstFailure : 1) : 0;
  report(result, description);
  return result;
}

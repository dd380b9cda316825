// Cache flush, cache bypass, write verification, virtual-drive limit, boot
// with pinned cache, the write-back check and the controller health report.
#include <algorithm>
#include <cstring>

#include "model/element/Adapter.h"
#include "cli/services/ArrayList.h"
#include "cli/frontend/KeyValue.h"
#include "cli/services/MessageCatalogue.h"
#include "model/element/PhysicalDevice.h"
#include "model/element/ReportValues.h"
#include "cli/framework/RVCliRootCp.h"
#include "model/manager/RaidManager.h"
#include "cli/frontend/TokenCodes.h"
#include "model/element/VirtualDisk.h"
#include "commands/controller/CtrlBranches.h"

using ctrlcmd::format;

// The interval is a single byte in seconds. On a failed read addResult drops the formatted value
// and puts the failure text in the row, so the initial 0 is not shown as a reading.
void showCacheFlushInterval(CtrlCommand& run) {
  std::uint8_t value = 0;
  const int status = run.adapter->getcacheFlushInterval(&value);
  run.addResult("Cache Flush Interval", status, format("%d sec", value), "getcacheFlushInterval failed");
}

void setCacheFlushInterval(CtrlCommand& run) {
  long long value = 0;
  // number() adds the refusal row itself when the typed text is no number or lies outside 0 to
  // 255, so the branch only has to leave. During the checking pass a good value also stops here,
  // before anything reaches the adapter. The range is what makes the cast to one byte lossless.
  if (!run.number("Cache Flush Interval", 0, 255, "Valid range for Cache flush interval is from 0 to 255", &value) ||
      run.checking)
    return;
  std::uint8_t byte = static_cast<std::uint8_t>(value);
  const int status = run.adapter->setcacheFlushInterval(&byte);
  run.addResult("Cache Flush Interval", status, run.text, "setcacheFlushInterval failed");
}

// The adapter's value runs opposite to the word shown: 0 is bypass "ON" and any other value is
// "OFF".
void showCacheBypass(CtrlCommand& run) {
  int value = 0;
  const int status = run.adapter->getCacheBypassState(&value);
  run.addResult("Cache By Pass", status, value != 0 ? "OFF" : "ON", "getCacheBypassState failed");
}

// Reads the same adapter state as showCacheBypass and words it differently: a non-zero value is
// "OFF" there and "Disabled" here.
void showCacheFlush(CtrlCommand& run) {
  int value = 0;
  const int status = run.adapter->getCacheBypassState(&value);
  run.addResult("Cache Flush", status, value != 0 ? "Disabled" : "Enabled", "getCacheBypassState failed");
}

void setCacheBypass(CtrlCommand& run) {
  const int on = run.choice("Cache By Pass", {"OFF", "ON"});
  if (on < 0 || run.checking) return;
  // choice() returns the position in the list, so "ON" is 1 and "OFF" is 0, while the adapter
  // takes the inverted sense that showCacheBypass reads. Typing "on" therefore sends 0 and typing
  // "off" sends 1.
  int disabled = on == 1 ? 0 : 1;
  const int status = run.adapter->setCacheBypassState(&disabled);
  run.addResult("Cache By Pass", status, run.text, "setCacheBypassState failed");
}

void showFlushWriteVerify(CtrlCommand& run) {
  // infoBit also answers false when the command holds no controller information, so that case ends
  // in the same unsupported row.
  if (!run.infoBit(2027, 3))
    return run.unsupported("Flush Write Verify", "Controller does not support write verify during cache flush");
  std::uint8_t value = 0;
  const int status = run.adapter->getFlushWriteVerify(&value);
  run.addResult("Flush Write Verify", status, value == 1 ? "ON" : "OFF", "get FlushWriteVerify failed");
}

void setFlushWriteVerify(CtrlCommand& run) {
  // Support is tested before the typed word, so a controller without the feature refuses in the
  // checking pass too, whatever was typed.
  if (!run.infoBit(2027, 3))
    return run.unsupported("Flush write verify", "Controller does not support write verify during cache flush");
  const int on = run.choice("Flush write verify", {"OFF", "ON"});
  if (on < 0 || run.checking) return;
  // The position in {"OFF", "ON"} is the value sent, so the order of that list must stay 0 for off
  // and 1 for on.
  const int status = run.adapter->setFlushWriteVerify(static_cast<std::uint8_t>(on));
  run.addResult("Flush write verify", status, run.text, "set FlushWriteVerify failed");
}

namespace {

// The extended virtual-drive feature, from the command's own copy of the
// controller information: the adapter's test answers "no" when the
// properties record cannot be read, which the limit's own read then names.
bool extendedLdSupported(CtrlCommand& run) { return run.infoBit(2024, 5); }

}  // namespace

void showLdLimit(CtrlCommand& run) {
  if (!extendedLdSupported(run)) return run.unsupported("LDLimit", "Unsupported");
  std::uint8_t value = 0;
  const int status = run.adapter->getLdLimit(&value);
  // Only 1 reads as "Default"; 0 and every other value read as "Max". setLdLimit has to send
  // values that match this.
  run.addResult("LDLimit", status, value == 1 ? "Default" : "Max", "getLDLimit failed");
}

void setLdLimit(CtrlCommand& run) {
  if (!extendedLdSupported(run)) return run.unsupported("LDLimit", "Unsupported");
  const int word = run.choice("LDLimit", {"DEFAULT", "MAX"});
  if (word < 0 || run.checking) return;
  // The list position is the reverse of the adapter's value: "DEFAULT" is position 0 and sends 1,
  // "MAX" is position 1 and sends 0.
  const int status = run.adapter->setLdLimit(word == 1 ? 0 : 1);
  run.addResult("LDLimit", status, run.text, "setLDLimit failed");
}

void showBootWithPinnedCache(CtrlCommand& run) {
  std::uint8_t value = 0;
  const int status = run.adapter->getBootWithPinnedCacheState(&value);
  run.addResult("Boot With Pinned Cache", status, value == 1 ? "ON" : "OFF",
                "getBootWithPinnedCacheState failed");
}

// As with write verify, the list position goes to the adapter unchanged, and
// showBootWithPinnedCache reads 1 back as "ON".
void setBootWithPinnedCache(CtrlCommand& run) {
  const int on = run.choice("Boot With Pinned Cache", {"OFF", "ON"});
  if (on < 0 || run.checking) return;
  const int status = run.adapter->setBootWithPinnedCacheState(static_cast<std::uint8_t>(on));
  run.addResult("Boot With Pinned Cache", status, run.text, "setBootWithPinnedCacheState failed");
}

// ---- write-back check ----

namespace {

// Opcode of the battery status request, shared by the write-back check and the health report. Both
// read the answer into 64 bytes.
constexpr std::uint32_t kBatteryStatus = 0x05010000;

// 0 when write-back caching is possible now; -1 after reporting why not
// (or, when the battery status cannot be read, after a console line).
[[nodiscard]] int checkWriteBackSupport(CtrlCommand& run) {
  // Each refusal is printed at once and marks the command as reported. The lambda returns -1 so
  // that a test can report and leave in one statement.
  auto refuse = [&run](const char* why) {
    run.processor->report(-1, why);
    run.reported = true;
    return -1;
  };
  if (run.manager == nullptr) return refuse("Memory Allocation Failed.");
  if (run.adapter == nullptr) return refuse("Failed to communicate with the Controller.");
  std::uint8_t battery[64] = {};
  // The explicit size matters: with 0, sendDcmd would take the length from the opcode table
  // instead of the size of this buffer. A failure here prints its own line and leaves `reported`
  // unset, unlike refuse().
  if (ctrlcmd::sendDcmd(run.controller, kBatteryStatus, 0, battery, sizeof battery) != 0) {
    printMessage(24, run.ctrlIndex, "Get BBU Status Failed.");
    return -1;
  }
  const std::uint8_t type = battery[0];
  // Type 0 has to be ruled out first, because the status bits below are only judged for a battery
  // that is present.
  if (type == 0) return refuse("No battery present.");
  if (battery[9] & 0x04) return refuse("Battery needs replacement.");
  if (battery[9] & 0x08) return refuse("Battery capacity is below the threshold value.");
  // Type 2 skips the learn-cycle test. For other types bit 0x20 of byte 8 counts only while bit
  // 0x10 of byte 9 is clear: 0x20 with 0x00 refuses, 0x20 with 0x10 passes. Bits 0x40, 0x10 and
  // 0x02 of byte 8 refuse by themselves.
  if (type != 2) {
    const std::uint8_t b8 = battery[8], b9 = battery[9];
    if ((b8 & 0x40) || ((b8 & 0x20) && !(b9 & 0x10)) || (b8 & 0x10) || (b8 & 0x02))
      return refuse("Learn cycle is active currently.");
  }
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (run.manager->getVirtualDisks(&vds) == 0 && vds != nullptr) {
    for (std::uint32_t i = 0; i < vds->getCount(); ++i) {
      VirtualDisk* vd = vds->get(static_cast<std::uint16_t>(i));
      std::uint8_t progress[36] = {};
      // Bit 0x08 of the first progress byte marks a reconstruction, and one such disk is enough to
      // refuse for the whole controller.
      if (vd != nullptr && vd->getProgress(progress) == 0 && (progress[0] & 0x08))
        return refuse("Reconstruction is in progress.");
    }
  }
  return 0;
}

}  // namespace

// A negative answer also adds a failed row through addResult, in addition to the specific reason
// that the check has already printed.
void showWbSupport(CtrlCommand& run) {
  const int status = checkWriteBackSupport(run);
  run.addResult("WBSUPPORT", status, "Write Back is possible now", "Write Back is not possible now");
}

// ---- controller health ----

namespace {

// Levels 0 to 3 index the table, so 2 is "CRITICAL". A level outside that range reads as "ERROR"
// rather than running past the array.
const char* healthName(int state) {
  static const char* const kNames[] = {"GOOD", "WARNING", "CRITICAL", "ERROR"};
  return state >= 0 && state < 4 ? kNames[state] : "ERROR";
}

// Gives the list's sort a plain function with untyped pointers; the order itself comes from
// compareDrivesByPosition.
int compareByEnclosureSlot(const void* a, const void* b) { return RVCliRootCp::compareDrivesByPosition(a, b); }

// Raises `state` to `to`, never lowers it.
void raise(int& state, int to) { state = std::max(state, to); }

// Walks battery, virtual disks and drives in that order, raising one level and overwriting one
// reason as it goes, then writes the summary. Failing to read the controller information or either
// list ends the report at once, without a summary. A failed read of a single part only adds a row
// and the walk goes on.
[[nodiscard]] int controllerHealth(CtrlCommand& run) {
  json::Object& response = *run.response;
  if (run.manager == nullptr || run.adapter == nullptr) {
    run.processor->report(-1, "getAdapter failed");
    run.reported = true;
    return -1;
  }
  std::uint8_t info[kCtrlInfoSize];
  int status = ctrlcmd::readCtrlInfo(run.controller, info);
  if (status != 0) {
    run.processor->report(status, "Failed to get information from Controller");
    run.reported = true;
    return status;
  }
  // The level runs from 0 to 3 as in healthName and goes up through raise(). The reason has no
  // such ordering: a later part replaces it even when the level stays the same.
  int state = 0;
  int reason = 0;
  int warranty = 100;
  bool alert = false;
  // A read that fails is named in a failed row and fails the show with the
  // first such read's status, whatever the later parts answer. The overall
  // level and its reason rest on every part, so any such read leaves them
  // unread; the warranty rests on the drives' life values alone.
  int unread = 0;
  bool lifeUnread = false;
  auto unreadRow = [&run, &unread](const std::string& name, int failed, const char* what) {
    if (failed == 0) return;
    if (unread == 0) unread = failed;
    run.addRow(name, failed, what);
  };
  // The drive by its device id, or by its place in the list when its own
  // record (which holds the id) is the read that failed.
  auto driveName = [](PhysicalDevice* pd, std::uint32_t position) {
    // The position counts from 1 in the sorted list, so the first drive with an unreadable id is
    // named "PD (list entry 1)".
    std::uint16_t id = 0;
    if (pd->getDeviceId(&id) == 0) return ctrlcmd::format("PD %u", static_cast<unsigned>(id));
    return ctrlcmd::format("PD (list entry %u)", static_cast<unsigned>(position + 1));
  };

  if (info[1456] & 0x01) {
    std::uint8_t battery[64] = {};
    std::uint32_t batteryState = 0;
    // The second read runs only when the first succeeded, so `read` holds the status of whichever
    // failed. The battery level is judged only when both worked.
    int read = ctrlcmd::sendDcmd(run.controller, kBatteryStatus, 0, battery, sizeof battery);
    if (read == 0) read = run.adapter->getBatteryState(&batteryState);
    unreadRow("BBU", read, "Battery status could not be read");
    if (read == 0 && batteryState != 1) {
      raise(state, 3);
      reason = 2;
    }
  }

  ArrayList<VirtualDisk*>* vds = nullptr;
  status = run.manager->getVirtualDisks(&vds);
  if (status != 0) {
    run.processor->report(status, "getVdList failed");
    run.reported = true;
    return status;
  }
  const std::uint32_t vdCount = vds != nullptr ? vds->getCount() : 0;
  if ((info[1510] & 0x04) && vdCount == 0) {
    raise(state, 3);
    reason = 6;
  }
  int lastVdState = 0;
  for (std::uint32_t i = 0; i < vdCount; ++i) {
    VirtualDisk* vd = vds->get(static_cast<std::uint16_t>(i));
    std::uint32_t vdState = 0;
    // Seeded with the reason so far, so a disk whose health call leaves it alone does not erase an
    // earlier one.
    std::uint32_t vdReason = static_cast<std::uint32_t>(reason);
    // An empty list entry counts as a failed read with status -1 and gets its own row.
    const int read = vd != nullptr ? vd->getHealthStatus(&vdState, &vdReason) : -1;
    unreadRow(ctrlcmd::format("VD %u", static_cast<unsigned>(i)), read, "Health status could not be read");
    if (read != 0) continue;
    reason = static_cast<int>(vdReason);
    if (vdState != 0) {
      lastVdState = static_cast<int>(vdState);
      raise(state, lastVdState);
    }
  }

  ArrayList<PhysicalDevice*>* pds = nullptr;
  status = run.manager->getAllPds(&pds);
  if (status != 0) {
    run.processor->report(status, "getPdList failed");
    run.reported = true;
    return status;
  }
  // Copies the list without its empty entries, so the loop below can use each pointer untested and
  // the sort leaves the manager's own list in its order.
  ArrayList<PhysicalDevice*> drives(4);
  if (pds != nullptr)
    for (std::uint32_t i = 0; i < pds->getCount(); ++i)
      if (PhysicalDevice* pd = pds->get(static_cast<std::uint16_t>(i))) drives.add(pd);
  drives.sort(&compareByEnclosureSlot);
  if (drives.getCount() == 0) {
    raise(state, 3);
    reason = 8;
  }
  // Each drive's health section goes to its own object (the response data
  // with "all"), then its health level is judged; a read that fails never
  // leaves the drive judged good.
  json::Object driveHealth;
  int last = 0;
  for (std::uint32_t i = 0; i < drives.getCount(); ++i) {
    PhysicalDevice* pd = drives.get(static_cast<std::uint16_t>(i));
    std::uint8_t media = 0;
    // `last` becomes the return value when no read failed, so each path below must leave it at a
    // status fit to be returned.
    last = pd->getMediaType(&media);
    if (last != 0) {
      unreadRow(driveName(pd, i), last, "Media type could not be read");
      lifeUnread = true;
      continue;
    }
    std::uint32_t driveState = 0;
    last = pd->showHealthInfo(driveHealth);
    if (last == 61) {
      // No health data: nothing to judge, except on a flash module.
      if (media == 2) {
        raise(state, 3);
        reason = 14;
      } else {
        // Status 61 from such a drive is no failure; without the reset, it would become the result
        // of the show if this drive came last.
        last = 0;
      }
      continue;
    }
    // The health section and the life value are read apart: a section that
    // cannot be read still leaves the drive's life value to be read.
    unreadRow(driveName(pd, i), last, "Health information could not be read");
    std::uint32_t life = 100, level = 0, driveReason = static_cast<std::uint32_t>(reason);
    std::uint8_t driveAlert = 0;
    last = pd->getHealthStatus(&life, &level, &driveAlert, &driveReason);
    if (last == 61 && media != 2) {
      last = 0;
      raise(state, static_cast<int>(driveState));
      continue;
    }
    // Status 61 gets this far only for media type 2, where it is judged as level 3 with reason 14
    // below instead of being named as a failed read.
    if (last != 61) unreadRow(driveName(pd, i), last, "Health status could not be read");
    if (last == 0) {
      reason = static_cast<int>(driveReason);
      driveState = std::max(driveState, level);
    } else if (last == 61) {
      driveState = 3;
      reason = 14;
    } else {
      lifeUnread = true;
      continue;
    }
    // Stretches a life value of 10 to 100 over 0 to 100: 100 gives 100, 55 gives 50, and 10 or
    // less gives 0. Without the floor of 10, a life of 0 would give -11. The lowest drive decides
    // the warranty.
    const int scaled = (static_cast<int>(std::max<std::uint32_t>(life, 10)) - 10) * 10 / 9;
    warranty = std::min(warranty, scaled);
    if (!alert) alert = driveAlert != 0;
    if (driveState != 0) raise(state, static_cast<int>(driveState));
  }
  // This replaces the whole response, so it must come before the summary is stored, which would
  // otherwise be lost.
  if (run.lookup->getKeyCount(TOKEN_ALL) > 0 && !driveHealth.isEmpty()) response = driveHealth;

  json::Object health;
  if (info[1457] & 0x04) health["TemperatureROC"] = ctrlcmd::number(info[1993]);
  if (info[1457] & 0x08) health["TemperatureCtrl"] = ctrlcmd::number(info[1994]);
  if (alert) {
    raise(state, 3);
    reason = 10;
  }
  // The one step that lowers the level: reason 11 or 12 at level 3 becomes 2 unless the last
  // unhealthy virtual disk was itself at 3. It has to follow the alert step, whose reason 10 keeps
  // the level at 3.
  if (lastVdState != 3 && (reason == 11 || reason == 12) && state == 3) state = 2;
  if (lifeUnread) health["Warranty Remaining"] = ctrlcmd::text(report::kUnread);
  else health["Warranty Remaining"] = ctrlcmd::number(warranty);
  if (unread != 0) {
    health["Overall Health"] = ctrlcmd::text(report::kUnread);
    health["Reason Code"] = ctrlcmd::text(report::kUnread);
  } else {
    health["Overall Health"] = ctrlcmd::text(healthName(state));
    // A reason is given from level 2 upwards; a "WARNING" shows code 0 even when a reason was
    // recorded.
    health["Reason Code"] = ctrlcmd::number(state >= 2 ? reason : 0);
  }
  response["Controller Health Info"] = health;
  return unread != 0 ? unread : last;
}

}  // namespace

void showHealth(CtrlCommand& run) {
  // The flash-module capability of the information the command read.
  if (!run.infoBit(1457, 4) && !run.infoBit(1510, 2)) {
    run.processor->report(
        -1, "This command applies to Jasko Velmaraz controllers only. All others will display a failure status.");
    run.reported = true;
    run.ended = true;
    run.status = -1;
    return;
  }
  run.status = controllerHealth(run);
  // A failed row has already stored the first failure, which must not be replaced. Failures that
  // were only printed added no row and are recorded here.
  if (run.status != 0 && !run.failed) {
    run.failed = true;
    run.firstFailure = run.status;
  }
}

/*
 * Reports on each selected drive in one of three ways: the progress of a background operation, a
 * hex dump of SMART data, or PHY error counters. process() first settles the drive list and the
 * mode, then walks the drives, and a drive that fails gets a status row while the loop goes on to
 * the next. Progress rows collect in responseArray, whereas counters and SMART dumps go into
 * responseObject under a key holding the drive path. FirstFailure carries the exit status across
 * the loop. The static helpers decode raw log and page bytes and turn seconds into text.
 */
#include "commands/drive/ShowDrvOpStatus.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "cli/services/ProcessExit.h"
#include "model/element/Adapter.h"
#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "cli/framework/CpRegistration.h"
#include "cli/services/DocumentTree.h"
#include "cli/services/FirstFailure.h"
#include "commands/drive/DriveCommandSupport.h"
#include "data/drive/DriveTexts.h"
#include "model/element/PhysicalDevice.h"
#include "model/element/ReportValues.h"
#include "model/manager/RaidManager.h"
#include "cli/frontend/TokenCodes.h"

namespace {

using Text = json::TrivialType_T<std::string>;
using Number = json::TrivialType_T<long>;
using drivetext::format;

// Ties a command token to its title and to its place in the 32-byte progress record. At offset
// lies a little-endian 16-bit progress value, followed by a 16-bit seconds-per-percent value.
struct Operation {
  int key;
  const char* name;
  std::uint8_t bit;     // active/paused bit of the progress record
  std::uint8_t offset;  // progress field
};

// Rebuild and copyback share offset 4, and initialization and erase share offset 12, so the bit
// alone tells them apart. The furthest byte read is 12 + 3 = 15, just short of byte 16, where the
// paused bits start.
constexpr Operation kOperations[] = {
    {TOKEN_REBUILD, "Show Drive Rebuild Status", 0, 4},
    {TOKEN_COPYBACK, "Show Drive Copyback Status", 3, 4},
    {TOKEN_INITIALIZATION, "Show Drive Initialization Status", 2, 12},
    {TOKEN_ERASE, "Show Drive Erase Status", 4, 12},
    {TOKEN_PATROLREAD, "Show Drive Patrolread Status", 1, 8},
};

struct CounterName {
  std::uint32_t id;
  const char* name;
};

// The row with the null name ends the lookup and has to stay last. Ids must fit in 12 bits,
// because the lookup masks the identifier before comparing.
constexpr CounterName kPhyEventCounters[] = {
    {0x002, "Response for data FIS"},
    {0x003, "Response for device-to-host data FIS"},
    {0x004, "Response for host-to-device data FIS"},
    {0x005, "Response for non-data FIS"},
    {0x006, "Response for device-to-host non-data FIS"},
    {0x007, "Response for host-to-device non-data FIS"},
    {0x008, "Device-to-host non-data FIS retries"},
    {0x009, "Transition from drive PHYRDY to drive PHYRDYn"},
    {0x00A, "Signature device-to-host register FISes due to COMRESET"},
    {0x00B, "CRC errors within host-to-device FIS"},
    {0x00D, "Non CRC errors within host-to-device FIS"},
    {0x00F, "Response for host-to-device data FIS, CRC"},
    {0x010, "Response for host-to-device data FIS, non-CRC"},
    {0x012, "Response for host-to-device non-data FIS, CRC"},
    {0x013, "Response for host-to-device non-data FIS, non-CRC"},
    {0xC00, "PM: host-to-device non-data FIS, R_ERR(p) due to collision"},
    {0xC01, "PM: signature register - device-to-host FISes"},
    {0xC02, "PM: corrupts CRC propagation of device-to-host FISes"},
    {0, nullptr},
};

std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t be32(const std::uint8_t* p) {
  // Each byte is widened before its shift: a byte promotes to signed int, and a value of 0x80 or
  // more shifted by 24 would reach the sign bit.
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// A counter of up to 14 bytes, little-endian, as unsigned decimal text:
// the whole value, so that no counter shows as negative or as its low bits.
std::string counterText(const std::uint8_t* bytes, std::size_t length) {
  // 14 bytes are 112 bits, which no 64-bit type holds.
  unsigned __int128 value = 0;
  // Runs from the last byte, the most significant, down to the first: bytes 34 12 give 0x1234,
  // printed as 4660.
  for (std::size_t i = length; i-- > 0;) value = value << 8 | bytes[i];
  std::string digits;
  // The body runs once even for zero, so a zero or zero-length counter gives "0" and not an empty
  // text.
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  } while (value != 0);
  return digits;
}

}  // namespace

ShowDrvOpStatus::ShowDrvOpStatus() = default;
ShowDrvOpStatus::~ShowDrvOpStatus() = default;

CommandProcessor* ShowDrvOpStatus::create(unsigned short /*controllerType*/) {
  return new (std::nothrow) ShowDrvOpStatus;
}

[[gnu::hot]] ArrayList<unsigned short>* ShowDrvOpStatus::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(1);
  if (ids != nullptr) ids->add(TOKEN_CPID_SHOW_DRV_OPER_STAT);
  return ids;
}

const char* ShowDrvOpStatus::findPhyEventCounterName(std::uint32_t identifier) {
  for (const CounterName* row = kPhyEventCounters; row->name != nullptr; ++row) {
    // The bits above the low 12 are ignored, so a whole descriptor word can be passed: 0x200A
    // finds the row 0x00A.
    if (row->id == (identifier & 0xFFF)) return row->name;
  }
  return nullptr;
}

std::string ShowDrvOpStatus::getPhyErrorCounterLegend() {
  return "PhyNO-Phy Number |InvalDwdCnt-Invalid dword count |\n"
         "RungDispartyErrCnt-Running Disparity count |LosOfDwrdSynCnt-Loss of dword count |\n"
         "PhyResetPrbCnt-Phy reset prob count\n";
}

std::string ShowDrvOpStatus::timeText(std::uint64_t t) {
  // Each unit is cut down, not rounded: 119 seconds read "1 Minutes". For 90061 seconds m is 1501,
  // which gives 1 day with 61 minutes over, so "1 Days 1 Hours 1 Minutes".
  if (t <= 59) return format("%llu Seconds", static_cast<unsigned long long>(t));
  const std::uint64_t m = t / 60;
  if (m <= 59) return format("%llu Minutes", static_cast<unsigned long long>(m));
  if (m <= 1439) {
    return format("%llu Hours %llu Minutes", static_cast<unsigned long long>(m / 60),
                  static_cast<unsigned long long>(m % 60));
  }
  return format("%llu Days %llu Hours %llu Minutes", static_cast<unsigned long long>(m / 1440),
                static_cast<unsigned long long>((m % 1440) / 60), static_cast<unsigned long long>((m % 1440) % 60));
}

std::uint64_t ShowDrvOpStatus::secondsLeft(std::uint16_t progress, std::uint16_t secondsPerPercent) {
  // 65535 stands for 100 per cent. A progress of 13107 is 20 per cent, so at 30 seconds per per
  // cent 80 * 30 = 2400 seconds are left, which timeText shows as "40 Minutes".
  const double left = (100.0 - progress * 100.0 / 65535.0) * secondsPerPercent;
  const float single = static_cast<float>(left);
  // Zero or less becomes 0 here, so a negative value is never converted to unsigned.
  return single > 0.0f ? static_cast<std::uint64_t>(single) : 0;
}

// Walks a 512-byte log of variable-length descriptors, each a 16-bit word followed by its value.
// Counters with a known name become fields of their own, and others are gathered under "Details".
void ShowDrvOpStatus::addSataPhyCounters(const std::uint8_t* log, json::Object& counters) {
  json::Array details;
  std::size_t at = 4;
  while (at + 2 <= 512) {
    const std::uint16_t word = le16(log + at);
    // A zero word marks the end of the descriptors.
    if (word == 0) break;
    // Bits 12 to 14 count 16-bit units, so the value has 0 to 14 bytes. The word 0x200A means id
    // 0x00A with 4 bytes of value, and the next descriptor starts 6 bytes on.
    const std::size_t length = static_cast<std::size_t>((word >> 12) & 7) * 2;
    const bool vendor = (word & 0x8000) != 0;
    const std::uint32_t id = word & 0xFFF;
    // A value that would run past the log ends the walk before any of it is read.
    if (at + 2 + length > 512) break;
    const std::string value = counterText(log + at + 2, length);
    const char* name = findPhyEventCounterName(id);
    // A vendor counter may carry the same number as a standard one, so it never takes a name from
    // the table. Id 1 is left out of the details as well.
    if (!vendor && name != nullptr) {
      counters[name] = Text(value);
    } else if (id != 1) {
      json::Object detail;
      detail["ID"] = Text(format("0x%x", id));
      detail["Vendor"] = Number(vendor ? 1 : 0);
      detail["Data Length"] = Number(static_cast<long>(length));
      detail["Value"] = Text(format("%4s", value.c_str()));
      details.insert(detail);
    }
    // The two bytes of the word are added even when the length is 0, so the walk always moves
    // forward.
    at += length + 2;
  }
  if (!details.isEmpty()) counters["Details"] = details;
}

// The row comes in with the drive's id already set, and its PHY fields are overwritten on each
// turn.
bool ShowDrvOpStatus::addSasPhyRows(const std::uint8_t* page, json::Object& row, json::Array& rows) {
  const std::uint8_t phys = page[11];
  std::size_t at = 12;
  bool added = false;
  for (std::uint8_t j = 0; j < phys; ++j) {
    // The last field read ends 48 bytes into the descriptor, so that much must remain. With
    // descriptors of 48 bytes from byte 12 on, ten fit, whatever count the page gives.
    if (at + 48 > 512) break;
    // This is the position in the page, not an identifier read from the descriptor.
    row["PhyNo"] = Number(j);
    row["InvalDwdCnt"] = Number(be32(page + at + 32));
    row["RungDispartyErrCnt"] = Number(be32(page + at + 36));
    row["LosOfDwrdSynCnt"] = Number(be32(page + at + 40));
    row["PhyResetPrbCnt"] = Number(be32(page + at + 44));
    rows.insert(row);
    added = true;
    // Byte 3 holds the length after the first four bytes: 44 there moves on by 48.
    at += static_cast<std::size_t>(page[at + 3]) + 4;
  }
  return added;
}

int ShowDrvOpStatus::process(CpController* controller, ParsedObject* parsed) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  if (command == nullptr) return report(-1, "");
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  if (manager == nullptr) return report(-1, "Memory Allocation Failed");
  currentRaidManager = manager;
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
    return report(-1, "Failed to communicate with the Controller");
  }

  ArrayList<PhysicalDevice*> drives(4);
  const int selected = selectDrives(controller, command, &drives);
  // Only the low byte decides whether to stop, but the whole value is returned.
  if ((selected & 0xFF) != 0) return selected;
  // The first failure of the drives is the run's.
  FirstFailure status;
  // Rows already present after the selection count as a failure, noted before any drive is read.
  if (!detailedStatus->isEmpty()) status.note(255);

  const Operation* operation = nullptr;
  for (const Operation& op : kOperations) {
    if (drivecmd::hasKey(command, op.key)) {
      operation = &op;
      break;
    }
  }
  const bool phyMode = drivecmd::hasKey(command, TOKEN_PHY_ERROR_COUNTERS);
  const bool smartMode = drivecmd::hasKey(command, TOKEN_SMART);
  if (operation != nullptr) {
    *operationName = operation->name;
  } else if (phyMode) {
    *operationName = "Show Phy Error Counters";
  } else if (smartMode) {
    *operationName = "Show Drive Smart Information";
  }
  // Set once a SAS drive yields at least one row. SATA counters carry full names and do not bring
  // up the legend.
  bool sasPhyRows = false;

  for (std::uint16_t i = 0; i < drives.getCount(); ++i) {
    PhysicalDevice* drive = drives.get(i);
    const std::string path = drivecmd::drivePath(getControllerIndex(), drive);
    json::Object row;
    row["Drive-ID"] = Text(path);
    // Each mode reads what it shows from: the progress record withholds
    // only the progress, the interface type only the counters and the
    // SMART data.
    const auto unread = [&](int read, const char* what) {
      status.note(processExitStatus(read));
      addDriveStatusRow(path, report::withStatus(what, read), read);
    };
    std::uint8_t interfaceType = 0;
    if (phyMode || smartMode) {
      if (const int read = drive->getInterfaceType(&interfaceType); read != 0) {
        unread(read, kDriveInfoUnread);
        continue;
      }
    }

    if (phyMode) {
      // Type 2 is read as a SAS page and type 3 as a SATA log. The two layouts differ, so other
      // types are turned away before the read.
      if (interfaceType != 2 && interfaceType != 3) {
        addDriveStatusRow(path, "phy error counters is not supported for the device", -1);
        status.note(255);
        continue;
      }
      std::uint8_t* counters = nullptr;
      const int read = drive->getPhyErrorCounters(&counters);
      // Takes ownership before the result is checked, so the buffer is freed on the failure path
      // too.
      std::unique_ptr<std::uint8_t[]> owned(counters);
      if (read != 0 || counters == nullptr) {
        // A read that reports success but gives no buffer is treated as failure -1.
        const int why = read != 0 ? read : -1;
        addDriveStatusRow(path, report::failedWith("failed reading drive phy error counters", why),
                          processExitStatus(why));
        status.note(processExitStatus(why));
        continue;
      }
      if (interfaceType == 3) {
        json::Object values;
        addSataPhyCounters(counters, values);
        (*responseObject)[path] = values;
      } else {
        json::Array rows;
        if (addSasPhyRows(counters, row, rows)) sasPhyRows = true;
        (*responseObject)[path] = rows;
      }
      continue;
    }

    if (smartMode) {
      if (interfaceType != 3) {
        addDriveStatusRow(path, "Command is supported for SATA drives only", -1);
        status.note(255);
        continue;
      }
      const std::string title = "Smart Data Info " + path;
      std::uint8_t data[512] = {};
      const int read = drive->getSmartData(data, sizeof data);
      if (read == 0) {
        std::string dump;
        // Each byte takes two hex digits and a blank, so the dump is 512 * 3 = 1536 characters
        // long.
        for (std::uint8_t byte : data) dump += format("%.2x ", byte);
        (*responseObject)[title] = Text(dump, 1);
      }
      *operationName = "Show Drive Smart Info";
      addDriveStatusRow(path, read != 0 ? report::withStatus("Failed to get the SMART data", read) : "-", read);
      if (read != 0) status.note(processExitStatus(read));
      continue;
    }

    if (operation == nullptr) continue;
    // The progress is a request of its own after the drive's record: the
    // row names the one that failed.
    std::uint16_t firmwareState = 0;
    if (const int read = drive->getFirmwareState(&firmwareState); read != 0) {
      unread(read, kDriveInfoUnread);
      continue;
    }
    std::uint8_t progress[32] = {};
    if (const int read = drive->getOperationProgress(progress); read != 0) {
      unread(read, "Failed to get the drive's operation progress");
      continue;
    }
    // Byte 0 holds the active bits and byte 16 the paused bits, one per operation: a copyback, bit
    // 3, is active when byte 0 has 0x08 set.
    const bool active = (progress[0] >> operation->bit) & 1;
    const bool paused = (progress[16] >> operation->bit) & 1;
    const std::uint16_t value = static_cast<std::uint16_t>(progress[operation->offset] | progress[operation->offset + 1] << 8);
    // Only a running operation's time left rests on how the controller
    // counts its seconds: a failed read of that marks the time unread.
    std::uint8_t pointInTime = 0;
    const int timeRead = active && !paused && value != 0xFFFF ? adapter->isPointInTimeProgressSupported(&pointInTime) : 0;
    // A failed time read does not skip the drive: its progress row is still added below, with the
    // time marked unread.
    if (timeRead != 0) unread(timeRead, "Failed to get the controller information");
    else addDriveStatusRow(path, "-", 0);
    if (!active && !paused) {
      row["Progress%"] = Text("-");
      row["Status"] = Text("Not in progress");
      row["Estimated Time Left"] = Text("-");
    } else if (paused) {
      row["Progress%"] = Text("-");
      row["Status"] = Text("Paused");
      row["Estimated Time Left"] = Text("-");
    } else {
      const std::uint16_t seconds =
          static_cast<std::uint16_t>(progress[operation->offset + 2] | progress[operation->offset + 3] << 8);
      // Integer division cuts down, so 32767 shows as 49 and only 65535 shows as 100.
      row["Progress%"] = Number(value * 100 / 65535);
      if (value == 0xFFFF) {
        row["Status"] = Text("Completed");
        row["Estimated Time Left"] = Text("-");
      } else {
        row["Status"] = Text("In progress");
        // The estimate appears only if the controller reports support for point-in-time progress;
        // without it the column holds "-".
        row["Estimated Time Left"] = Text(timeRead != 0 ? std::string(report::kUnread)
                                          : pointInTime != 0 ? timeText(secondsLeft(value, seconds))
                                                             : std::string("-"));
      }
    }
    responseArray->insert(row);
  }

  if (sasPhyRows) (*responseObject)[json::kLegacyMessage] = Text(getPhyErrorCounterLegend());
  return report(status.get(), "");
}

#include "commands/system/ShowSystemCp.h"

#include <cstdio>
#include <new>
#include <sstream>
#include <string>

#include "ambrisol/AbLibCommand.h"
#include "model/element/Adapter.h"
#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "cli/framework/CpController.h"
#include "cli/framework/CpControllerMgmt.h"
#include "cli/framework/CpRegistration.h"
#include "model/element/DiskGroup.h"
#include "cli/frontend/KeyValue.h"
#include "cli/services/MessageCatalogue.h"
#include "model/element/PhysicalDevice.h"
#include "model/element/ReportValues.h"
#include "model/manager/RaidManager.h"
#include "model/system/SystemVmware.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/system/SystemText.h"
#include "commands/adapter/ItDriveRow.h"
#include "commands/adapter/ItLibAccess.h"
#include "qdx/QdxCtrlInfo.h"
#include "data/config/RmDataQdx.h"
#include "data/drive/DrivePlace.h"
#include "data/drive/PdDataQdx.h"
#include "data/drive/PdIdQdx.h"

namespace {


json::TrivialType_T<std::string> text(const std::string& value) {
  return json::TrivialType_T<std::string>(value);
}
json::TrivialType_T<long> number(long value) { return json::TrivialType_T<long>(value); }

std::string withoutBlanks(const std::string& name) {
  std::istringstream words(name);
  std::string word, joined;
  while (words >> word) joined += word;
  return joined;
}

const char* batteryText(std::uint32_t state) {
  switch (state) {
    case 0: return "Msng";
    case 1: return "Opt";
    case 2: return "Fld";
    case 3:
    case 5:
    case 6:
    case 7: return "Dgd";
    case 4: return "NdAtn";
    case 255: return "Unkwn";
    default: return nullptr;
  }
}

const char* healthText(std::uint8_t code) {
  switch (code) {
    case 2: return "Safe";
    case 1: return "NdAtn";
    case 3: return "Fld";
    default: return "Opt";
  }
}

std::string powerSavingText(bool unconfiguredSpinDown, bool hotSpareSpinDownAllowed, bool powerSaving) {
  const bool digits[] = {unconfiguredSpinDown, hotSpareSpinDownAllowed, powerSaving};
  if (digits[0] && digits[1] && digits[2]) return "All";
  std::string out;
  for (int i = 0; i < 3; ++i) {
    if (!digits[i]) continue;
    if (!out.empty()) out += "&";
    out += static_cast<char>('1' + i);
  }
  return out.empty() ? "-" : out;
}

// By the drive list's places, which need no read: the order holds however
// many of the drives' records cannot be read.
[[nodiscard]] int compareDrivesByListPlace(const void* a, const void* b) {
  return compareDrivesByListedPlace(*static_cast<PhysicalDevice* const*>(a), *static_cast<PhysicalDevice* const*>(b));
}

}  // namespace

ShowSystemCp::ShowSystemCp() = default;

ShowSystemCp::~ShowSystemCp() {
  if (controllers_ == nullptr) return;
  for (std::uint16_t i = 0; i < controllers_->getCount(); ++i) delete controllers_->get(i);
  delete controllers_;
}

CommandProcessor* ShowSystemCp::create(unsigned short controllerType) {
  static ArrayList<unsigned short> accepted(2);
  static const unsigned short kTypes[] = {kCpTypeNoController};
  if (!isControllerTypeAccepted(accepted, kTypes, controllerType)) return nullptr;
  return new (std::nothrow) ShowSystemCp;
}

[[gnu::hot]] ArrayList<unsigned short>* ShowSystemCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(1);
  if (ids != nullptr) ids->add(TOKEN_CPID_SYSTEM_SHOW);
  return ids;
}

std::string ShowSystemCp::getOverviewLegend() {
  return "Ctl=Controller Index|DGs=Drive groups|VDs=Virtual drives|Fld=Failed\n"
         "PDs=Physical drives|DNOpt=DG NotOptimal|VNOpt=VD NotOptimal|Opt=Optimal\n"
         "Msng=Missing|Dgd=Degraded|NdAtn=Need Attention|Unkwn=Unknown\n"
         "sPR=Scheduled Patrol Read|DS=Glowvane|EHS=Emergency Hot Spare\n"
         "Y=Yes|N=No|BBU=Battery backup unit\n"
         "Hlth=Health|Safe=Safe-mode boot\n";
}

int ShowSystemCp::process(CpController*, ParsedObject* parsed) {
  reportPrinted = 1;
  if (system_ == nullptr) system_ = SystemVmware::getInstance();
  auto* command = dynamic_cast<CmdObject*>(parsed);
  manager_ = CpControllerMgmt::getInstance();
  CmdObject* empty = new (std::nothrow) CmdObject;
  if (manager_ != nullptr && empty != nullptr) controllers_ = manager_->discoverControllers(empty);
  delete empty;
  const int count = controllers_ != nullptr ? controllers_->getCount() : 0;
  listingFailed_ = manager_ != nullptr && manager_->listingFailed();

  KeyValueLookup lookup(command != nullptr ? command->getKeyValues() : nullptr);
  if (lookup.getKeyCount(TOKEN_CTRL_CNT) > 0) return showControllerCount(count);
  if (lookup.getKeyCount(TOKEN_ALL) > 0) return showSystemDetails(count);
  if (command != nullptr && lookup.getKeyCount(TOKEN_FILEPATH) > 0) return showImageComponents(command);
  return showSystemSummary(count);
}

void ShowSystemCp::noteStatus(int status, const std::string& fallback) {
  // The first failure stays: a later success does not hide it. What could
  // not be read, with its status (the firmware's text of the status would
  // only give its reason); a later failure is named beside the first.
  if (status != 0) noteFailureText(status, report::failedWith(fallback, status));
}

void ShowSystemCp::noteFailureText(int status, const std::string& text) {
  if (status_ == 0) {
    status_ = status;
    description_ = text;
  } else if (description_.find(text) == std::string::npos) {
    description_ += std::string(". ") + text;
  }
}

void ShowSystemCp::noteControllerStatus(CpController* controller, int status, const char* fallback) {
  if (status == 0) return;
  // Each controller that could not be read is named with its status; the
  // first failure keeps the report's status.
  const Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  const ControllerId* id = ctrl != nullptr ? ctrl->getControllerId() : nullptr;
  const unsigned index = id != nullptr ? static_cast<std::uint8_t>(id->getIndex()) : 0;
  // One its library could not read at discovery is named as the count
  // names it; one whose events could not be enabled by its arming's text,
  // which carries its own status. A failure of the tool's own (negative)
  // has no status to name.
  const auto* unarmed = manager_ != nullptr ? manager_->armingFailureOf(ctrl) : nullptr;
  char named[160];
  std::string text;
  if (id != nullptr && id->getReadStatus() == status) {
    std::snprintf(named, sizeof named, "Controller %u could not be read", index);
    text = report::failedWith(named, status);
  } else if (unarmed != nullptr && unarmed->status == status) {
    text = CpControllerMgmt::armingFailureText(*unarmed);
  } else {
    std::snprintf(named, sizeof named, "%s of controller %u", fallback, index);
    text = report::failedWith(named, status);
  }
  noteFailureText(status, text);
}

void ShowSystemCp::noteLaterUnread(CpController* controller) {
  // Each value of the row marked unread names its read, after the first.
  for (const auto& [status, what] : laterUnread_) noteControllerStatus(controller, status, what);
  laterUnread_.clear();
}

void ShowSystemCp::noteListingFailure() {
  // A host whose controllers cannot be listed is not one without them.
  if (listingFailed_) noteStatus(-1, "Failed to get Information from Host");
}

json::Object ShowSystemCp::statusObject() const {
  json::Object status;
  CtError::getInstance()->buildStatus(status_, description_, json::Object(), status);
  return status;
}

bool ShowSystemCp::countStands() {
  // Each controller the count cannot tell is named, the first one's status
  // the count's.
  bool stands = true;
  for (std::uint16_t i = 0; controllers_ != nullptr && i < controllers_->getCount(); ++i) {
    CpController* controller = controllers_->get(i);
    const Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
    const ControllerId* id = ctrl != nullptr ? ctrl->getControllerId() : nullptr;
    // The IT library's adapters are all counted, read or not.
    if (id == nullptr || id->getReadStatus() == 0 || id->getType() == kIdTypeItLibrary) continue;
    char text[64];
    std::snprintf(text, sizeof text, "Controller %u could not be read (status 0x%X)",
                  static_cast<unsigned>(static_cast<std::uint8_t>(id->getIndex())),
                  static_cast<unsigned>(id->getReadStatus()));
    if (status_ == 0) {
      status_ = id->getReadStatus();
      description_ = text;
    } else if (description_.find(text) == std::string::npos) {
      // The first failure keeps the status; the count it withholds is named
      // beside it.
      description_ += std::string(". ") + text;
    }
    stands = false;
  }
  return stands;
}

int ShowSystemCp::showControllerCount(int count) {
  noteListingFailure();
  json::Object response;
  if (countStands()) response["Controller Count"] = number(count);
  printReport(statusObject(), response);
  return status_;
}

int ShowSystemCp::addHostInfo(json::Object& out, int count) {
  if (countStands()) out["Number of Controllers"] = number(count);
  std::string host;
  int status = system_->getHostName(&host);
  if (status != 0) return status;
  out["Host Name"] = text(host);
  std::string os;
  status = system_->getOsDescription(&os);
  if (status != 0) return status;
  out["Operating System "] = text(os);
  return 0;
}

int ShowSystemCp::fillRaidControllerRow(CpController* controller, json::Object& row, const char** unreadName) {
  Controller* ctrl = controller->getController();
  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  if (manager == nullptr) return -1;
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) return -1;
  // A value that cannot be read is marked unread and the rest of the row
  // is shown; the first such read is the row's status, and is named.
  int first = 0;
  auto read = [this, &first, unreadName](int status, const char* what) {
    if (status != 0 && first == 0) {
      first = status;
      *unreadName = what;
    } else if (status != 0) {
      laterUnread_.emplace_back(status, what);
    }
    return status == 0;
  };
  const auto unread = [] { return text(report::kUnread); };
  // The groups as this build numbers them, so that the count agrees with
  // the drive-group list.
  ArrayList<DiskGroup*> numbered(4);
  const bool groupsRead = read(manager->getNumberedDiskGroups(&numbered), "Failed to get the drive groups");

  row["Ctl"] = number(static_cast<std::uint8_t>(ctrl->getControllerId()->getIndex()));
  std::string product;
  if (read(adapter->getProductName(&product), "Failed to get the model"))
    row["Model"] = text(withoutBlanks(product));
  else
    row["Model"] = unread();
  std::uint8_t ports = 0;
  if (read(adapter->getBackendPortCount(&ports), "Failed to get the port count"))
    row["Ports"] = number(ports);
  else
    row["Ports"] = unread();
  std::uint16_t drives = 0;
  if (read(adapter->getPdDiskPresentCount(&drives), "Failed to get the drive count"))
    row["PDs"] = number(drives);
  else
    row["PDs"] = unread();
  const int groupCount = numbered.getCount();
  if (groupsRead)
    row["DGs"] = number(groupCount);
  else
    row["DGs"] = unread();
  int notOptimal = 0;
  for (int i = 0; groupsRead && i < groupCount; ++i) {
    std::uint8_t optimal = 0;
    // A drive group whose state cannot be read is not counted as optimal.
    if (numbered.get(static_cast<std::uint16_t>(i))->isOptimal(&optimal) != 0 || optimal == 0) ++notOptimal;
  }
  if (groupsRead)
    row["DNOpt"] = number(notOptimal);
  else
    row["DNOpt"] = unread();
  std::uint16_t vds = 0;
  if (read(adapter->getVdCount(&vds), "Failed to get the VD count"))
    row["VDs"] = number(vds);
  else
    row["VDs"] = unread();
  std::uint16_t degraded = 0;
  if (read(manager->getDegradedVdCount(&degraded), "Failed to get the degraded VD count"))
    row["VNOpt"] = number(degraded);
  else
    row["VNOpt"] = unread();
  std::uint32_t battery = 0;
  if (!read(adapter->getBatteryState(&battery), "Failed to get the battery state")) row["BBU"] = unread();
  else if (const char* state = batteryText(battery)) row["BBU"] = text(state);
  // A patrol-read mode that cannot be read is no mode: the column is marked,
  // the rest of the row stands and the report fails with the read's status.
  std::uint8_t prMode = 0;
  const int prRead = adapter->getPrMode(&prMode);
  if (prRead != 0) noteStatus(prRead, "Patrol read mode could not be read");
  row["sPR"] = text(prRead != 0 ? report::kUnread : prMode == 2 ? "Off" : "On");
  int unconfigured = 0, hotSpare = 0;
  std::uint8_t powerSaving = 0;
  constexpr const char* kSpinDownUnread = "Failed to get the drive spin-down settings";
  const bool spinRead = read(adapter->getEnableSpinDnUnconfState(&unconfigured), kSpinDownUnread) &&
                        read(adapter->getDisableSpinDnHSState(&hotSpare), kSpinDownUnread) &&
                        read(adapter->isPowerSavingsSupported(&powerSaving), kSpinDownUnread);
  if (spinRead)
    row["DS"] = text(powerSavingText(unconfigured != 0, hotSpare == 0, powerSaving != 0));
  else
    row["DS"] = unread();
  std::uint8_t emergency = 0;
  if (read(adapter->isEmergencySparesSupported(&emergency), "Failed to get the emergency spare support"))
    row["EHS"] = text(emergency != 0 ? "Y" : "N");
  else
    row["EHS"] = unread();
  // The health code comes with its own status: a code that cannot be read
  // is no health state (a failed read's status would show as one).
  auto* data = dynamic_cast<RmDataQdx*>(manager->getData());
  std::uint8_t health = 0;
  if (read(data != nullptr ? data->readSafeModeCode(&health) : -1, "Failed to get the health state"))
    row["Hlth"] = text(healthText(health));
  else
    row["Hlth"] = unread();
  return first;
}

int ShowSystemCp::fillItControllerRow(CpController* controller, json::Object& row, const char** unreadName) {
  itcmd::AdapterRef adapter;
  if (!itcmd::adapterOf(controller, &adapter)) return 0;
  std::vector<std::uint8_t> info(itcmd::kCtrlInfoSize, 0);
  if (const int status = itcmd::getItCtrlInfo(adapter.type, adapter.libCtrlId, info.data())) {
    *unreadName = "Failed to get the controller information";
    return status;
  }
  // The model, the ids (with the adapter type they give) and the PCI
  // address come from three reads: the row shows what was read and marks
  // what was not; the first failure is the row's.
  int first = 0;
  auto unread = [this, &first, unreadName](int status, const char* what) {
    if (first == 0) {
      first = status;
      *unreadName = what;
    } else {
      laterUnread_.emplace_back(status, what);
    }
    return text(report::kUnread);
  };
  row["Ctl"] = number(static_cast<std::uint8_t>(controller->getController()->getControllerId()->getIndex()));
  if (const std::uint32_t status = itcmd::ctrlInfoReadStatus(info.data(), kQdxReadManPage0))
    row["Model"] = unread(static_cast<int>(status), "Failed to get the model");
  else
    row["Model"] = text(itcmd::fieldText(info.data(), 1344, 80));
  if (const std::uint32_t status = itcmd::ctrlInfoReadStatus(info.data(), kQdxReadIocPage0)) {
    for (const char* column : {"AdapterType", "VendId", "DevId", "SubVendId", "SubDevId"})
      row[column] = unread(static_cast<int>(status), "Failed to get the adapter's ids");
  } else {
    const std::uint16_t deviceId = itcmd::u16At(info.data(), 2);
    if (deviceId == 0x97) {
      const std::string chip = systemtext::format(" %s", "Ferrolin");
      const std::string revision = itcmd::fieldText(info.data(), 10, 2);
      row["AdapterType"] = text(systemtext::format(" %s(%.3s)", chip.c_str(), revision.c_str()));
    }
    row["VendId"] = json::TrivialType_T<long>(itcmd::u16At(info.data(), 0), 1);
    row["DevId"] = json::TrivialType_T<long>(deviceId, 1);
    row["SubVendId"] = json::TrivialType_T<long>(itcmd::u16At(info.data(), 4), 1);
    row["SubDevId"] = json::TrivialType_T<long>(itcmd::u16At(info.data(), 6), 1);
  }
  std::uint8_t pci[itcmd::kPciInfoSize] = {};
  if (const int status = itcmd::getItPciInfo(adapter.type, adapter.libCtrlId, pci))
    row["PCI Address"] = unread(status, "Failed to get the PCI address");
  else
    row["PCI Address"] =
        text(systemtext::format("00:%02x:%02x:%02x", static_cast<unsigned>(itcmd::u32At(pci, 0)), pci[4], pci[5]));
  return first;
}

int ShowSystemCp::addControllerRow(int type, CpController* controller, json::Array& rows, const char** unread) {
  *unread = nullptr;
  json::Object row;
  // A controller its library could not read at discovery keeps its row,
  // with its number alone, and fails the report.
  const Controller* ctrl = controller->getController();
  const ControllerId* id = ctrl != nullptr ? ctrl->getControllerId() : nullptr;
  if (id != nullptr && id->getReadStatus() != 0) {
    row["Ctl"] = number(static_cast<std::uint8_t>(id->getIndex()));
    rows.insert(row);
    return id->getReadStatus();
  }
  // So does an adapter whose events could not be enabled: it is refused
  // what reaches it, as a command on it is.
  if (const auto* unarmed = manager_ != nullptr ? manager_->armingFailureOf(ctrl) : nullptr) {
    row["Ctl"] = number(static_cast<std::uint8_t>(id->getIndex()));
    rows.insert(row);
    return unarmed->status;
  }
  int status = 0;
  if (type == kCpTypeRaid) status = fillRaidControllerRow(controller, row, unread);
  else if (type == kIdTypeItLibrary || type == kIdTypeIrLibrary) status = fillItControllerRow(controller, row, unread);
  else return 0;
  // One whose values cannot be read keeps its place the same way, with
  // none of the values read so far; a row that its number begins marks its
  // unread values beside those read.
  const bool marked = row.find("Ctl") != row.end();
  if (status != 0 && id != nullptr && !marked) {
    json::Object unread;
    unread["Ctl"] = number(static_cast<std::uint8_t>(id->getIndex()));
    rows.insert(unread);
  } else if ((status == 0 || marked) && !row.isEmpty()) {
    rows.insert(row);
  }
  return status;
}

void ShowSystemCp::controllerPass(json::Object& response, json::Array& raidRows, json::Array& itRows,
                                  const char* fallback) {
  for (std::uint16_t i = 0; controllers_ != nullptr && i < controllers_->getCount(); ++i) {
    CpController* controller = controllers_->get(i);
    if (controller == nullptr) continue;
    if (controller->getType() == kCpTypeRaid) {
      raidSeen_ = true;
      const char* unread = nullptr;
      const int status = addControllerRow(kCpTypeRaid, controller, raidRows, &unread);
      noteControllerStatus(controller, status, unread != nullptr ? unread : fallback);
      noteLaterUnread(controller);
      response["System Overview"] = raidRows;
      continue;
    }
    Controller* ctrl = controller->getController();
    const int idType = ctrl != nullptr && ctrl->getControllerId() != nullptr ? ctrl->getControllerId()->getType() : -1;
    if (idType != kIdTypeItLibrary && idType != kIdTypeIrLibrary) continue;
    const char* unread = nullptr;
    const int status = addControllerRow(idType, controller, itRows, &unread);
    noteControllerStatus(controller, status, unread != nullptr ? unread : fallback);
    noteLaterUnread(controller);
    response["IT System Overview"] = itRows;
  }
}

int ShowSystemCp::showSystemSummary(int count) {
  json::Object host;
  const int hostStatus = addHostInfo(host, count);
  noteStatus(hostStatus, "Failed to get Information from Host");
  noteListingFailure();
  if (hostStatus == 0 && count == 0) {
    printReport(statusObject(), host);
    return status_;
  }
  json::Object response;
  response.appendMembers(host);
  json::Array raidRows, itRows;
  controllerPass(response, raidRows, itRows, "Failed to get Ctrl Info");
  if (!raidRows.isEmpty()) response[json::kLegacyMessage] = text(getOverviewLegend());
  printReport(statusObject(), response);
  return status_;
}

int ShowSystemCp::showSystemDetails(int count) {
  json::Object host;
  const int hostStatus = addHostInfo(host, count);
  noteStatus(hostStatus, "Failed to get Host Info");
  noteListingFailure();
  if ((hostStatus == 0 && count == 0) || controllers_ == nullptr) {
    printReport(statusObject(), host);
    return status_;
  }
  json::Object response;
  response.appendMembers(host);
  json::Array raidRows, itRows;
  controllerPass(response, raidRows, itRows, "Failed to get Controller Information");
  if (raidSeen_) {
    json::Object attention;
    // Each failure of the pass is named where it is met, the controller
    // and the drive with it; the first of the run keeps its status.
    (void)addNeedAttentionDrives(attention);
    if (!raidRows.isEmpty()) {
      response["System Overview"] = raidRows;
      response[json::kLegacyMessage] = text(getOverviewLegend());
    }
    if (!attention.isEmpty()) {
      response["Need Attention"] = attention;
      if (lastNeedAttentionDrive_ != nullptr) {
        response[json::kLegacyMessage] = text(lastNeedAttentionDrive_->getDriveTableLegend());
      } else {
        PdDataQdx legend(lastItAttentionController_, new PdIdQdx(0xFF, 0, 0, 0xFF));
        response[json::kLegacyMessage] = text(legend.getDriveTableLegend());
      }
    }
  } else if (!itRows.isEmpty()) {
    response["IT System Overview"] = itRows;
    response[json::kLegacyMessage] = text(getOverviewLegend());
  }
  printReport(statusObject(), response);
  return status_;
}

int ShowSystemCp::addNeedAttentionDrives(json::Object& out) {
  // Each controller's drives are read on their own: one whose drives cannot
  // be read is named with the read and its status, and the others are
  // listed; the first failure is the pass's.
  int first = 0;
  for (std::uint16_t i = 0; controllers_ != nullptr && i < controllers_->getCount(); ++i) {
    CpController* controller = controllers_->get(i);
    if (controller == nullptr) continue;
    json::Array rows;
    int status = 0;
    if (controller->getType() == kCpTypeAdapter) status = addItNeedAttentionRows(controller, rows);
    else if (controller->getType() == kCpTypeRaid) status = addRaidNeedAttentionRows(controller, rows);
    else continue;
    if (first == 0) first = status;
    if (!rows.isEmpty()) {
      out[systemtext::format(
          "Controller %d", static_cast<std::uint8_t>(controller->getController()->getControllerId()->getIndex()))] = rows;
    }
  }
  return first;
}

int ShowSystemCp::addRaidNeedAttentionRows(CpController* controller, json::Array& rows) {
  Controller* ctrl = controller->getController();
  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  ArrayList<PhysicalDevice*>* drives = nullptr;
  const int listed = manager != nullptr ? manager->getAllPds(&drives) : -1;
  if (listed != 0) {
    noteControllerStatus(controller, listed, "Failed to get the drive list");
    return listed;
  }
  if (drives == nullptr) return 0;
  int first = 0;
  ArrayList<PhysicalDevice*> sorted(*drives);
  sorted.sort(compareDrivesByListPlace);
  for (std::uint16_t k = 0; k < sorted.getCount(); ++k) {
    PhysicalDevice* pd = sorted.get(k);
    std::uint8_t attention = 0;
    // A drive whose state cannot be read is listed as needing attention.
    if (pd->needsAttention(&attention) != 0) attention = 1;
    if (attention == 0) continue;
    lastNeedAttentionDrive_ = pd;
    json::Object row;
    const int status = pd->showDriveTableRow(row);
    if (status == 0) {
      rows.insert(row);
      continue;
    }
    // The drive keeps its place, what was read of its row shown and the
    // rest marked; it is named, and the other drives are listed.
    const json::Object unread = row.isEmpty() ? unreadDriveRowAtPlace(pd) : unreadDriveTableRow(row);
    rows.insert(unread);
    const std::string what = driveInfoUnreadText(listedPlaceOf(pd));
    noteControllerStatus(controller, status, what.c_str());
    if (first == 0) first = status;
  }
  return first;
}

int ShowSystemCp::addItNeedAttentionRows(CpController* controller, json::Array& rows) {
  itcmd::AdapterRef adapter;
  if (!itcmd::adapterOf(controller, &adapter)) {
    noteControllerStatus(controller, -1, "Failed to get the drive list");
    return -1;
  }
  std::vector<std::uint8_t> list(itcmd::kPdListSize, 0);
  if (const int listed = itcmd::getItPdList(adapter.type, adapter.libCtrlId, list.data())) {
    noteControllerStatus(controller, listed, "Failed to get the drive list");
    return listed;
  }
  int first = 0;
  const std::uint32_t count = itcmd::pdListCount(list.data());
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint16_t deviceId = itcmd::pdListDeviceId(list.data(), i);
    std::uint8_t info[itcmd::kPdInfoSize] = {};
    std::uint8_t failedRead = 0;
    itcmd::ItPdPageReads pageReads;
    if (const int status = itcmd::getItPdInfo(adapter.type, adapter.libCtrlId, deviceId, info, &failedRead, &pageReads)) {
      // A drive whose state cannot be read is listed as needing attention,
      // at its place in the list, and named; an enclosure is no drive: it
      // is named as its enclosure, with the page it lacks when the library
      // says so.
      const std::uint16_t enclosure = itcmd::pdListEnclosureId(list.data(), i);
      std::string what =
          itcmd::unreadListedDevice(0, enclosure, itcmd::pdListSlot(list.data(), i), deviceId, failedRead, nullptr).text;
      if (enclosure != deviceId) {
        const json::Object unread = itcmd::unreadItDriveRow(enclosure, itcmd::pdListSlot(list.data(), i), deviceId);
        rows.insert(unread);
        lastItAttentionController_ = controller->getController();
        what = driveInfoUnreadText(DrivePlace{enclosure, itcmd::pdListSlot(list.data(), i), deviceId, status, true});
      }
      noteControllerStatus(controller, status, what.c_str());
      if (first == 0) first = status;
      continue;
    }
    const bool foreign = (info[188] & 0x10) != 0;
    const std::uint16_t state = itcmd::u16At(info, 184);
    const bool failing = state == 1 || state == 16 || state == 17 || state == 20 || state == 32;
    // A drive whose membership was not read has neither its state nor its
    // foreign mark: it is listed, its state marked, as one whose record
    // cannot be read is.
    const bool stateUnread = pageReads.lacks(AB_DRIVE_UNREAD_MEMBERSHIP);
    if (!foreign && !failing && !stateUnread) {
      // Not listed: the reads that failed are still named (its state,
      // which chose it, rests on none of them), each with its status: the
      // drive's own and the enclosure page the cache could not read.
      for (const itcmd::DriveReadLine& what : itcmd::drivePagesUnread(
               drivePlaceText(DrivePlace{itcmd::u16At(info, 256), info[259], deviceId, 0, true}), pageReads)) {
        noteControllerStatus(controller, what.status, what.text.c_str());
        if (first == 0) first = what.status;
      }
      continue;
    }
    // The record just read fills the row: each drive is asked once.
    json::Object row;
    itcmd::fillItDriveRowFrom(info, deviceId, itcmd::u16At(info, 256) == deviceId, row, pageReads);
    rows.insert(row);
    lastItAttentionController_ = controller->getController();
    // A row shown with values marked names each read they rest on.
    for (const itcmd::DriveReadLine& what : itcmd::drivePagesUnread(
             drivePlaceText(DrivePlace{itcmd::u16At(info, 256), info[259], deviceId, 0, true}), pageReads)) {
      noteControllerStatus(controller, what.status, what.text.c_str());
      if (first == 0) first = what.status;
    }
  }
  return first;
}

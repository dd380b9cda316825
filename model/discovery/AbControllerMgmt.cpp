/*
 * Lists the RAID library's controllers, builds a controller object for an id and reads its PCI
 * data. Requests travel as command records through the AmbrisolQdxDp provider, where status 0
 * means success. The explorer turns the library's list into ids; createController later hands one
 * of them to the detector, whose answer decides the type the factory builds. Failures are kept in
 * two places: a refused list in the explorer's listing status, an unreadable controller in its own
 * id.
 */
#include "model/discovery/AbControllerMgmt.h"

#include <cstdio>
#include <cstring>

#include "model/provider/AmbrisolDp.h"
#include "model/controller/ControllerClasses.h"
#include "model/discovery/ControllerFactory.h"
#include "model/controller/ControllerId.h"
#include "cli/services/ReportOutput.h"
#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"
#include "model/provider/LibraryRecords.h"

namespace {

constexpr std::uint32_t kCtrlInfoSize = 2384;

// Joins two bytes, low byte first, whatever the host's byte order: 0x34 followed by 0x12 gives
// 0x1234. The caller must make sure that offset + 1 is still inside the buffer.
std::uint16_t u16At(const std::uint8_t* bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

void printLine(const char* text) { std::fprintf(consoleTextStream(), "%s\n", text); }

// Asks the RAID library directly (not as a request of a controller).
[[nodiscard]] int sendToLibrary(AB_LIB_CMD_PARAM_S* record) {
  AmbrisolQdxDp* provider = AmbrisolQdxDp::getInstance();
  // With no provider the answer is 1, so callers testing for 0 take it as a failed request.
  return provider != nullptr ? provider->processCommand(record) : 1;
}

}  // namespace

AbControllerMgmt* AbControllerMgmt::getInstance(std::uint8_t kind) {
  if (kind == kKindQdx || kind == 255) {
    static AbQdxControllerMgmt instance;
    return &instance;
  }
  if (kind == kKindSecond) printLine("Error getting AbControllerMgmt instance");
  return nullptr;
}

ArrayList<ControllerId*>* AbQdxControllerMgmt::getControllerIds(std::uint16_t) {
  if (kind_ == kKindQdx) {
    AbControllerExplorer* explorer = AbControllerExplorer::getInstance();
    ArrayList<ControllerId*>* ids = explorer->explore(getVendorDeviceIds());
    // The status has to be read after explore, which resets it on entry. A null list alone does
    // not tell a refusal from a library without controllers.
    if (explorer->getListingStatus() != 0) noteListingFailure(explorer->getListingStatus());
    return ids;
  }
  printLine(kind_ == kKindSecond ? "Error getting AbControllerMgmt instance"
                                 : "Error getting abctrlexpl instance");
  return nullptr;
}

ArrayList<Controller*>* AbQdxControllerMgmt::createControllers(ArrayList<ControllerId*>* ids) {
  return ControllerMgmt::createControllers(ids);
}

Controller* AbQdxControllerMgmt::createController(ControllerId* id) {
  if (kind_ != kKindQdx || id == nullptr) return nullptr;
  // The detector is passed along so that the type can come from the controller's own information;
  // kCtrlTypeNone ends the attempt before the factory is asked.
  const unsigned short type = detectedType(id, AbCddp::getInstance(), &Controller::detect, kCtrlTypeVorUriHwr);
  if (type == kCtrlTypeNone) return nullptr;
  Controller* controller = ControllerFactory::getInstance()->create(type, id);
  if (controller != nullptr)
    controller->addDataProvider(AmbrisolQdxDp::getInstanceForIdType(kIdTypeRaidLibrary));
  return controller;
}

ControllerDetectorDataProvider* AbQdxControllerMgmt::getDetector() { return AbCddp::getInstance(); }

AbControllerExplorer* AbControllerExplorer::getInstance() {
  static AbControllerExplorer instance;
  return &instance;
}

ArrayList<ControllerId*>* AbControllerExplorer::explore(ArrayList<CtVendorDeviceId*>*) {
  // The explorer is a shared instance, so a failure left by an earlier listing would otherwise be
  // reported again for this one.
  listingStatus_ = 0;
  AmbrisolQdxDp* provider = AmbrisolQdxDp::getInstance();
  // Without the library there are no controllers of it.
  if (provider == nullptr || !provider->isBound()) return nullptr;
  AB_CTRL_LIST_S list;
  std::memset(&list, 0, sizeof list);
  AB_LIB_CMD_PARAM_S record = systemRecord(AB_SYSTEM_GET_CTRL_LIST, &list, sizeof list);
  if (const int status = provider->processCommand(&record)) {
    listingStatus_ = ControllerMgmt::refusedListFailure(status, provider->getInitStatus());
    return nullptr;
  }
  if (list.count == 0) return nullptr;
  // The list has room for 64 ids; a larger count cannot be read.
  const std::uint16_t count =
      list.count > AB_MAX_CONTROLLERS ? static_cast<std::uint16_t>(AB_MAX_CONTROLLERS) : list.count;
  auto* ids = new ArrayList<ControllerId*>(count);
  if (ids == nullptr) return nullptr;
  for (std::uint16_t i = 0; i < count; ++i) {
    auto* id = new AbCtrlId(list.ctrlId[i], ControllerId::kUnnumbered);
    if (id == nullptr) {
      // Deleting the list does not delete the ids it points to, so those already added are
      // released first.
      for (std::uint16_t j = 0; j < ids->getCount(); ++j) delete ids->get(j);
      delete ids;
      return nullptr;
    }
    ids->add(id);
  }
  return ids;
}

AbCddp* AbCddp::getInstance() {
  static AbCddp instance;
  return &instance;
}

CddpData* AbCddp::detect(ControllerId* id) {
  // The cast gives null for a null id as well as for an id of another back end, which has no
  // library controller id to send.
  auto* abId = dynamic_cast<AbCtrlId*>(id);
  if (abId == nullptr || AmbrisolQdxDp::getInstance() == nullptr) return nullptr;
  std::uint8_t info[kCtrlInfoSize] = {};
  AB_LIB_CMD_PARAM_S record{};
  record.cmdType = AB_CTRL_CMD_TYPE;
  record.cmd = AB_CTRL_GET_INFO;
  record.ctrlId = abId->getLibCtrlId();
  record.dataSize = sizeof info;
  record.pData = info;
  const int status = sendToLibrary(&record);
  // The four 16-bit values come from the first eight bytes of the information, passed in the order
  // of offsets 2, 6, 0, 4. The caller owns the new object.
  if (status == 0) return new CddpData(u16At(info, 2), u16At(info, 6), u16At(info, 0), u16At(info, 4));
  // A controller whose information cannot be read keeps its number and
  // the status: a command that reaches it names the read there, and one
  // that does not is no place for it.
  if (status == AB_ERR_INVALID_CTRL)
    printLine("Invalid controller");
  else
    id->setReadStatus(status);
  return nullptr;
}

int AbCddp::readPciInfo(ControllerId* id, std::uint8_t* record) {
  auto* abId = dynamic_cast<AbCtrlId*>(id);
  // Answers 0 without touching the record, so a caller that needs to notice this case must
  // initialise the record beforehand.
  if (abId == nullptr || record == nullptr || AmbrisolQdxDp::getInstance() == nullptr) return 0;
  AB_PCI_INFO_S pci;
  std::memset(&pci, 0, sizeof pci);
  AB_LIB_CMD_PARAM_S request{};
  request.cmdType = AB_CTRL_CMD_TYPE;
  request.cmd = AB_CTRL_GET_PCI_INFO;
  request.ctrlId = abId->getLibCtrlId();
  request.dataSize = sizeof pci;
  request.pData = &pci;
  const int status = sendToLibrary(&request);
  if (status != 0) {
    if (status == AB_ERR_INVALID_CTRL) printLine("Invalid controller");
    // The whole status: its low byte alone would read as a firmware status.
    return status;
  }
  // The bus number starts at byte 0 in the host's byte order, with device and function in bytes 4
  // and 5; the caller's buffer therefore needs at least six bytes.
  std::memcpy(record, &pci.bus, sizeof pci.bus);
  record[4] = pci.device;
  record[5] = pci.function;
  return 0;
}

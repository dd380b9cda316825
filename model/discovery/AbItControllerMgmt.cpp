#include "model/discovery/AbItControllerMgmt.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"
#include "cli/services/ReportOutput.h"
#include "model/controller/ControllerClasses.h"
#include "model/controller/ControllerId.h"
#include "model/discovery/ControllerFactory.h"
#include "model/provider/AmbrisolItDp.h"
#include "model/provider/LibraryRecords.h"
#include "qdx/QdxCtrlInfo.h"

bool downloadCommandSeen = false;
bool eraseCommandSeen = false;
bool setOrGetCommandSeen = false;
bool adapterCountCommandSeen = false;

namespace {

constexpr std::uint32_t kCtrlInfoSize = 2384;
constexpr std::size_t kMaxVirtualDrives = 1343;
// The status of the library's read behind that byte (0: read).
constexpr std::size_t kRaidLimitsReadStatus = offsetof(QdxCtrlInfo, readStatus) + 4 * kQdxReadIocPage6;
constexpr int kResetFailed = 0x8135;

bool tolerantCommand() {
  return downloadCommandSeen || eraseCommandSeen || setOrGetCommandSeen || adapterCountCommandSeen;
}

std::uint16_t u16At(const std::uint8_t* bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

std::uint32_t u32At(const std::uint8_t* bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(u16At(bytes, offset)) | static_cast<std::uint32_t>(u16At(bytes, offset + 2)) << 16;
}

void freeIds(ArrayList<ControllerId*>* ids) {
  if (ids == nullptr) return;
  for (std::uint16_t i = 0; i < ids->getCount(); ++i) delete ids->get(i);
  delete ids;
}

// The library's controller list (count 0 when the request fails); the
// provider keeps the first id. A library that found no adapter refuses the
// list as well; any other refusal is the listing's failure, into `failure`.
AB_CTRL_LIST_S controllerList(AmbrisolItDp* provider, int* failure) {
  AB_CTRL_LIST_S list;
  std::memset(&list, 0, sizeof list);
  AB_LIB_CMD_PARAM_S record = systemRecord(AB_SYSTEM_GET_CTRL_LIST, &list, sizeof list);
  if (const int status = provider->processCommand(&record)) {
    std::memset(&list, 0, sizeof list);
    if (*failure == 0) *failure = ControllerMgmt::refusedListFailure(status, provider->getInitStatus());
  }
  provider->setCtrlId(list.ctrlId[0]);
  // The list has room for 64 ids.
  if (list.count > AB_MAX_CONTROLLERS) list.count = AB_MAX_CONTROLLERS;
  return list;
}

// The library's start-up enabled each listed adapter's driver events, a
// change of the run: an adapter it could not arm (or whose arming it cannot
// tell) is noted for the run to name.
void noteArming(AmbrisolItDp* provider, const AB_CTRL_LIST_S& list) {
  for (std::uint16_t i = 0; i < list.count; ++i) {
    std::uint32_t armStatus = 0;
    AB_LIB_CMD_PARAM_S record = systemRecord(AB_SYSTEM_GET_EVENT_ARMING, &armStatus, sizeof armStatus);
    record.ctrlId = list.ctrlId[i];
    const int status = provider->processCommand(&record);
    if (status != 0) ControllerMgmt::noteArmingFailure(list.ctrlId[i], status);
    else if (armStatus != 0) ControllerMgmt::noteArmingFailure(list.ctrlId[i], static_cast<int>(armStatus));
  }
}

// Status of the adapter's PCI information, into `pci`.
[[nodiscard]] int pciInformation(AmbrisolItDp* provider, std::uint32_t ctrlId, AB_PCI_INFO_S* pci) {
  std::memset(pci, 0, sizeof *pci);
  AB_LIB_CMD_PARAM_S record{};
  record.cmdType = AB_CTRL_CMD_TYPE;
  record.cmd = AB_CTRL_GET_PCI_INFO;
  record.ctrlId = ctrlId;
  record.dataSize = sizeof *pci;
  record.pData = pci;
  return provider->processCommand(&record);
}

// A read of a listed adapter that failed otherwise than "no such adapter".
bool unreadable(int status) { return status != 0 && status != AB_ERR_INVALID_CTRL; }

// Appends the adapter as its PCI information allows; false only when no
// id could be made. `infoStatus` is its information read (the IR library's
// test of its volumes): an adapter that could not be read keeps its place
// whatever it would have answered, so that the adapters after it keep
// their numbers.
bool appendAdapter(ArrayList<ControllerId*>* list, AmbrisolItDp* provider, std::uint32_t ctrlId, std::uint8_t type,
                   bool candidate, int infoStatus) {
  AB_PCI_INFO_S pci;
  const int status = pciInformation(provider, ctrlId, &pci);
  AbItCtrlId* id = nullptr;
  int readStatus = 0;
  if (status == 0 && unreadable(infoStatus)) {
    readStatus = infoStatus;
    id = new (std::nothrow) AbItCtrlId(ctrlId, pci.bus, pci.device, pci.function, 1, ControllerId::kUnnumbered);
  } else if (status == 0) {
    if (!candidate) return true;
    id = new (std::nothrow) AbItCtrlId(ctrlId, pci.bus, pci.device, pci.function, 1, ControllerId::kUnnumbered);
  } else if (status == kResetFailed) {
    id = tolerantCommand()
             ? new (std::nothrow) AbItCtrlId(ctrlId, pci.bus, pci.device, pci.function, 1, ControllerId::kUnnumbered)
             : new (std::nothrow) AbItCtrlId(ctrlId, 0, 0, 0, 0, ControllerId::kUnnumbered);
  } else if (unreadable(status)) {
    readStatus = status;
    id = new (std::nothrow) AbItCtrlId(ctrlId, 0, 0, 0, 0, ControllerId::kUnnumbered);
  } else {
    return true;
  }
  if (id == nullptr) return false;
  id->setType(type);
  id->setReadStatus(readStatus);
  list->add(id);
  return true;
}

}  // namespace

AbItControllerMgmt* AbItControllerMgmt::getInstance() {
  static AbItControllerMgmt instance(0);
  return &instance;
}

AbItControllerMgmt::AbItControllerMgmt(std::uint8_t kind) : kind_(kind) {
  ControllerFactory::getInstance()->registerCreator(
      kCtrlTypeAbIt, makeFunctor(static_cast<ControllerCreator*>(nullptr), &AbItController::create));
}

ArrayList<ControllerId*>* AbItControllerMgmt::getControllerIds(std::uint16_t) {
  if (kind_ != 0) return nullptr;
  AbItControllerExplorer* explorer = AbItControllerExplorer::getInstance();
  ArrayList<ControllerId*>* ids = explorer->explore(getVendorDeviceIds());
  if (explorer->getListingStatus() != 0) noteListingFailure(explorer->getListingStatus());
  return ids;
}

ArrayList<Controller*>* AbItControllerMgmt::createControllers(ArrayList<ControllerId*>* ids) {
  return ControllerMgmt::createControllers(ids);
}

Controller* AbItControllerMgmt::createController(ControllerId* id) {
  if (kind_ != 0 || id == nullptr) return nullptr;
  const unsigned short type = detectedType(id, AbItCddp::getInstance(), &AbItController::detect, kCtrlTypeAbIt);
  if (type == kCtrlTypeNone) return nullptr;
  Controller* controller = ControllerFactory::getInstance()->create(type, id);
  if (controller != nullptr) controller->addDataProvider(AmbrisolItDp::create(id->getType()));
  return controller;
}

ControllerDetectorDataProvider* AbItControllerMgmt::getDetector() { return AbItCddp::getInstance(); }

AbItControllerExplorer* AbItControllerExplorer::getInstance() {
  static AbItControllerExplorer instance;
  return &instance;
}

ArrayList<ControllerId*>* AbItControllerExplorer::explore(ArrayList<CtVendorDeviceId*>*) {
  listingStatus_ = 0;
  // The IR library first.
  AmbrisolItDp* ir = AmbrisolItDp::create(kIdTypeIrLibrary);
  if (ir == nullptr) return nullptr;
  const AB_CTRL_LIST_S irList = controllerList(ir, &listingStatus_);
  noteArming(ir, irList);
  auto* irIds = new (std::nothrow) ArrayList<ControllerId*>(irList.count);
  if (irIds == nullptr) return nullptr;
  if (irList.count > 0) {
    bool candidate[AB_MAX_CONTROLLERS] = {};
    int infoStatus[AB_MAX_CONTROLLERS] = {};
    for (std::uint16_t i = 0; i < irList.count; ++i) {
      std::uint8_t info[kCtrlInfoSize] = {};
      AB_LIB_CMD_PARAM_S record{};
      record.cmdType = AB_CTRL_CMD_TYPE;
      record.cmd = AB_CTRL_GET_INFO;
      record.ctrlId = irList.ctrlId[i];
      record.dataSize = sizeof info;
      record.pData = info;
      // An adapter whose firmware offers volumes is the RAID tools'; one
      // whose volume limit could not be read is unread as a whole here.
      infoStatus[i] = ir->processCommand(&record);
      if (infoStatus[i] == 0) infoStatus[i] = static_cast<int>(u32At(info, kRaidLimitsReadStatus));
      candidate[i] = infoStatus[i] == 0 && info[kMaxVirtualDrives] == 0;
    }
    for (std::uint16_t i = 0; i < irList.count; ++i) {
      if (!appendAdapter(irIds, ir, irList.ctrlId[i], kIdTypeIrLibrary, candidate[i], infoStatus[i])) {
        freeIds(irIds);
        return nullptr;
      }
    }
  }
  // Then the IT library.
  AmbrisolItDp* it = AmbrisolItDp::create(kIdTypeItLibrary);
  if (it == nullptr) {
    freeIds(irIds);
    return nullptr;
  }
  const AB_CTRL_LIST_S itList = controllerList(it, &listingStatus_);
  noteArming(it, itList);
  ArrayList<ControllerId*>* itIds = nullptr;
  if (itList.count > 0) {
    itIds = new (std::nothrow) ArrayList<ControllerId*>(itList.count);
    if (itIds == nullptr) {
      freeIds(irIds);
      return nullptr;
    }
    for (std::uint16_t i = 0; i < itList.count; ++i) {
      if (!appendAdapter(itIds, it, itList.ctrlId[i], kIdTypeItLibrary, true, 0)) {
        freeIds(irIds);
        freeIds(itIds);
        return nullptr;
      }
    }
  }
  const std::uint32_t listed = static_cast<std::uint32_t>(irList.count) + itList.count;
  if (listed == 0) {
    freeIds(irIds);
    freeIds(itIds);
    return nullptr;
  }
  ArrayList<ControllerId*>* result = itIds;
  if (result == nullptr) {
    result = new (std::nothrow) ArrayList<ControllerId*>(static_cast<std::uint16_t>(listed));
    if (result == nullptr) {
      freeIds(irIds);
      return nullptr;
    }
  }
  // The IR library's adapters that could not be read come after all
  // others: whether such an adapter offers volumes (and is left out) is
  // unknown, as is, on the control node, its type, so it takes no number
  // that a readable adapter has when it is read.
  for (const bool unread : {false, true})
    for (std::uint16_t i = 0; i < irIds->getCount(); ++i)
      if ((irIds->get(i)->getReadStatus() != 0) == unread) result->add(irIds->get(i));
  delete irIds;
  return result;
}

AbItCddp* AbItCddp::getInstance() {
  static AbItCddp instance;
  return &instance;
}

CddpData* AbItCddp::detect(ControllerId* id) {
  auto* itId = dynamic_cast<AbItCtrlId*>(id);
  if (itId == nullptr) return nullptr;
  AmbrisolItDp* provider = AmbrisolItDp::create(id->getType());
  if (provider == nullptr) return nullptr;
  std::uint8_t info[kCtrlInfoSize] = {};
  AB_LIB_CMD_PARAM_S record{};
  record.cmdType = AB_CTRL_CMD_TYPE;
  record.cmd = AB_CTRL_GET_INFO;
  record.ctrlId = itId->getLibCtrlId();
  record.dataSize = sizeof info;
  record.pData = info;
  const int status = provider->processCommand(&record);
  if (status == 0 || (status == kResetFailed && tolerantCommand()))
    return new (std::nothrow) CddpData(u16At(info, 2), u16At(info, 6), u16At(info, 0), u16At(info, 4));
  // An adapter that cannot be read keeps its number and the status, named
  // by a command that reaches it (as the RAID controllers' detector does).
  if (status == AB_ERR_INVALID_CTRL) std::fprintf(consoleTextStream(), "%s\n", "Invalid controller");
  if (unreadable(status)) id->setReadStatus(status);
  return nullptr;
}

int AbItCddp::readPciInfo(ControllerId*, std::uint8_t*) { return 0; }

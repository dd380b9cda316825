/*
 * Both fake entry points pass their record to one dispatcher, together with the table of the
 * library they stand for. The dispatcher matches command type and command, then fills the caller's
 * buffer and returns a status from the table. The tables are static, so what a test sets, and the
 * exit count, stay for the rest of the process until changed.
 */
#include "model/testsupport/FakeAdapterLibraries.h"

#include <cstring>

#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"
#include "model/provider/AmbrisolItDp.h"

namespace {

int answer(FakeAdapterLibrary& lib, AB_LIB_CMD_PARAM_S* r) {
  if (r->cmdType == AB_SYSTEM_CMD_TYPE && r->cmd == AB_SYSTEM_INIT_LIB) return lib.initStatus;
  if (r->cmdType == AB_SYSTEM_CMD_TYPE && r->cmd == AB_SYSTEM_EXIT_LIB) {
    ++lib.exits;
    return lib.exitStatus;
  }
  if (r->cmdType == AB_SYSTEM_CMD_TYPE && r->cmd == AB_SYSTEM_GET_CTRL_LIST) {
    auto* list = static_cast<AB_CTRL_LIST_S*>(r->pData);
    // A failing list status returns before the buffer is written.
    if (lib.listStatus != 0) return lib.listStatus;
    list->count = static_cast<std::uint16_t>(lib.ids.size());
    for (std::size_t i = 0; i < lib.ids.size(); ++i) list->ctrlId[i] = lib.ids[i];
    return 0;
  }
  if (r->cmdType == AB_SYSTEM_CMD_TYPE && r->cmd == AB_SYSTEM_GET_EVENT_ARMING) {
    if (lib.armingAskStatus != 0) return lib.armingAskStatus;
    // Indexing the map yields 0 for an id the test did not enter; the maps below behave the same
    // way.
    const std::uint32_t status = lib.armStatus[r->ctrlId];
    std::memcpy(r->pData, &status, sizeof status);
    return 0;
  }
  if (r->cmdType == AB_CTRL_CMD_TYPE && r->cmd == AB_CTRL_GET_INFO) {
    auto* info = static_cast<std::uint8_t*>(r->pData);
    info[0] = 0x00;
    info[1] = 0x10;  // vendor 0x1000
    info[2] = static_cast<std::uint8_t>(r->ctrlId);
    info[1343] = lib.maxVirtualDrives[r->ctrlId];
    // The buffer is filled even when this status is an error, unlike the controller list.
    return lib.infoStatus[r->ctrlId];
  }
  if (r->cmdType == AB_CTRL_CMD_TYPE && r->cmd == AB_CTRL_GET_PCI_INFO) {
    auto* pci = static_cast<AB_PCI_INFO_S*>(r->pData);
    pci->bus = lib.bus[r->ctrlId];
    pci->device = 1;
    return lib.pciStatus[r->ctrlId];
  }
  return AB_ERR_INVALID_CMD;
}

// An entry point receives only the record, so each library needs its own function to choose its
// table.
int fakeIr(AB_LIB_CMD_PARAM_S* r) { return answer(fakeIrLibrary(), r); }
int fakeIt(AB_LIB_CMD_PARAM_S* r) { return answer(fakeItLibrary(), r); }

}  // namespace

FakeAdapterLibrary& fakeIrLibrary() {
  static FakeAdapterLibrary lib;
  return lib;
}

FakeAdapterLibrary& fakeItLibrary() {
  static FakeAdapterLibrary lib;
  return lib;
}

void useFakeAdapterLibraries() {
  AmbrisolItDp::setEntryPointForTest(16, fakeIr);
  AmbrisolItDp::setEntryPointForTest(15, fakeIt);
}

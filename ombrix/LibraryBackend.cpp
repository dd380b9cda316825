#include "ombrix/LibraryBackend.h"

#include "ombrix/ControllerMgr.h"
#include "ombrix/mgmt/core/CmlFrame.h"

ControllerMgr* LibraryBackend::newControllerMgr() { return new ControllerMgr(); }

std::string LibraryBackend::apiVersion() {
  const char* version = CmlGetApiVersion();
  return version != nullptr ? version : "";
}

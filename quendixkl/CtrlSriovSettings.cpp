// quendixkl's controller properties of the PCI virtual functions (SR-IOV
// and the functions' queue-depth mode) and of the SES multipath
// configuration, in the controller show and settings commands.
#include "commands/controller/CtrlBranches.h"
#include "model/element/Adapter.h"

namespace {

constexpr const char* kNoSriov = "Adapter does not support SRIOV";
constexpr int kQueueDepthModeCustom = 2;

bool sriovSupported(const CtrlCommand& run) { return run.infoBit(2027, 5); }
bool sesMultipathSupported(const CtrlCommand& run) { return run.infoBit(2044, 5); }

const char* queueDepthModeName(std::uint8_t mode) {
  static constexpr const char* kNames[] = {"Equal Distribution", "Max available", "Custom"};
  return mode <= kQueueDepthModeCustom ? kNames[mode] : "Unknown";
}

}  // namespace

void showSriov(CtrlCommand& run) {
  if (!sriovSupported(run)) return run.unsupported("SRIOV", kNoSriov);
  std::uint8_t on = 0;
  const int status = run.adapter->isSriovEnabled(&on);
  run.addResult("SRIOV", status, on != 0 ? "ON" : "OFF", "get getSRIOVEnabled failed");
}

void setSriov(CtrlCommand& run) {
  if (!sriovSupported(run)) return run.unsupported("SRIOV", kNoSriov);
  const int on = run.choice("SRIOV", {"OFF", "ON"});
  if (on < 0) return;
  run.addResult("SRIOV", run.adapter->setSriovEnabled(static_cast<std::uint8_t>(on)), run.text,
                "set SRIOVEnable failed");
}

void showVfQueueDepthMode(CtrlCommand& run) {
  if (!sriovSupported(run)) return run.unsupported("VF QueueDepth Mode", kNoSriov);
  std::uint8_t mode = 0;
  const int status = run.adapter->getVfQueueDepthMode(&mode);
  run.addResult("VF QueueDepth Mode", status, queueDepthModeName(mode), "get getVFQDMode failed");
}

void setVfQueueDepthMode(CtrlCommand& run) {
  const char* name = "SRIOV VF QueueDepth Mode";
  if (!sriovSupported(run)) return run.unsupported(name, kNoSriov);
  long long mode = 0;
  if (!run.number(name, 0, kQueueDepthModeCustom, "range 0<=val<=2", &mode)) return;
  run.addResult(name, run.adapter->setVfQueueDepthMode(static_cast<std::uint8_t>(mode)), run.text,
                "set setVFQDMode failed");
}

void showSesMultipathConfig(CtrlCommand& run) {
  if (!sesMultipathSupported(run)) return run.unsupported("SesMultiPathCfg", "SesMultipathConfig Not Supported ");
  std::uint8_t on = 0;
  const int status = run.adapter->getSesMultipathConfig(&on);
  run.addResult("SesMultiPathCfg", status, on != 0 ? "ON" : "OFF", "getSesMultiPathCfg  failed");
}

void setSesMultipathConfig(CtrlCommand& run) {
  if (!sesMultipathSupported(run))
    return run.unsupported("SesMultiPathCfg", "Controller does not support SesMultiPathCfg config");
  const int on = run.choice("SesMultiPathCfg", {"OFF", "ON"});
  if (on < 0) return;
  run.addResult("SesMultiPathCfg", run.adapter->setSesMultipathConfig(static_cast<std::uint8_t>(on)), run.text,
                "setMultiPathConfig failed");
}

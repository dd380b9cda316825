// quendixkl's controller properties of the PCI virtual functions (SR-IOV
// and the functions' queue-depth mode) and of the SES multipath
// configuration, in the controller show and settings commands.
#include "cli/framework/RVCliRootCp.h"
#include "cli/frontend/KeyValue.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/controller/CtrlBranches.h"
#include "model/element/Adapter.h"

namespace {

constexpr const char* kNoSriov = "Adapter does not support SRIOV";
constexpr int kQueueDepthModeCustom = 2;
// The function number that names no particular function.
constexpr std::uint16_t kAnyFunction = 255;
// The firmware took the queue depth for the next host start.
constexpr int kHostRebootNeeded = 132;

bool sriovSupported(const CtrlCommand& run) { return run.infoBit(2027, 5); }
bool sesMultipathSupported(const CtrlCommand& run) { return run.infoBit(2044, 5); }

const char* queueDepthModeName(std::uint8_t mode) {
  static constexpr const char* kNames[] = {"Equal Distribution", "Max available", "Custom"};
  return mode <= kQueueDepthModeCustom ? kNames[mode] : "Unknown";
}

// The function of the vf= item: 255 without one or for "all"; a number
// outside the record's 16-bit field is refused.
bool queueDepthFunction(CtrlCommand& run, const std::string& name, std::uint16_t* function) {
  *function = kAnyFunction;
  if (run.lookup->getKeyCount(TOKEN_VF) == 0) return true;
  const std::string typed = run.lookup->getKeyValue(TOKEN_VF, 0)->getText();
  if (ctrlcmd::upper(typed) == "ALL") return true;
  long long value = 0;
  if (!run.numberOf(typed, name, 0, 0xFFFF, "range 0<=val<=65535", &value)) return false;
  *function = static_cast<std::uint16_t>(value);
  return true;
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
  if (on < 0 || run.checking) return;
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
  if (!run.number(name, 0, kQueueDepthModeCustom, "range 0<=val<=2", &mode) || run.checking) return;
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
  if (on < 0 || run.checking) return;
  run.addResult("SesMultiPathCfg", run.adapter->setSesMultipathConfig(static_cast<std::uint8_t>(on)), run.text,
                "setMultiPathConfig failed");
}

void showVfQueueDepth(CtrlCommand& run) {
  if (!sriovSupported(run)) return run.unsupported("VF Queue Depth", kNoSriov);
  std::uint16_t function = kAnyFunction;
  if (!queueDepthFunction(run, "VF Queue Depth", &function)) return;
  std::uint16_t min = 0, max = 0, depth = 0;
  int status = run.adapter->getVfQueueDepth(function, &min, &max);
  if (status == 0) status = run.adapter->getVfQueueDepthOfFunction(&depth, function);
  if (status != 0) return run.addResult("VF Queue Depth", status, "", "get getVFQDDepth failed");
  run.addResult("VF Queue Depth", 0, std::to_string(depth), "");
  run.addResult("VF Min Queue Depth", 0, std::to_string(min), "");
  run.addResult("VF Max Queue Depth", 0, std::to_string(max), "");
}

void setVfQueueDepth(CtrlCommand& run) {
  const char* name = "Set VF QueueDepth ";
  if (!sriovSupported(run)) return run.unsupported(name, kNoSriov);
  std::uint16_t function = kAnyFunction;
  if (!queueDepthFunction(run, name, &function)) return;
  // The limits must have been read: a range never read checks nothing.
  std::uint16_t min = 0, max = 0;
  int status = run.adapter->getVfQueueDepth(function, &min, &max);
  if (status != 0) return run.addResult(name, status, "", "get getVFQDDepth failed");
  std::uint8_t mode = 0;
  status = run.adapter->getVfQueueDepthMode(&mode);
  if (status != 0) return run.addResult(name, status, "", "getVFQDMode failed");
  // The depth is checked whole against the function's limits before any
  // part of it goes into the record's 16-bit field.
  const std::string typed =
      run.lookup->getKeyCount(TOKEN_QD_VALUE) > 0 ? run.lookup->getKeyValue(TOKEN_QD_VALUE, 0)->getText() : "";
  long long depth = 0;
  if (!run.numberOf(typed, name, min, max, ctrlcmd::format("range %d<=val<=%d", min, max), &depth)) return;
  if (mode != kQueueDepthModeCustom) return run.refuse(name, "QD mode is not Custom");
  if (run.checking) return;
  status = run.adapter->setVfQueueDepth(static_cast<std::uint16_t>(depth), function);
  if (status == kHostRebootNeeded) {
    run.description = "Reboot the Host for the change to take effect";
    status = 0;
  }
  // A refusal carries the controller's text; the row adds its status.
  std::string refusal = RVCliRootCp::getErrorText(status);
  if (refusal.empty()) refusal = "set VFQDDepth failed";
  run.addResult(name, status, "set VFQDDepth success", refusal);
}

// Drive power saving ("ds", "glowvane"): spin-down of unconfigured drives
// and hot spares, spin-down time, the default power-saving policy of
// virtual drives, the daily window without it and the enclosure spin-up.
#include "model/element/Adapter.h"
#include "cli/frontend/KeyValue.h"
#include "cli/framework/RVCliRootCp.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/controller/CtrlBranches.h"

using ctrlcmd::format;

namespace {

constexpr std::uint32_t kMfcDefaults = 0x010E0201;
constexpr std::size_t kMfcDefaultsSize = 76;
constexpr std::size_t kPowerSavingFlags = 55;
constexpr std::uint8_t kAllDisabled = 255;
constexpr std::uint8_t kPolicyNone = 254;

bool vdPowerSaving(const CtrlCommand& run) { return run.infoBit(1509, 4); }
bool maxWithCache(const CtrlCommand& run) { return run.infoBit(1509, 5); }

[[nodiscard]] int readMfcFlags(CtrlCommand& run, std::uint8_t* flags) {
  std::uint8_t mfc[kMfcDefaultsSize] = {};
  const int status = ctrlcmd::sendDcmd(run.controller, kMfcDefaults, 0, mfc, 0);
  if (status == 0) *flags = mfc[kPowerSavingFlags];
  return status;
}

const char* policyText(const CtrlCommand& run, std::uint8_t policy) {
  switch (policy) {
    case 1:
    case 5: return "Automatic";
    case 2: return "Maximum";
    case 6: return maxWithCache(run) ? "Maximum without caching" : "Maximum";
    case kPolicyNone: return "None";
    case 0: return "Controller Defined";
    default: return "Enabled";
  }
}

struct PowerSavingOptions {
  int state = -1;
  long long type = 0;
  std::string defaultType;
  bool window = false;
  std::string hours, minutes, interval;
  const KeyValue* spinDownTime = nullptr;
  const KeyValue* driveCount = nullptr;
  const KeyValue* delay = nullptr;
};

[[nodiscard]] int showPowerSavingProperties(CtrlCommand& run) {
  std::uint8_t supported = 0;
  int status = run.adapter->isPowerStateSupported(&supported);
  if (status != 0 || supported != 1) {
    run.unsupported("GV", "Controller does not support Power savings.");
    return -1;
  }
  int unconf = 0;
  status = run.adapter->getEnableSpinDnUnconfState(&unconf);
  run.addResult("SpnDwnUncDrv", status, unconf == 1 ? "Enabled" : "Disabled", "getEnableSpinDnUnconfState failed");
  int hotSpares = 0;
  status = run.adapter->getDisableSpinDnHSState(&hotSpares);
  run.addResult("SpnDwnHS", status, hotSpares == 1 ? "Disabled" : "Enabled", "getDisableSpinDnHSState failed");
  std::uint16_t minutes = 0;
  status = run.adapter->getSpinDownTime(&minutes);
  run.addResult("SpnDwnTm", status, format("%d minute(s)", minutes), "getSpinDownTime failed");
  if (!vdPowerSaving(run)) return status;

  std::uint8_t policy = 0;
  status = run.adapter->getDefaultLDPSPolicy(&policy);
  if (status != 0) {
    run.addRow("DefaultLdPSPolicy", status, "getDefaultLDPSPolicy failed");
  } else {
    run.addRow("SpnDwnCfgDrv", 0, policy == kPolicyNone ? "Disabled" : "Enabled");
    run.addRow("DefaultLdPSPolicy", 0, policyText(run, policy));
  }
  std::uint8_t flags = 0;
  status = readMfcFlags(run, &flags);
  if (status != 0) {
    run.addRow("DsblLDPS", status, "Failed to read MFC default data");
  } else if (flags != kAllDisabled && (flags & 0x40)) {
    std::uint8_t interval = 0;
    std::uint16_t start = 0;
    status = run.adapter->getDisableLDPSInterval(&interval);
    if (status != 0) {
      run.addRow("DsblLdPsIntvl", status, "getDisableLDPSInterval failed");
    } else {
      status = run.adapter->getDisableLdPsTime(&start);
      if (status != 0) {
        run.addRow("DsblLdPsTime", status, "getDisableLdPsTime failed");
      } else {
        run.addRow("DsblLdPsInterval", 0, format("%d hours", interval));
        run.addRow("DsblLdPsTime", 0, format("%d minutes", start));
      }
    }
  } else {
    const char* text = flags == kAllDisabled ? "All power saving options are disabled!!"
                       : (flags & 0x04)     ? "Don't auto spin down configured drives is set"
                       : (flags & 0x02)     ? "Don't auto spin down Hotspare drives is set"
                       : (flags & 0x01)     ? "Don't auto spin down unconfigured drives is set"
                                            : "-";
    run.addRow("DsblPwStt", 0, text);
  }
  std::uint8_t delay = 0;
  status = run.adapter->getSpinUpEncDelay(&delay);
  run.addResult("SpnUpEncDly", status, format("%d second(s)", delay), "getSpinUpEncDelay failed");
  std::uint8_t count = 0;
  status = run.adapter->getSpinUpEncDrvCnt(&count);
  run.addResult("spinUpEncDrvCnt", status, format("%d ", count), "getSpinUpEncDrvCnt failed");
  return status;
}

// Reports the refusal at once, as the command's document.
int reportNow(CtrlCommand& run, const char* text) {
  run.processor->report(-1, text);
  run.reported = true;
  if (!run.failed) run.firstFailure = -1;
  run.failed = true;
  return -1;
}

[[nodiscard]] int applyPowerSavingOptions(CtrlCommand& run, const PowerSavingOptions& o) {
  int status = 0;
  bool marked = false;
  auto refuse = [&](const char* name, const char* text) {
    status = -1;
    marked = true;
    run.refuse(name, text);
  };
  // Each change goes through `call`, its setter run only when the options
  // are applied (the checking run answers 0 for it).
  auto call = [&](int result, const char* failName, const char* failText, const char* okName,
                  const std::string& okText) {
    status = result;
    if (result != 0) {
      marked = true;
      run.addRow(failName, result, failText);
    } else {
      run.addRow(okName, 0, okText);
    }
  };

  std::uint8_t supported = 0;
  if (run.adapter->isPowerStateSupported(&supported) != 0 || supported != 1)
    return reportNow(run, "Controller does not support PowerState");
  if (o.type <= 2 && !o.defaultType.empty())
    refuse("DefaultLdType", "DefaultLdType is applicable only for power savings on VDs.");

  const bool unconf = o.type == 1 || o.type == 4;
  const bool hotSpares = o.type == 2 || o.type == 4;
  const bool vds = o.type == 3 || o.type == 4;
  if (o.state == 1 || o.state == 0) {
    const bool on = o.state == 1;
    if (unconf)
      call(run.checking ? 0 : run.adapter->setEnableSpinDnUnconfState(on ? 1 : 0), "EnblSpnUpUncDrv",
           "setEnableSpinDnUnconfState failed", "SpnDwnUncDrv", on ? "Enabled" : "Disabled");
    if (hotSpares)
      call(run.checking ? 0 : run.adapter->setDisableSpinDnHSState(on ? 0 : 1), "DsblSpnDnHS",
           "setDisableSpinDnHSState failed", "SpnDwnHS", on ? "Enabled" : "Disabled");
    if (vds) {
      if (!vdPowerSaving(run)) {
        refuse("DfltLdPSPol", "LD Power savings is unsupported.");
      } else if (!on) {
        call(run.checking ? 0 : run.adapter->setDefaultLDPSPolicy(kPolicyNone), "DefaultLdType",
             "setDefaultLDPSPolicy failed", "DfltLdPSPol", "NONE");
      } else if (o.defaultType.empty()) {
        refuse("DefaultLdType", "DefaultLdType should be auto | max | maxnocache | none for type=3|4");
      } else if (o.defaultType != "AUTO" && o.defaultType != "NONE" && o.defaultType != "MAX" &&
                 o.defaultType != "MAXNOCACHE") {
        refuse("DefaultLdType", "ldpsPolicy should be auto | max | maxnocache | none");
      } else {
        std::uint8_t policy = o.defaultType == "AUTO" ? 1 : o.defaultType == "MAX" ? 2
                              : o.defaultType == "NONE" ? kPolicyNone : 6;
        if (!maxWithCache(run)) {
          if (o.defaultType == "MAXNOCACHE") return reportNow(run, "Invalid power savings level input.");
          if (policy == 2) policy = 6;
        }
        call(run.checking ? 0 : run.adapter->setDefaultLDPSPolicy(policy), "DefaultLdType",
             "setDefaultLDPSPolicy failed", "DfltLdPSPol", o.defaultType);
      }
    }
    if (o.type < 1 || o.type > 4) refuse("-", "Parm type should be 1(UncDrv),2(HS),3(VD) and 4(all)");
  }

  if (o.spinDownTime != nullptr) {
    long long minutes = 0;
    if (!run.numberOf(o.spinDownTime->getText(), "SpnDwnTm", 30, 1440,
                      "SpinDown time value should be with in 30-1440 minutes", &minutes)) {
      status = -1;
      marked = true;
    } else {
      call(run.checking ? 0 : run.adapter->setSpinDownTime(static_cast<std::uint16_t>(minutes)), "SpnDwnTm",
           "setSpinDownTime failed", "SpnDwnTm", format("%d minutes", static_cast<int>(minutes)));
    }
  }

  if (o.window || o.driveCount != nullptr || o.delay != nullptr) {
    if (!vdPowerSaving(run)) {
      refuse("DfltLdPSPol", "LD Power savings is unsupported.");
    } else {
      if (o.window) {
        std::uint8_t flags = 0;
        long long hours = 0, minutes = 0, interval = 0;
        const int read = readMfcFlags(run, &flags);
        if (read != 0) {
          status = read;
          marked = true;
          run.addRow("DslbLdPS", read, "Failed to read MFC default data");
        } else if (flags == kAllDisabled || !(flags & 0x40)) {
          refuse("DisableLdPS", "Failed to schedule disable power savings on the Controller");
        } else if (!ctrlcmd::parseWhole(o.hours, &hours) || !ctrlcmd::parseWhole(o.minutes, &minutes) ||
                   hours < 0 || hours > 23 || minutes < 0 || minutes > 59) {
          refuse("DisableLdPS", "Valid range for DisableLdPS is from 00:00 to 23:59");
        } else if (!ctrlcmd::parseWhole(o.interval, &interval) || interval < 0 || interval > 255) {
          refuse("DsblLdPsInterval", "Valid range for interval is from 0 to 255");
        } else {
          status = run.checking ? 0 : run.adapter->setDisableLDPSInterval(static_cast<std::uint8_t>(interval));
          if (status != 0) {
            marked = true;
            run.addRow("DsblLdPsInterval", status, "setDisableLDPSInterval");
          } else {
            const auto start = static_cast<std::uint16_t>(hours * 60 + minutes);
            call(run.checking ? 0 : run.adapter->setDisableLdPsTime(start), "DsblLdPsTime",
                 "setDisableLdPsTime failed", "DisableLdPS hh:mm",
                 format("%d hours and %d minutes", static_cast<int>(hours), static_cast<int>(minutes)));
          }
        }
      }
      if (o.delay != nullptr) {
        long long delay = 0;
        if (!run.numberOf(o.delay->getText(), "SpnUpEncDly", 0, 255, "spinUpEncDelay value range is from 0 to 255",
                          &delay)) {
          status = -1;
          marked = true;
        } else {
          call(run.checking ? 0 : run.adapter->setSpinUpEncDelay(static_cast<std::uint8_t>(delay)), "SpnUpEncDly",
               "setSpinUpEncDelay failed", "SpnUpEncDly", format("%d", static_cast<int>(delay)));
        }
      }
      if (o.driveCount != nullptr) {
        long long count = 0;
        if (!run.numberOf(o.driveCount->getText(), "SpnUpEncDrvCnt", 0, 255,
                          "spinUpEncDrvCnt value range is from 0 to 255", &count)) {
          status = -1;
          marked = true;
        } else {
          call(run.checking ? 0 : run.adapter->setSpinUpEncDrvCnt(static_cast<std::uint8_t>(count)), "SpnUpEncDrvCnt",
               "setSpinUpEncDrvCnt failed", "SpinUpEncDrvCnt", format("%d", static_cast<int>(count)));
        }
      }
    }
  }
  if (status != 0) return status;
  return marked ? -1 : 0;
}

}  // namespace

void showPowerSaving(CtrlCommand& run) { run.status = showPowerSavingProperties(run); }

void setPowerSaving(CtrlCommand& run) {
  PowerSavingOptions o;
  KeyValueLookup& bag = *run.lookup;
  if (const KeyValue* item = bag.getKeyValue(TOKEN_DS, 0)) {
    const std::string word = ctrlcmd::upper(item->getText());
    o.state = word == "ON" ? 1 : word == "OFF" ? 0 : -1;
  }
  if (const KeyValue* item = bag.getKeyValue(TOKEN_RAID_TYPE, 0)) {
    if (!ctrlcmd::parseWhole(item->getText(), &o.type)) o.type = 0;
  }
  if (const KeyValue* item = bag.getKeyValue(TOKEN_DEFAULTLDPSPOLICY, 0)) o.defaultType = ctrlcmd::upper(item->getText());
  if (bag.getKeyCount(TOKEN_DISABLELDPS) > 0) {
    // The grammar gives the hours, the minutes and then the interval.
    const KeyValue* minutes = bag.getKeyValue(TOKEN_DISABLELDPS, 1);
    const KeyValue* interval = bag.getKeyValue(TOKEN_INTERVAL, 0);
    o.window = true;
    o.hours = bag.getKeyValue(TOKEN_DISABLELDPS, 0)->getText();
    o.minutes = minutes != nullptr ? minutes->getText() : "";
    o.interval = interval != nullptr ? interval->getText() : "";
  }
  o.spinDownTime = bag.getKeyValue(TOKEN_SPINDOWNTIME, 0);
  o.driveCount = bag.getKeyValue(TOKEN_SPINUPENCDRVCNT, 0);
  o.delay = bag.getKeyValue(TOKEN_SPINUPENCDELAY, 0);
  run.status = applyPowerSavingOptions(run, o);
}

// Properties of a virtual drive's properties record beyond its cache
// settings (name, power saving, automatic background initialization, cache
// bypass, emulation type), and the properties that run a controller
// operation of their own (SSD caching, security, hiding, boot drive, data
// protection).
#include <cstring>
#include <memory>

#include "commands/vd/AddVDCp.h"
#include "model/element/Adapter.h"
#include "model/manager/RaidManager.h"
#include "commands/vd/SetVdPropCp.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/vd/VdCommandSupport.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"

using namespace vdcmd;

namespace {

constexpr std::size_t kMaxNameLength = 15;
constexpr std::uint8_t kPowerDefault = 0, kPowerAuto = 1, kPowerMax = 2, kPowerMaxNoCache = 6, kPowerNone = 254;
constexpr std::uint8_t kMfcUnset = 255;
constexpr std::uint8_t kMfcPowerFixed = 0x08;
constexpr std::size_t kMfc512eByte = 66;
constexpr std::uint8_t kMfc512eEnabled = 0x04;
constexpr int kMaxCacheBypassSize = 2;
constexpr int kMaxCacheBypassMode = 7;
constexpr unsigned short kAddVdCreatorArgument = TOKEN_ADD;

}  // namespace

// ---- name, power saving, background initialization ----

SetVdPropCp::Next SetVdPropCp::setName(Step& step) {
  KeyValueLookup& options = *step.options;
  if (options.getKeyCount(kKeyName) > 1) {
    refuse(step, "Name", textValue(options, kKeyName, 1), "Multiple names not accepted.");
    return Next::kStopCommand;
  }
  const std::string name = textValue(options, kKeyName, 0);
  if (name.size() > kMaxNameLength) {
    refuse(step, "Name", "", "VD name cannot be exceed more than 15 characters");
    return Next::kNextProperty;
  }
  changeSequence(step, step.vd->setName(name.c_str()), "Name", name, "Failed to set Name ",
                 "Failed to set VD Property");
  return Next::kNextProperty;
}

SetVdPropCp::Next SetVdPropCp::setPowerSaving(Step& step) {
  std::uint8_t supported = 0;
  int status = kept(step.adapter->isPowerSavingsSupported(&supported));
  if (status != 0) {
    failedRead(step, "DS", "", status, kCtrlInfoUnread);
    return Next::kNextProperty;
  }
  if (supported == 0) {
    refuse(step, "DS", "", "DS not Supported");
    return Next::kNextProperty;
  }
  std::uint8_t defaults = 0;
  status = kept(step.adapter->getPowerSavingOption(&defaults));
  if (status != 0) {
    failedRead(step, "DS", "", status, kDefaultsUnread);
    return Next::kNextProperty;
  }
  if (defaults != kMfcUnset && (defaults & kMfcPowerFixed) != 0) {
    refuse(step, "DS", "", "DS can not be set per VD");
    return Next::kNextProperty;
  }
  std::uint8_t policy = kPowerMaxNoCache;
  const char* label = "MaxNoCache";
  const char* writeText = "Failed to set VD Property";
  switch (valueOf(step, kKeyDs)) {
    case kValueDefault:
      policy = kPowerDefault;
      label = "Default";
      break;
    case kValueAuto:
      policy = kPowerAuto;
      label = "Auto";
      writeText = "Failed to set VD Prop";
      break;
    case kValueNone:
      policy = kPowerNone;
      label = "None";
      break;
    case kValueMax: {
      label = "Maximum";
      std::uint8_t withCache = 0;
      status = kept(step.adapter->isPowerSaveMaxWithCacheSupported(&withCache));
      if (status != 0) {
        failedRead(step, "DS", label, status, kCtrlInfoUnread);
        return Next::kNextProperty;
      }
      policy = withCache != 0 ? kPowerMax : kPowerMaxNoCache;
      break;
    }
    default:
      break;
  }
  changeSequence(step, step.vd->setPowerSavePolicy(policy), "DS", label, "Failed to set DS Policy", writeText);
  return Next::kNextProperty;
}

SetVdPropCp::Next SetVdPropCp::setAutoBgi(Step& step) {
  const int value = valueOf(step, kKeyAutoBgi);
  if (value == kValueOn) {
    changeSequence(step, step.vd->setBgiDisabled(0), "AutoBGI", "On", "Failed to enable AutoBGI",
                   "Failed to enable AutoBGI");
  } else if (value == kValueOff) {
    changeSequence(step, step.vd->setBgiDisabled(1), "AutoBGI", "Off", "Failed to disable AutoBGI",
                   "Failed to disable AutoBGI");
  }
  return Next::kNextProperty;
}

// ---- cache bypass and emulation type ----

SetVdPropCp::Next SetVdPropCp::setCacheBypass(Step& step) {
  KeyValueLookup& options = *step.options;
  const std::string typed = step.item->getValue();
  // An answer that cannot be read is the row's failure: unread, a bypass
  // the controller has disabled would be set.
  std::uint8_t supported = 0;
  int disabled = 0;
  if (const int status = kept(step.adapter->isVdCacheBypassSupported(&supported))) {
    failedRead(step, "Cachebypass", typed, status, kCtrlInfoUnread);
    return Next::kNextProperty;
  }
  int status = supported != 0 ? kept(step.adapter->getCacheBypassState(&disabled)) : 0;
  if (status != 0) {
    failedRead(step, "Cachebypass", typed, status, "Failed to get the controller's properties");
    return Next::kNextProperty;
  }
  if (supported == 0) {
    refuse(step, "Cachebypass", typed, "Cachebypass is not supported on the Controller..");
    return Next::kNextProperty;
  }
  if (disabled == 1) {
    refuse(step, "Cachebypass", typed, "CacheBypass is disabled on controller");
    return Next::kNextProperty;
  }
  // Both values are checked whole against the ranges the help gives: size
  // 0 to 2 (64, 128, 256 KB), mode 0 to 7. A missing mode is no mode.
  const int size = intValue(options, kKeyCbSize);
  const int mode = intValue(options, kKeyCbMode, 0, -1);
  if (mode < 0 || mode > kMaxCacheBypassMode) {
    refuse(step, "Cachebypass", typed, "range 0<=val<=7");
    return Next::kNextVd;
  }
  if (size < 0 || size > kMaxCacheBypassSize) {
    refuse(step, "Cachebypass", typed, "range 0<=val<=2");
    return Next::kNextVd;
  }
  changeSequence(step,
                 step.vd->setCacheBypass(static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(mode)),
                 "Cachebypass", typed, "Failed to set Cachebypass", "Failed to set Cachebypass.", "");
  return Next::kNextProperty;
}

SetVdPropCp::Next SetVdPropCp::setEmulationType(Step& step) {
  const std::string typed = step.item->getValue();
  const std::uint8_t type = keyValueToByte(step.item);
  if (type == 2) {
    std::uint8_t forced = 0;
    if (const int status = kept(step.adapter->isForceTo512eSupported(&forced))) {
      failedRead(step, "Emulation Type", typed, status, kCtrlInfoUnread);
      return Next::kNextProperty;
    }
    if (forced != 1) {
      refuse(step, "Emulation Type", typed, "512E-Force Emulation is disabled on this Controller..");
      return Next::kNextProperty;
    }
  }
  if (static_cast<unsigned>(keyValueToInt(step.item)) > 2) {
    refuse(step, "Emulation Type", typed, "Invalid Emulation Type.");
    return Next::kNextProperty;
  }
  // Defaults that could not be read tell nothing of the 512e setting.
  if (type == 0 && mfcRead_ != 0) {
    failedRead(step, "Emulation Type", typed, mfcRead_, kDefaultsUnread);
    return Next::kNextProperty;
  }
  if (type == 0 && (mfcDefaults_[kMfc512eByte] & kMfc512eEnabled) == 0) {
    refuse(step, "Emulation Type", typed, "512E Emulation is disabled on this Controller.");
    return Next::kNextProperty;
  }
  std::uint8_t emulated = 0;
  if (const int status = kept(step.adapter->isEmulatedDrivesSupported(&emulated))) {
    failedRead(step, "Emulation Type", typed, status, kCtrlInfoUnread);
    return Next::kNextProperty;
  }
  if (emulated != 1) {
    refuse(step, "Emulation Type", typed, "512E Emulation is disabled on this Controller.");
    return Next::kNextProperty;
  }
  int status = step.vd->setForceEmulation(type == 2 ? 1 : 0);
  if (status == 0) status = step.vd->setEmulationDisabled(type == 2 ? 0 : type);
  changeSequence(step, status, "Emulation Type", typed, "Failed to set Emulation Type.",
                 "Failed to set Emulation Type.");
  return Next::kNextProperty;
}

// ---- operations of their own ----

SetVdPropCp::Next SetVdPropCp::setSsdCaching(Step& step) {
  const int value = valueOf(step, TOKEN_SSDCACHING);
  if (value != kValueOn && value != kValueOff) return Next::kNextProperty;
  const bool on = value == kValueOn;
  const char* label = on ? "On" : "Off";
  const char* fallback = on ? "Failed to enable SSD caching" : "Failed to disable SSD caching";
  std::unique_ptr<CommandProcessor> created(AddVDCp::create(kAddVdCreatorArgument));
  auto* add = dynamic_cast<AddVDCp*>(created.get());
  if (add == nullptr) {
    failedRow(step, "SSDCaching", label, kept(-1), fallback);
    return Next::kNextProperty;
  }
  // Both directions name the cache drive found: left to itself the
  // association would take the highest-numbered drive, which need not be
  // the cache.
  const int status = kept(add->setSsdCaching(static_cast<std::uint8_t>(step.vdNumber & 0xFF), on ? 1 : 0,
                                             step.controller, firstSscVdNumber_));
  if (status != 0) {
    // The association recorded its own description of the failure: what it
    // could not read, its own refusal, or the controller's refusal of its
    // write.
    const std::string text = statusText->empty() ? std::string(fallback) : *statusText;
    if (add->associationWriteRefused()) {
      // As after any refused write, no later property or drive is set.
      failedRowText(step, "SSDCaching", label, status, text);
      stoppedAll_ = true;
    } else if (status == -1) {
      description_ = text;
      addRow(step, "SSDCaching", label, status, description_);
    } else {
      // A failed read leaves the drive's set part-checked: its later
      // properties are not set.
      failedRead(step, "SSDCaching", label, status, text);
    }
  } else {
    addRow(step, "SSDCaching", label, 0, "-");
  }
  return Next::kNextProperty;
}

SetVdPropCp::Next SetVdPropCp::setSecurity(Step& step) {
  std::uint8_t allowed = 0;
  const int asked = kept(step.vd->isSecureAllowed(&allowed));
  if (asked != 0) {
    failedRead(step, "Security", "On", asked, kVdAllowedOpsUnread);
    return Next::kNextProperty;
  }
  if (allowed != 1) {
    refuse(step, "Security", "", "Not allowed");
    return Next::kNextProperty;
  }
  const int value = valueOf(step, TOKEN_SECURITY);
  if (value == kValueOn) {
    const int status = kept(step.vd->makeSecure());
    if (status != 0) failedWrite(step, "Security", "On", status, "Failed to enable security");
    else addRow(step, "Security", "On", 0, "-");
  } else if (value == kValueOff) {
    refuse(step, "Security", "Off", "disabling security is not supported");
  }
  return Next::kNextProperty;
}

SetVdPropCp::Next SetVdPropCp::setHidden(Step& step) {
  const int value = valueOf(step, TOKEN_HIDE);
  if (value != kValueOn && value != kValueOff) return Next::kNextProperty;
  const bool hide = value == kValueOn;
  std::uint8_t allowed = 0;
  // A permission word that cannot be read changes nothing.
  const int asked = kept(hide ? step.vd->isHideAllowed(&allowed) : step.vd->isUnhideAllowed(&allowed));
  if (asked != 0) {
    failedRead(step, "Hidden", hide ? "On" : "Off", asked, kVdAllowedOpsUnread);
    return Next::kNextProperty;
  }
  if (allowed == 0) {
    // A refused hide fails the command's status too.
    kept(-1);
    failedRow(step, "Hidden", hide ? "on" : "off", -1, hide ? "Hide Vd not Supported" : "UnHide Vd not Supported");
    return Next::kNextProperty;
  }
  const int status = kept(hide ? step.vd->hideVd() : step.vd->unhideVd());
  if (status != 0) failedWrite(step, "Hidden", hide ? "On" : "Off", status, hide ? "Failed to hide" : "Failed to unhide");
  else addRow(step, "Hidden", hide ? "On" : "Off", 0, "-");
  return Next::kNextProperty;
}

SetVdPropCp::Next SetVdPropCp::setBootDrive(Step& step) {
  const int value = valueOf(step, TOKEN_BOOTDRIVE);
  std::string label;
  int status = step.adapter->beginBiosDataUpdate();
  if (value == kValueOn) {
    label = "On";
    if (status == 0) status = step.adapter->setBootLd(step.vd);
  } else if (value == kValueOff) {
    label = "Off";
    if (status == 0) {
      // Only the boot drive itself gives up being the boot device; another
      // drive's boot setting is left as it is.
      VdIdQdx* boot = nullptr;
      status = step.adapter->getBootVdId(&boot);
      if (status == 0 && (boot == nullptr || boot->getTargetId() != targetIdOf(step.vd))) status = -1;
      delete boot;
      if (status == 0) status = step.adapter->clearBootDevice();
    }
  }
  // Up to the record's write every failure but a refusal (-1) is the
  // record's read.
  const bool unread = status != 0 && status != -1;
  if (status == 0) status = step.adapter->endBiosDataUpdate();
  kept(status);
  if (unread) failedRead(step, "Boot Drive", label, status, "Failed to get the boot settings");
  else if (status != 0) failedRow(step, "Boot Drive", label, status, "Failed to modify Boot Drive setting.");
  else addRow(step, "Boot Drive", label, 0, "-");
  return Next::kNextProperty;
}

SetVdPropCp::Next SetVdPropCp::setDataProtection(Step& step) {
  std::uint8_t supported = 0;
  if (const int status = kept(step.adapter->isPiSupported(&supported))) {
    failedRead(step, "Data Protection", "", status, kCtrlInfoUnread);
    return Next::kNextProperty;
  }
  if (supported != 1) {
    refuse(step, "Data Protection", "", "Not Supported");
    return Next::kNextProperty;
  }
  const int value = valueOf(step, TOKEN_PI);
  if (value == kValueOff) {
    const int status = kept(step.vd->disablePi());
    if (status != 0) failedWrite(step, "Data protection", "Off", status, "Failed to disable Data protection");
    else addRow(step, "Data Protection", "Off", 0, "-");
  } else if (value == kValueOn) {
    refuse(step, "Data Protection", "On", "Enabling Data protection is not supported");
  }
  return Next::kNextProperty;
}

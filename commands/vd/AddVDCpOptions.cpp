// Option validation of the add-virtual-drive command: drive and array
// counts, RAID level, strip, cache, I/O, power-save, exclusive access and
// cache-bypass settings.
#include <cstring>
#include <strings.h>

#include "commands/vd/AddVDCp.h"
#include "cli/services/BuildVariant.h"
#include "cli/services/TypedNumber.h"
#include "model/element/Adapter.h"
#include "model/manager/RaidManager.h"
#include "commands/vd/VdCommandSupport.h"

using namespace vdcmd;

namespace {

constexpr std::size_t kMaxNameLength = 15;

// The level code of a written RAID level; 255 for none or an unknown one.
std::uint8_t levelCode(const std::string& written) {
  if (written.empty()) return 255;
  if (written == "0") return 0;
  if (strcasecmp(written.c_str(), "00") == 0) return 36;
  std::uint64_t typed = 0;
  if (written.size() > 2 || !readTypedNumber(written, 99, &typed)) return 255;
  switch (typed) {
    case 1: return 1;
    case 5: return 5;
    case 6: return 6;
    case 10: return 32;
    case 50: return 33;
    case 60: return 34;
    default: return 255;
  }
}

}  // namespace

int AddVDCp::validateOptions(CmdObject* command) {
  KeyValueLookup options(command->getKeyValues());
  driveCount_ = 0;
  const int lists = options.getKeyCount(kKeyDg);
  for (int i = 0; i < lists; ++i) {
    const int count = intValue(options, kKeyDg, i);
    if (i > 0 && count != intValue(options, kKeyDg, i - 1)) return setResult(-1, "Array size mismatch");
    driveCount_ += count;
  }
  spareListStart_ = driveCount_;
  for (int i = 0; i < options.getKeyCount(kKeyName); ++i) {
    if (textValue(options, kKeyName, i).size() > kMaxNameLength)
      return setResult(-1, "VD name cannot be exceeded more than 15 characters");
  }
  for (int i = 0; i < options.getKeyCount(kKeyZavazideruName); ++i) {
    if (textValue(options, kKeyZavazideruName, i).size() > kMaxNameLength)
      return setResult(-1, "Jasko Cache name cannot be exceeded more than 15 characters");
  }
  const bool wb = has(options, kKeyWb), wt = has(options, kKeyWt), fwb = has(options, kKeyFwb),
             awb = has(options, kKeyAwb);
  if ((wb && wt) || (wb && fwb) || (wt && fwb) || (wb && awb) || (wt && awb) ||
      (has(options, kKeyRa) && has(options, kKeyNoRa)) || (has(options, kKeyDirect) && has(options, kKeyCached)))
    return setResult(-1, "Invalid combination of caching option");
  // quendixkl has one forced write-back word ("AWB", read as FWB) for every
  // edition; quendix's two belong to one edition each.
  if (!kOlderBuild && (fwb || awb) && ((oemId_ == 2 && awb) || (oemId_ != 2 && fwb)))
    return setResult(-1, "Unsupported writecache option");

  drivesPerArray_ = intValue(options, kKeyPdPerArray);
  if (drivesPerArray_ < 0) return setResult(-1, "PD per array doesn't match with the specifed arrays");
  if (drivesPerArray_ != 0) {
    if (driveCount_ % drivesPerArray_ != 0) return setResult(-1, "PD per array doesn't match with the specifed arrays");
    arrayCount_ = driveCount_ / drivesPerArray_;
  } else {
    arrayCount_ = lists;
    if (lists >= 1) drivesPerArray_ = intValue(options, kKeyDg, 0);
  }
  const bool ec = has(options, kKeyRaid) && has(options, kKeyEcCache);
  raidLevel_ = levelCode(ec ? textValue(options, kKeyEcCache) : textValue(options, kKeyRaidType));
  if (raidLevel_ == 32 && driveCount_ <= 3) return setResult(-1, "Invalid RAID level");
  const bool cacheWord = has(options, kKeyTervalune);
  if (has(options, kKeyEach) && (raidLevel_ != 0 || has(options, kKeySize) || has(options, kKeyPdPerArray) ||
                                 has(options, kKeyAfterVd) || cacheWord || has(options, kKeyHotSpare) ||
                                 has(options, kKeyForce)))
    return setResult(-1, "Invalid attributes specified with option each");
  Adapter* a = adapter();
  if (a == nullptr) return setResult(-1, "");
  if (has(options, kKeyBootVolSize) && (ec || raidLevel_ != 1))
    return setResult(-1, "Unsupported RAID level for Boot Volume");
  const bool dff = dff_;
  if (!cacheWord && ec && !dff) return setResult(-1, "Unsupported RAID level");

  stripExponent_ = 255;
  if (has(options, kKeyStrip)) {
    // The value is read in its full range: anything that is not a power
    // of two whose block count fits in 16 bits is a strip error.
    std::uint64_t value = 0;
    if (!options.getKeyValue(kKeyStrip, 0)->readNumber(UINT64_MAX, &value)) {
      stripSizeError_ = 3;
    } else if (value != 0 && value != 65535) {
      const std::uint64_t blocks = value * 2;
      if (value > 0 && value < 32768 && (blocks & (blocks - 1)) == 0) {
        std::uint8_t exponent = 0;
        while ((std::uint64_t{1} << exponent) < blocks) ++exponent;
        stripExponent_ = exponent;
      } else {
        stripSizeError_ = 3;
      }
    }
  } else {
    // The controller's defaults stand for the options not given: one that
    // cannot be read fails the command before anything is sent.
    const int status = a->getDefaultStripSize(&stripExponent_);
    if (status != 0) return setUnread(status, kDefaultsUnread);
  }
  if (cacheWord && raidLevel_ > 1 && raidLevel_ != 255 && !dff)
    return setResult(-1, "Invalid RAID level specifed for creating tervalune VD");
  if (cacheWord) {
    std::uint8_t writeBack = 0;
    const int status = a->isSscWriteBackSupported(&writeBack);
    if (status != 0) return setUnread(status, kCtrlInfoUnread);
    writePolicy_ = writeBack == 1 && raidLevel_ != 0 ? 0 : 1;
    const bool slice = has(options, kKeySlice);
    if (!slice) {
      if (wb) writePolicy_ = 0;
      if (wt) writePolicy_ = 1;
    }
    cacheWritePolicy_ = writePolicy_;
    if (slice) {
      const int policy = a->getDefaultWritePolicy(&writePolicy_);
      if (policy != 0) return setUnread(policy, kDefaultsUnread);
      if (wt) writePolicy_ = 1;
      if (wb) writePolicy_ = 0;
      if (has(options, kKeyCacheWritePolicy))
        cacheWritePolicy_ = intValue(options, kKeyCacheWritePolicy) == kKeyWt ? 1 : 0;
    }
  } else {
    alwaysWriteBack_ = 0;
    const int status = a->getDefaultWritePolicy(&writePolicy_);
    if (status != 0) return setUnread(status, kDefaultsUnread);
    if (wt) writePolicy_ = 1;
    if (wb) writePolicy_ = 0;
    if (fwb || awb) {
      writePolicy_ = 3;
      alwaysWriteBack_ = 1;
    }
    ArrayList<unsigned char>* policies = nullptr;
    bool supported = false;
    if (a->getSupportedWritePolicies(&policies) == 0 && policies != nullptr) {
      for (std::uint16_t i = 0; i < policies->getCount(); ++i) supported = supported || policies->get(i) == writePolicy_;
    }
    delete policies;
    if (!supported) return setResult(3, "Unsupported Write policy");
  }
  int status = a->getDefaultReadPolicy(&readPolicy_);
  if (status != 0) return setUnread(status, kDefaultsUnread);
  // The edition decides the default drive cache.
  status = a->getDefaultPdCachePolicy(&pdCachePolicy_);
  if (status != 0) return setUnread(status, kOemUnread);
  if (has(options, kKeyNoRa)) readPolicy_ = 2;
  if (has(options, kKeyRa)) readPolicy_ = 0;
  if (has(options, kKeyPdCache)) {
    const int value = intValue(options, kKeyPdCache);
    if (value == kValueOn) pdCachePolicy_ = 1;
    else if (value == kValueOff) pdCachePolicy_ = 2;
  }
  ioPolicy_ = has(options, kKeyCached) ? 0 : 1;
  powerSavePolicy_ = 25;
  if (has(options, kKeyDs)) {
    switch (intValue(options, kKeyDs)) {
      case kValueDefault: powerSavePolicy_ = 0; break;
      case kValueAuto: powerSavePolicy_ = 1; break;
      case kValueMax: powerSavePolicy_ = 2; break;
      case kValueMaxNoCache: powerSavePolicy_ = 6; break;
      case kValueNone: powerSavePolicy_ = 254; break;
      default: break;
    }
  }
  exclusiveAccess_ = has(options, kKeyExclusiveAccess) ? 1 : 0;
  if (exclusiveAccess_ != 0) {
    std::uint8_t nodes = 0, unsupported = 0;
    status = a->getMaxControllerNodes(&nodes);
    if (status == 0) status = a->isVdExclusiveAccessUnsupported(&unsupported);
    if (status != 0) return setResult(status, "");
    if (unsupported != 0) {
      report(-1, "Controller doesnot support ExclusiveAccess on a VD");
      return -1;
    }
    if (nodes < 2) {
      report(-1, "Controller does not support Cluster");
      return -1;
    }
  }
  if (has(options, kKeyCbSize)) {
    cacheBypassSize_ = intValue(options, kKeyCbSize);
    cacheBypassMode_ = intValue(options, kKeyCbMode);
    std::uint8_t bypass = 0;
    status = a->isVdCacheBypassSupported(&bypass);
    if (status != 0) return setResult(status, "");
    if (bypass == 0) return setResult(-1, "Controller does not support Cachebypass on a VD ");
    if (cacheBypassMode_ < 0 || cacheBypassMode_ > 7)
      return setResult(-1, "Valid range for  cache bypass mode is from 0 to 7");
    if (cacheBypassSize_ < 0 || cacheBypassSize_ > 7)
      return setResult(-1, "Valid range for cache bypass size is from 0 to 7");
  }
  return 0;
}

/*
 * Reads or changes one controller property, chosen by its number. process turns a bad typed value
 * away before any read, refreshes the configuration, fetches the controller information and checks
 * support for the properties that depend on it, then hands over to get or set. get prints the
 * answer itself, while set hands back a success text that process prints once endCtlrPropUpdate
 * has written the record that beginCtlrPropUpdate read. The adapter number, the controller
 * information and the OEM code with its read status are members that process fills first, so get
 * and set rely on being called after it. A done flag tells process that the printed text is
 * complete and that no failure line may follow.
 */
#include "CpMgmt/CmdPro/AdPropCp.h"

#include <cstring>

#include "model/element/Adapter.h"
#include "model/element/ReportValues.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "CpMgmt/CmdPro/LegacyCpSupport.h"
#include "cli/services/Logging.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/manager/RaidManager.h"
#include "model/element/VirtualDisk.h"

using legacycp::format;
using legacycp::text;

namespace {

constexpr std::uint32_t kOpCtrlInfo = 0x01010000;
constexpr std::uint32_t kOpMfcDefaults = 0x010E0201;
constexpr std::uint32_t kOpBbuStatus = 0x05010000;
// The command id of a read; process treats any other id as a set.
constexpr std::uint16_t kGet = 9;
constexpr int kStatusComponentAbsent = 0x22;
constexpr const char* kParseFailure = "Failed to parse command. Use -h option for usage.\n";

// The order of the two texts carries the sense of the flag. A property held as a "disable" flag
// passes "Disabled" first, so a battery warning state of 1 prints "Disabled" and 0 prints
// "Enabled".
const char* word(bool on, const char* first, const char* second) { return on ? first : second; }

// Properties whose checks or values come from the controller information.
bool needsCtrlInfo(std::uint16_t property, bool isSet) {
  // A property whose get, set or support check looks into info_ must be listed here, otherwise a
  // failed read would leave zeros that look like missing support. For 468 only the set tests a bit
  // of the information; its get asks the adapter alone.
  switch (property) {
    case 202: case 421: case 422: case 424: case 425: case 426: case 427:
    case 449: case 450: case 451: case 456: case 459:
      return true;
    case 468:
      return isSet;
    default:
      return false;
  }
}

// The policy text of a default power-save policy code.
const char* policyText(std::uint32_t code, bool maxWithCache) {
  // Only code 6 depends on maxWithCache: with it, 2 is "Maximum" and 6 is "Maximum without
  // caching"; without it, both read "Maximum". A code not listed gives an empty text, never a null
  // pointer, so the result can go straight into a format.
  switch (code) {
    case 0: return "Controller defined";
    case 1: case 5: return "Automatic";
    case 2: return "Maximum";
    case 6: return maxWithCache ? "Maximum without caching" : "Maximum";
    case 254: return "None";
    default: return "";
  }
}


// A typed value the property cannot take is refused before anything is
// read, so that no failed read stands in for the refusal: -1 with the
// refusal printed (*done for the refusals that end without the set
// failure line), else 0.
[[nodiscard]] int refuseTypedValue(const AdpPropertyPo& record, bool* done) {
  // The checks work on the full 32-bit value because set narrows it afterwards: 300 typed for
  // property 424 would turn into 44 in a byte and be accepted as such.
  const std::uint32_t value = record.getValue();
  auto invalid = []() {
    printMessage(0x13);
    return -1;
  };
  switch (record.getPropertyId()) {
    // Byte fields take no value they cannot hold.
    case 302: case 303: case 421: case 424: case 425: return value > 0xFF ? invalid() : 0;
    case 4176: case 4177: return value > 1 ? invalid() : 0;
    case 901: return value > 2 ? invalid() : 0;
    case 230:
      // Minutes from 30 to 1440 pass, both ends included. Either refusal leaves *done alone, so
      // process adds its set failure line.
      if (value <= 29) {
        text("SpinDown time value should be greater than 30 Minutes\n");
        return -1;
      }
      if (value > 1440) {
        text("SpinDown time value should be less than 1440 Minutes\n");
        return -1;
      }
      return 0;
    // The interval is a byte of hours and the time a minute of the day.
    case 422:
      // The time is checked only when it was typed: 1439, the last minute of the day, passes and
      // 1440 is refused. The interval is checked in either case.
      return value > 0xFF || (record.numIosToOrderGiven != 0 && record.getNumIosToOrder() >= 1440) ? invalid() : 0;
    case 449: case 450:
      // These two take a plain on or off value. Anything else counts as a parse error, whose usage
      // text stands alone, hence *done.
      if (value <= 1) return 0;
      text(record.getPropertyId() == 449 ? kParseFailure : "Failed to parse command. Use -h option for usage. \n");
      *done = true;
      return -1;
    // Zero here does not mean the value is fully checked: process still limits 202 by the
    // controller information, and set itself refuses a value above 1 for 451.
    default: return 0;
  }
}

}  // namespace

int AdpPropertyCp::sendDcmd(std::uint32_t opcode, void* data, CpController* controller) {
  // The size argument is fixed at 0 for this wrapper's callers, whereas set calls the legacycp
  // function directly to pass 76 for the defaults record.
  return legacycp::sendDcmd(controller, opcode, 0, data, 0);
}

// Returns 0 when nothing stands in the way, kWriteBackNotPossible when a battery or drive
// condition does, and kWriteBackUnknown when something could not be read. The reason is printed
// here in the last two cases. For an unknown result writeBackUnread_ also keeps the failing
// status, which get returns as the command's result.
int AdpPropertyCp::isWriteBackPossible(CpController* controller) {
  RaidManager* manager = RaidManager::getInstance(legacycp::controllerOf(controller));
  if (manager == nullptr) {
    printMessage(0x30021, index_);
    writeBackUnread_ = -1;
    return kWriteBackUnknown;
  }
  std::uint8_t battery[64] = {};
  int status = sendDcmd(kOpBbuStatus, battery, controller);
  // A controller without the component answers that it is absent: no
  // battery, which is an answer and not a failed read.
  if (status == kStatusComponentAbsent) {
    // Clearing the buffer again guarantees a type byte of 0 whatever the failed call left there,
    // so an absent component ends in the type test below as "not possible".
    std::memset(battery, 0, sizeof battery);
    status = 0;
  }
  if (status != 0) {
    appLogMessage("CpMgmt/CmdPro/AdPropCp", __LINE__, 3, 3, 0x301, kOpBbuStatus, status);
    legacy::printMessageWithStatus(status, 0x18, index_, "Get BBU Status Failed.");
    writeBackUnread_ = status;
    return kWriteBackUnknown;
  }
  const legacycp::Bytes bbu(battery, sizeof battery);
  const std::uint8_t type = bbu.u8(0);
  if (type == 0) {
    printMessage(0x32408);
    return kWriteBackNotPossible;
  }
  // The conditions are tested in a fixed order and the first that holds ends the method, so one
  // reason at most is printed. This local also hides the helper function word for the rest of the
  // method.
  const std::uint32_t word = bbu.u32(8);
  if (word & (1u << 10)) {
    printMessage(0x32409);
    return kWriteBackNotPossible;
  }
  if (word & (1u << 11)) {
    printMessage(0x3240a);
    return kWriteBackNotPossible;
  }
  // Type 2 skips this test altogether. For the other types bit 5 counts only while bit 12 is
  // clear: a value of 0x20 stops here, but 0x1020 does not. Bits 6, 4 and 1 each count alone.
  if (type != 2) {
    const bool learning = (word & (1u << 6)) != 0 || ((word & (1u << 5)) != 0 && (word & (1u << 12)) == 0) ||
                          (word & (1u << 4)) != 0 || (word & (1u << 1)) != 0;
    if (learning) {
      printMessage(0x3240b);
      return kWriteBackNotPossible;
    }
  }
  // A drive that might be reconstructing, for all that can be read, leaves
  // nothing to say.
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int listed = legacy::vdList(manager, &vds); listed != 0) {
    legacy::printMessageWithStatus(listed, 0x18, index_, "Get VD list Failed.");
    writeBackUnread_ = listed;
    return kWriteBackUnknown;
  }
  // The first drive with the progress flag set settles the answer. A progress read that fails ends
  // the search as unknown instead of moving on, since that drive could be the one that matters.
  // The buffer is declared inside the loop so that it starts at zero for each drive and no flag
  // carries over.
  for (std::uint32_t i = 0; i < vds->getCount(); ++i) {
    VirtualDisk* vd = vds->get(static_cast<std::uint16_t>(i));
    std::uint8_t progress[36] = {};
    if (vd == nullptr) continue;
    if (const int read = vd->getProgress(progress); read != 0) {
      legacy::printMessageWithStatus(read, 0x18, index_, "Get VD progress Failed.");
      writeBackUnread_ = read;
      return kWriteBackUnknown;
    }
    if (progress[0] & 0x08) {
      printMessage(0x3240c);
      return kWriteBackNotPossible;
    }
  }
  return 0;
}

int AdpPropertyCp::process(CpController* controller, ParsedObject* command) {
  // Set before anything else because each message below, even the one for a wrong record type,
  // names the adapter by this number.
  index_ = legacycp::adapterNumber(controller);
  // The cast gives null both for a record of another type and for a null command, and either ends
  // with -1.
  auto* record = dynamic_cast<AdpPropertyPo*>(command);
  if (record == nullptr) {
    printMessage(0x11, index_, "AdpPropertyPo *");
    return -1;
  }
  const bool isGet = record->getCommandId() == kGet;
  const std::uint16_t property = record->getPropertyId();
  if (!isGet) {
    // A refusal has already printed its own text. The set failure line follows it unless
    // refuseTypedValue marked the output as ended.
    bool ended = false;
    if (const int refused = refuseTypedValue(*record, &ended); refused != 0) {
      if (!ended) printMessage(0x31c13, index_);
      return refused;
    }
  }

  RaidManager* manager = RaidManager::getInstance(legacycp::controllerOf(controller));
  if (manager == nullptr) {
    printMessage(0x30021, index_);
    return -1;
  }
  // What could not be had is named with its status, which is the
  // command's result.
  Adapter* adapter = nullptr;
  // The refresh has to come before getAdapter, so that the adapter is looked up in the
  // configuration just read.
  if (const int refreshed = manager->refresh(); refreshed != 0) {
    legacy::printReadFailure(index_, "Failed to get the configuration", refreshed);
    return refreshed;
  }
  // A null adapter reported with status 0 is turned into -1; passing the 0 on would make the
  // command look successful.
  if (const int got = manager->getAdapter(&adapter); got != 0 || adapter == nullptr) {
    legacy::printReadFailure(index_, "Failed to get the adapter", got != 0 ? got : -1);
    return got != 0 ? got : -1;
  }
  // Cleared so that a failed read leaves zeros and nothing from an earlier command. The failure is
  // not fatal at this point: infoRead_ remembers it, and only properties named by needsCtrlInfo
  // stop because of it.
  std::memset(info_, 0, sizeof info_);
  int status = sendDcmd(kOpCtrlInfo, info_, controller);
  infoRead_ = status == 0;
  oem_ = 0;
  // The status is kept, not acted on, because few paths need the OEM code: reading 459, and
  // setting 456 with a count or latency. Those return oemStatus_ themselves when it is not 0.
  oemStatus_ = adapter->getOem(&oem_);

  const std::uint32_t failureLine = isGet ? 0x31c11 : 0x31c13;
  if (needsCtrlInfo(property, !isGet)) {
    // Without the controller information nothing can be said of support.
    if (!infoRead_) {
      legacy::printReadFailure(index_, "Failed to get the controller information", status);
      printMessage(failureLine, index_);
      return status;
    }
    // The refusals in this block hold for get and set alike and return -1 with their own text
    // alone, without the failure line. They also come before beginCtlrPropUpdate, so no update has
    // been opened when they return.
    const legacycp::Bytes info(info_, sizeof info_);
    if (property == 202 && info.u8(1496) > 1) {
      printMessage(0x13);
      return -1;
    }
    // One bit covers 421, 422 and 424 to 427; 423 is left out of the range on purpose of the test
    // and falls to the default refusal in get or set.
    if ((property == 421 || property == 422 || (property >= 424 && property <= 427)) && !info.bit(1509, 4)) {
      text("Adapter does not support Power savings on logical drives.\n");
      return -1;
    }
    if (property >= 449 && property <= 451 && !info.bit(1957, 0)) {
      text("Adapter does not support Emergency Spare.\n");
      return -1;
    }
  }

  bool done = false;
  if (isGet) {
    // status goes in as the result of the controller information read and comes back as the result
    // of the property. A few cases in get return it unchanged, so it must still hold the former
    // when get is called.
    status = get(controller, adapter, *record, status, &done);
    if (done) return status;
    if (status != 0) printMessage(0x31c11, index_);
    return status;
  }

  // The properties record is read first: the change is made in it.
  if (int begin = adapter->beginCtlrPropUpdate()) {
    legacy::printReadFailure(index_, "Failed to get the controller properties", begin);
    printMessage(0x31c13, index_);
    return begin;
  }
  std::string success;
  status = set(controller, adapter, *record, status, &success, &done);
  // Both exits come before endCtlrPropUpdate, so a refused or failed set never reaches the write.
  // done is tested first because its text must not be followed by the failure line.
  if (done) return status;
  if (status != 0) {
    legacy::printMessageWithStatus(status, 0x31c13, index_);
    return status;
  }
  if (const int written = adapter->endCtlrPropUpdate(); written != 0) {
    legacy::printReadFailure(index_, "Failed to write the controller properties", written);
    printMessage(0x31c13, index_);
    return written;
  }
  // 183 and 521 print their own text in set and leave success empty, so the common success line
  // would have nothing to name.
  if (property != 183 && property != 521) printMessage(0x31c12, index_, success.c_str());
  return 0;
}

int AdpPropertyCp::get(CpController* controller, Adapter* a, const AdpPropertyPo& record, int status, bool* done) {
  const std::uint8_t idx = index_;
  const legacycp::Bytes info(info_, sizeof info_);
  std::uint8_t b = 0;
  std::uint16_t w = 0;
  int i = 0;
  // The row helpers take a pointer to an Adapter getter, print only when it returns 0 and pass its
  // status on, so process can add the failure line. Which helper fits a property depends on the
  // getter's parameter type: b, w and i are the scratch variables for byte, 16-bit and int
  // getters.
  auto byteRow = [&](int (Adapter::*getter)(std::uint8_t*), std::uint32_t id) {
    const int s = (a->*getter)(&b);
    if (s == 0) printMessage(id, idx, b);
    return s;
  };
  auto wordRow = [&](int (Adapter::*getter)(std::uint16_t*), std::uint32_t id) {
    const int s = (a->*getter)(&w);
    if (s == 0) printMessage(id, idx, w);
    return s;
  };
  auto byteSwitch = [&](int (Adapter::*getter)(std::uint8_t*), std::uint32_t id, const char* on, const char* off) {
    const int s = (a->*getter)(&b);
    if (s == 0) printMessage(id, idx, word(b != 0, on, off));
    return s;
  };
  auto intSwitch = [&](int (Adapter::*getter)(int*), std::uint32_t id, const char* on, const char* off) {
    const int s = (a->*getter)(&i);
    if (s == 0) printMessage(id, idx, word(i != 0, on, off));
    return s;
  };

  switch (record.getPropertyId()) {
    case 479: return byteRow(&Adapter::getRebuildRate, 0x31c03);
    case 480: return byteRow(&Adapter::getPatrolReadRate, 0x31c04);
    case 195: return byteRow(&Adapter::getbgiRate, 0x31c05);
    case 518: return byteRow(&Adapter::getCcRate, 0x31c06);
    case 196: return byteRow(&Adapter::getReconRate, 0x31c07);
    case 197: return byteRow(&Adapter::getSpinupDriveCount, 0x31c08);
    case 198: return byteRow(&Adapter::getspinupDelay, 0x31c09);
    case 203: return byteRow(&Adapter::getcacheFlushInterval, 0x31c01);
    case 201: return wordRow(&Adapter::getpredFailPollInterval, 0x31c02);
    case 205: return byteRow(&Adapter::getEccBucketSize, 0x31c0e);
    case 206: return wordRow(&Adapter::getEccBucketLeakRate, 0x31c0f);
    case 207: return wordRow(&Adapter::getEccBucketCount, 0x31c10);
    case 208: return byteRow(&Adapter::getAbortCCOnError, 0x31c14);
    case 302: return byteRow(&Adapter::getViewSpace, 0x36503);
    case 303: return byteRow(&Adapter::getAutoSnapshotSpace, 0x36504);
    case 424: return byteRow(&Adapter::getSpinUpEncDrvCnt, 0x36508);
    case 425: return byteRow(&Adapter::getSpinUpEncDelay, 0x36509);
    case 426: return byteRow(&Adapter::getDisableLDPSInterval, 0x36506);
    case 427: {
      // The time is a minute of the day and is shown as hours and minutes: 135 prints as 2 and 15.
      const int s = a->getDisableLdPsTime(&w);
      if (s == 0) printMessage(0x36507, idx, w / 60, w % 60);
      return s;
    }
    case 481: return byteRow(&Adapter::getLimitMaxRateSATAto3G, 0x37233);
    case 182: return intSwitch(&Adapter::getJBODState, 0x36088, "Enabled", "Disabled");
    case 202: return byteSwitch(&Adapter::getClusterState, 0x31c0b, "Enabled", "Disabled");
    case 204: return byteSwitch(&Adapter::getBatteryWarningState, 0x31c0c, "Disabled", "Enabled");
    case 213: return byteSwitch(&Adapter::getOnlineCtrlResetState, 0x31c17, "Disabled", "Enabled");
    case 214: return byteSwitch(&Adapter::getBootWithPinnedCacheState, 0x31c18, "Enabled", "Disabled");
    case 222: return byteSwitch(&Adapter::getRestoreHotSpareOnInsertState, 0x31c16, "Enabled", "Disabled");
    case 225: return intSwitch(&Adapter::getSSDSMARTCopyBackState, 0x36114, "Enabled", "Disabled");
    case 227: return byteSwitch(&Adapter::getMaintPDFailHistState, 0x36119, "Enabled", "Disabled");
    case 228: return intSwitch(&Adapter::getPrCorrectUncfgdAreas, 0x36085, "Enabled", "Disabled");
    case 254: return byteSwitch(&Adapter::getExposeEnclDevicesState, 0x3611b, "Enabled", "Disabled");
    case 330: return byteSwitch(&Adapter::isDiskActivityUsedForLocate, 0x37205, "Enabled", "Disabled");
    case 389: return intSwitch(&Adapter::getCopyBackState, 0x36054, "Disabled", "Enabled");
    case 390: return intSwitch(&Adapter::getSMARTCopyBackState, 0x36058, "Enabled", "Disabled");
    case 391: return intSwitch(&Adapter::getLoadBalanceState, 0x36059, "Disabled", "Auto");
    case 392: return intSwitch(&Adapter::getUseFDEOnlyEncrypt, 0x36066, "Enabled", "Disabled");
    // The byteSwitch helper does not fit here: the getter takes a second pointer, and message
    // 0x3720c wants the text before the adapter number.
    case 437: {
      const int s = a->getDpmConfig(&b, nullptr);
      if (s == 0) printMessage(0x3720c, word(b != 0, "Enabled", "Disabled"), idx);
      return s;
    }
    case 452: return byteSwitch(&Adapter::getPreventPIImport, 0x31f10, "Enabled", "Disabled");
    case 472: return byteSwitch(&Adapter::getForceSgpioState, 0x37216, "Enabled", "Disabled");
    case 4176: return intSwitch(&Adapter::getNCQState, 0x36201, "Disabled", "Enabled");
    case 901: {
      const int s = a->getalarmState(&b);
      if (s == 0) {
        printMessage(0x31c0d, idx,
                     b == 0   ? "Disabled"
                     : b == 1 ? "Enabled"
                     : b == 2 ? "Silenced"
                     : b == 3 ? "Missing"
                              : "Unknown");
      }
      return s;
    }
    case 4177: return intSwitch(&Adapter::getAutoEnhancedImportState, 0x36083, "Enabled", "Disabled");
    case 199: {
      const int s = a->getcoercionMode(&b);
      // Only 0 and 2 have texts of their own; every other value shows as "128MB".
      if (s == 0) printMessage(0x31c0a, idx, b == 0 ? "Disabled" : b == 2 ? "1GB" : "128MB");
      return s;
    }
    case 209: {
      static const char* const kTexts[] = {"None", "SGPIO", "i2c SEP", "SGPIO/i2c SEP"};
      const int s = a->getautoDetectBackPlaneState(&b);
      // The bound must be tested before the table is indexed, as the table has entries for 0 to 3
      // only.
      if (s == 0) printMessage(0x31c15, idx, b < 4 ? kTexts[b] : "Unknown");
      return s;
    }
    case 183:
      text("Not Supported\n");
      return status;
    case 262: {
      const int possible = isWriteBackPossible(controller);
      // Unknown has to be told apart first, because its reason is already printed and its status
      // is the command's result. "Not possible" is a valid answer to the question, so it prints
      // its line and returns 0.
      if (possible == kWriteBackUnknown) return writeBackUnread();
      if (possible != 0) {
        printMessage(0x36081, idx);
        return 0;
      }
      printMessage(0x36082, idx);
      return 0;
    }
    case 226: case 229: case 230: {
      std::uint8_t supported = 0;
      const int s = a->isPowerStateSupported(&supported);
      if (s != 0) return s;
      // Lack of support is an answer to a get, so s, which is 0 here, is returned and no failure
      // line follows. The same finding in set returns -1.
      if (supported != 1) {
        printMessage(0x36117, idx);
        return s;
      }
      const std::uint16_t property = record.getPropertyId();
      if (property == 226) return intSwitch(&Adapter::getEnableSpinDnUnconfState, 0x36068, "Enabled", "Disabled");
      if (property == 229) return intSwitch(&Adapter::getDisableSpinDnHSState, 0x36086, "Disabled", "Enabled");
      return wordRow(&Adapter::getSpinDownTime, 0x36087);
    }
    case 453: {
      std::uint8_t supported = 0;
      const int s = a->isPiSupported(&supported);
      if (s != 0) return s;
      if (supported == 0) {
        printMessage(0x31f0b, idx);
        return s;
      }
      return byteSwitch(&Adapter::getPreventEnablePI, 0x31f0a, "Enabled", "Disabled");
    }
    case 468: return byteSwitch(&Adapter::getSSDPatrolReadState, 0x36080, "Enabled", "Disabled");
    case 421: {
      const int s = a->getDefaultLDPSPolicy(&b);
      if (s != 0) return s;
      std::uint8_t withCache = 0;
      // Only code 6 has a text that depends on caching support, so the second read is made for it
      // alone. If that read fails the code is shown as plain "Maximum" and the get still succeeds.
      if (b == 6 && a->isPowerSaveMaxWithCacheSupported(&withCache) != 0) withCache = 0;
      printMessage(0x36505, idx, policyText(b, withCache != 0));
      return s;
    }
    case 449: case 450: {
      std::uint8_t supported = 0;
      const int s = a->isEmergencySparesSupported(&supported);
      if (s != 0) return s;
      // status is 0 at this point, since process has already turned the property away if the
      // controller information could not be read.
      if (supported == 0) return status;
      std::uint8_t global = 0, unconfigured = 0;
      // A setting that cannot be read is not shown as off.
      if (int g = a->getUseGlobalSparesForEmergency(&global)) return g;
      if (int u = a->getUseUnconfGoodForEmergency(&unconfigured)) return u;
      // Reading 449 or 450 gives the same line, because both settings are read and shown together.
      text(global && unconfigured ? "Emergency Spare : Unconfigured Good & Global HotSpare"
           : global               ? "Emergency Spare : Global HotSpare"
           : unconfigured         ? "Emergency Spare : Unconfigured Good"
                                  : "Emergency Spare : None");
      return 0;
    }
    case 451: {
      std::uint8_t supported = 0;
      const int s = a->isEmergencySparesSupported(&supported);
      if (s != 0) return s;
      if (supported == 0) return status;
      const int r = a->getUseEmergencySparesForSMARTer(&b);
      if (r == 0) {
        text(format("%s %s", "Emergency Spare For SMARTer:", b != 0 ? "Enabled" : "Disabled"));
        printMessage(0x2);
      }
      return r;
    }
    case 456:
      if (!info.bit(1957, 5)) {
        text("Fw Not Support Perf Tuning\n");
        *done = true;
        return -1;
      }
      // The mode sits in the low two bits of the byte. The values 2 and 3 print no line, and the
      // get still returns status, which is 0 here.
      if ((info.u8(1583) & 0x03) == 0) text("Perf Tuned Mode : Best IOPS\n");
      if ((info.u8(1583) & 0x03) == 1) text("Perf Tuned Mode : Least Latency\n");
      return status;
    case 459: {
      if (!info.bit(1957, 5)) {
        text("Fw Not Support Perf Tuning\n");
        *done = true;
        return -1;
      }
      // The OEM code decides the unit of the second value, so without it no row could be labelled
      // correctly.
      if (oemStatus_ != 0) return oemStatus_;
      // A mode that cannot be read has no line; the first failure is the
      // result.
      int s = 0;
      for (std::uint8_t mode = 0; mode < 2; ++mode) {
        std::uint8_t flushLines = 255, second = 255;
        const int read = a->getPerfTunerValues(mode, &flushLines, &second);
        if (read != 0) {
          if (s == 0) s = read;
          continue;
        }
        // The second value is held in steps: 25 ms for OEM code 2 and 10 IOs otherwise. A stored 4
        // therefore prints as 100 ms or as 40 IOs. The set of 456 divides by the same steps, and
        // the two must be changed together.
        if (oem_ == 2) {
          text(format("Perf Tuned Mode : %d, %s = %d, %s = %d\n", mode, " Max Flush lines", flushLines,
                      " Max PD I/O Latency(ms)", second * 25));
        } else {
          text(format("Perf Tuned Mode : %d, %s = %d, %s = %d\n", mode, " Max Flush lines", flushLines,
                      " Number Order IOs ", second * 10));
        }
      }
      return s;
    }
    case 521: {
      const int s = a->getHaType(&b);
      if (s == 0) text(format("\n Adapter %d: Controller HA Type : %d \n", idx, b));
      return s;
    }
    default:
      printMessage(0x13);
      return -1;
  }
}

int AdpPropertyCp::set(CpController* controller, Adapter* a, const AdpPropertyPo& record, int status,
                       std::string* success, bool* done) {
  const std::uint8_t idx = index_;
  const legacycp::Bytes info(info_, sizeof info_);
  const std::uint32_t value = record.getValue();
  // The setters differ in parameter width and many take an address, so the value is held in three
  // named variables. For properties bounded by refuseTypedValue the narrowing loses nothing.
  std::uint8_t b = static_cast<std::uint8_t>(value);
  std::uint16_t w = static_cast<std::uint16_t>(value);
  int i = static_cast<int>(value);
  auto invalid = [&]() {
    printMessage(0x13);
    return -1;
  };
  // The typed value was checked before anything was read
  // (refuseTypedValue).
  auto result = [&](int s, const std::string& textOnSuccess) {
    // The text is stored only for a setter that returned 0; the status passes through unchanged,
    // so process can print it on failure.
    if (s == 0) *success = textOnSuccess;
    return s;
  };

  switch (record.getPropertyId()) {
    case 479: return result(a->setRebuildRate(&b), format("rebuild rate to %d%%", b));
    case 480: return result(a->setpatrolReadRate(&b), format("Patrol Read Rate to %d%%", b));
    case 195: return result(a->setbgiRate(&b), format("BGI Rate to %d%%", b));
    case 518: return result(a->setCcRate(&b), format("Check consistency rate to %d%%", b));
    case 196: return result(a->setReconRate(&b), format("Reconstruction Rate to %d%%", b));
    case 197: return result(a->setspinupDriveCount(&b), format("Spin up Drive Count to %d", b));
    case 198: return result(a->setspinupDelay(&b), format("Spin up delay to %ld", static_cast<long>(b)));
    case 203:
      return result(a->setcacheFlushInterval(&b), format("Cache Flash Interval to %ld", static_cast<long>(b)));
    case 201: return result(a->setpredFailPollInterval(&w), format("Predictive Fail Poll Interval to %d Seconds", w));
    case 205: return result(a->setEccBucketSize(b), format("Ecc Bucket size to %d", b));
    case 206: return result(a->setEccBucketLeakRate(w), format("Ecc Bucket leak rate to %dminutes", w));
    case 208: return result(a->setAbortCCOnError(b), format("Abort CC On Error to %s", word(b != 0, "Enable", "Disable")));
    case 302:
      return result(a->setViewSpace(b), format("Default View Space to %d Percent", b));
    case 303:
      return result(a->setAutoSnapshotSpace(b), format("Auto Snapshot Space to %d Percent", b));
    case 424:
      return result(a->setSpinUpEncDrvCnt(b), format("Spin up enclosure drive count to %d", b));
    case 425:
      return result(a->setSpinUpEncDelay(b), format("Spin up enclosure delay to %d", b));
    case 481:
      return result(a->setLimitMaxRateSATAto3G(b),
                    format("Limit SATA speed to 3Gbps : %s", word(b != 0, "Enabled", "Disabled")));
    case 182: return result(a->setJBODState(&i), format("JBOD to %s", word(i != 0, "Enable", "Disable")));
    case 202: return result(a->setClusterState(value), format("cluster to %s", word(value != 0, "Enable", "Disable")));
    case 204:
      return result(a->setBatteryWarningState(b), format("Battery Warning to %s", word(b != 0, "Disable", "Enable")));
    case 213:
      return result(a->setOnlineCtrlResetState(b),
                    format("Online Controller Reset %s", word(b != 0, "Disabled", "Enabled")));
    case 214:
      return result(a->setBootWithPinnedCacheState(b),
                    format("Boot with Pinned Cache %s", word(b != 0, "Enabled", "Disabled")));
    case 222:
      return result(a->setRestoreHotSpareOnInsertState(b),
                    format("Restore Hot Spare on Insertion is %s", word(b != 0, "Enabled", "Disabled")));
    case 225:
      return result(a->setSSDSMARTCopyBackState(&i),
                    format("Copyback on SMART error for SSD device is %s", word(i != 0, "Enable", "Disable")));
    case 227:
      return result(a->setMaintPDFailHistState(&b),
                    format("Maintain PD Fail History is %s", word(b != 0, "Enable", "Disable")));
    case 228:
      return result(a->setPrCorrectUncfgdAreas(&i),
                    format("PR Correct Unconfigured Areas to %s", word(i != 0, "Enable", "Disable")));
    case 254:
      return result(a->setExposeEnclDevicesState(&b),
                    format("Expose Enclosure Devices to %s", word(b != 0, "Enable", "Disable")));
    case 330:
      return result(a->setUseDiskActivityForLocate(b),
                    format("Use Disk Activity For Locate to %s", word(b != 0, "Enabled", "Disabled")));
    case 389: return result(a->setCopyBackDisabled(&i), format("CopyBack to %s", word(i != 0, "Disable", "Enable")));
    case 390:
      return result(a->setSMARTCopyBackState(&i),
                    format("Copyback on SMART error is %s", word(i != 0, "Enable", "Disable")));
    case 391: {
      int automatic = value == 0 ? 1 : 0;
      return result(a->setLoadBalanceState(&automatic),
                    format("Load Balance Mode to %s", word(value != 0, "Disable", "Auto")));
    }
    case 392:
      return result(a->setUseFDEOnlyEncrypt(&i),
                    format("Use FDE Only Encryption to %s", word(i != 0, "Enable", "Disable")));
    case 437: return result(a->setDpmConfig(b, 0), format("DPM is %s", word(b != 0, "Enabled", "Disabled")));
    case 452:
      return result(a->setPreventPIImport(&b), format("Prevent PI Import to %s", word(b != 0, "Enable", "Disable")));
    case 472: return result(a->setForceSgpioState(&b), format("ForceSGPIO to %s", word(b != 0, "Enable", "Disable")));
    case 4176:
      return result(a->setNCQState(b), format("NCQ to %s", word(b != 0, "Disabled", "Enabled")));
    case 901:
      // refuseTypedValue lets only 0, 1 and 2 through, so "Disabled" stands for 0 alone. The state
      // 3 that get shows as "Missing" cannot be set.
      return result(a->setalarmState(b),
                    format("alarm to %s", b == 2 ? "Silenced" : b == 1 ? "Enabled" : "Disabled"));
    case 4177:
      return result(a->setAutoEnhancedImportState(b),
                    format("Auto Enhanced Import to %s", word(b != 0, "Enable", "Disable")));
    case 199: return result(a->setcoercionMode(&b), format("Coercion Mode to %d", b));
    case 209: return result(a->setautoDetectBackPlaneState(&b), format("AutoDetect Backplane Disabled to : %d", b));
    case 183:
      text("Not Supported\n");
      return status;
    case 226: case 229: case 230: {
      std::uint8_t supported = 0;
      int s = a->isPowerStateSupported(&supported);
      if (s != 0) return s;
      // Unlike in get, lack of support fails the command here: -1 makes process stop before the
      // properties are written.
      if (supported != 1) {
        printMessage(0x36117, idx);
        return -1;
      }
      const std::uint16_t property = record.getPropertyId();
      if (property == 226) {
        return result(a->setEnableSpinDnUnconfState(b),
                      format("%s Spin Down of Unconfigured Drives : ", b == 1 ? "Enable" : "Disable"));
      }
      if (property == 229) {
        return result(a->setDisableSpinDnHSState(b),
                      b == 1 ? "Disable spin Down of Hot Spares : " : "Enable spin Down of Hot Spares : ");
      }
      // The time can reach 1440 minutes, which does not fit a byte, so the 16-bit copy is passed.
      return result(a->setSpinDownTime(w), format("SpinDown time: %d minutes", w));
    }
    case 453: {
      std::uint8_t supported = 0;
      int s = a->isPiSupported(&supported);
      if (s != 0) return s;
      if (supported == 0) {
        printMessage(0x31f0b, idx);
        return -1;
      }
      return result(a->setPreventEnablePI(&b), format("PI to %s", word(b != 0, "Enable", "Disable")));
    }
    case 468:
      if (!info.bit(1957, 6)) {
        printMessage(0x37215, idx);
        return -1;
      }
      return result(a->setSSDPatrolReadState(b),
                    format("Patrol Read on SSD Devices is %s", word(b != 0, "Enable", "Disable")));
    case 421: {
      std::uint32_t code = value;
      const bool withCache = info.bit(1509, 5);
      // Without this support bit the controller has one maximum level, stored as 6. A typed 2 is
      // then passed as 6 and reported as "Maximum", while a typed 6 is refused. With the bit, 2
      // and 6 go through as typed and are reported as "Maximum" and "Maximum without caching".
      if (!withCache) {
        if (code == 6) {
          text("Invalid power savings level input.\n");
          *done = true;
          return -1;
        }
        if (code == 2) code = 6;
      }
      return result(a->setDefaultLDPSPolicy(static_cast<std::uint8_t>(code)),
                    format("Default LD power savings policy to %s", policyText(code, withCache)));
    }
    case 422: {
      std::uint8_t defaults[100] = {};
      // The size passed, 76, stays below the 100 bytes of the buffer and covers byte 55, which is
      // tested below.
      const int s = legacycp::sendDcmd(controller, kOpMfcDefaults, 0, defaults, 76);
      if (s != 0) {
        appLogMessage("CpMgmt/CmdPro/AdPropCp", __LINE__, 3, 3, 0x301, kOpMfcDefaults, s);
        *done = true;
        return legacy::defaultsUnread(s);
      }
      // 0xFF needs its own test because it also has bit 0x40 set: 0x40 passes, while 0x3F and 0xFF
      // are both refused.
      if (defaults[55] == 0xFF || (defaults[55] & 0x40) == 0) {
        text("Failed to schedule disable power savings on the adapter.\n");
        *done = true;
        return -1;
      }
      // The interval is a byte of hours and the time a minute of the day.
      const std::uint32_t minutes = record.getNumIosToOrder();
      int r = a->setDisableLDPSInterval(b);
      // The time travels in the record's numIosToOrder field. It is set only if it was typed and
      // the interval was accepted; otherwise the stored time is not touched. A typed 90 is what
      // get of 427 would show as 1 and 30.
      if (r == 0 && record.numIosToOrderGiven != 0) r = a->setDisableLdPsTime(static_cast<std::uint16_t>(minutes));
      return result(r, "Disable LD power saving schedule ");
    }
    case 449:
      return result(a->setUseGlobalSparesForEmergency(&b), format("Emergency GHSP : %s", word(b != 0, "Enabled", "Disabled")));
    case 450:
      return result(a->setUseUnconfGoodForEmergency(&b),
                    format("Emergency Unconfigured Good Spare : %s", word(b != 0, "Enabled", "Disabled")));
    case 451:
      if (value > 1) {
        text(kParseFailure);
        *done = true;
        return -1;
      }
      return result(a->setUseEmergencySparesForSMARTer(&b),
                    format("Emergency Spare for SMARTER : %s", word(b != 0, "Enabled", "Disabled")));
    case 456: {
      if (!info.bit(1957, 5)) {
        text("Fw Not Support Perf Tuning\n");
        *done = true;
        return -1;
      }
      const std::uint8_t mode = b;
      const bool countGiven = record.numIosToOrderGiven != 0;
      const bool latencyGiven = record.maxPdLatencyMsGiven != 0;
      // A mode typed alone does not need the OEM code, so a failed OEM read matters only when a
      // count or latency came with it.
      if ((countGiven || latencyGiven) && oemStatus_ != 0) return oemStatus_;
      int s = a->setPerfMode(mode);
      if (s != 0) return s;
      *success = format("Perf Mode :  %d", mode);
      // The mode alone is a complete command, and its success text is already in place.
      if (!countGiven && !latencyGiven) return 0;
      // OEM code 2 works with a latency and every other code with an IO count. The option that
      // belongs to the controller must be present; if both were typed, the other one is ignored. A
      // refusal here comes after setPerfMode, but returns -1 with *done, so process leaves before
      // endCtlrPropUpdate.
      if (oem_ == 2 && !latencyGiven) {
        text("numOrderIOs is an Invalid option\n");
        *done = true;
        return -1;
      }
      if (oem_ != 2 && !countGiven) {
        text("maxPDLatency is an Invalid option\n");
        *done = true;
        return -1;
      }
      const std::uint8_t lines = record.getMaxFlushLines();
      if (oem_ == 2) {
        const std::uint8_t latency = record.getMaxPdLatencyMs();
        // Integer division drops the remainder, so 100 and 110 both pass 4, which get of 459
        // multiplies back to 100.
        s = a->setPerfTunerValue(mode, lines, static_cast<std::uint8_t>(latency / 25));
        if (s == 0) {
          *success = format("Perf Mode :  %d Max Flush Lines :  %d , Max PD I/O Latency(ms) : %d \n", mode, lines,
                            latency);
        }
        return s;
      }
      const std::uint8_t count = static_cast<std::uint8_t>(record.getNumIosToOrder());
      // The count goes in steps of ten: 40 is passed as 4.
      s = a->setPerfTunerValue(mode, lines, static_cast<std::uint8_t>(count / 10));
      if (s == 0) {
        *success = format("Perf Mode :  %d Max Flush Lines :  %d , Number of Order IOs : %d \n", mode, lines, count);
      }
      return s;
    }
    case 521: {
      const int s = a->setHaType(b);
      if (s == 0) text(format("\n Adapter %d: Controller HA Type set to: %d \n", idx, b));
      return s;
    }
    default:
      // Some properties that get knows end here: 207, 262, 426, 427 and 459. The values behind 426
      // and 427 are changed through 422, and those behind 459 through 456.
      return invalid();
  }
}

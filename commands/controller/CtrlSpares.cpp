// Drive-failure handling and spares: restore hot spare on insertion, SMART
// errors, drive-failure event options, emergency spares, fail history,
// copyback, SMART poll interval, auto rebuild, the ECC bucket and the
// bad-block count.
#include "model/element/Adapter.h"
#include "cli/frontend/KeyValue.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/controller/CtrlBranches.h"

using ctrlcmd::format;

namespace {

void showFlag(CtrlCommand& run, const char* name, int (Adapter::*get)(std::uint8_t*), const char* failure) {
  std::uint8_t value = 0;
  const int status = (run.adapter->*get)(&value);
  run.addResult(name, status, value == 1 ? "ON" : "OFF", failure);
}

// The on/off setting of the current option: 1 for ON, 0 for OFF, -1 after
// a refusal.
int onOff(CtrlCommand& run, const char* name) { return run.choice(name, {"OFF", "ON"}); }

}  // namespace

void showRestoreHotSpare(CtrlCommand& run) {
  showFlag(run, "restoreHotSpareOnInsertion", &Adapter::getRestoreHotSpareOnInsertState,
           "getRestoreHotSpareOnInsertState failed");
}

void setRestoreHotSpare(CtrlCommand& run) {
  const int on = onOff(run, "restoreHotSpareOnInsertion");
  // The test comes after onOff on purpose: a checking run must still refuse a wrong word, and -1
  // must not reach the cast below, where it would become 255.
  if (on < 0 || run.checking) return;
  const int status = run.adapter->setRestoreHotSpareOnInsertState(static_cast<std::uint8_t>(on));
  run.addResult("restoreHotSpareOnInsertion", status, run.text, "setRestoreHotSpareOnInsertState failed");
}

void showFailPdOnSmartError(CtrlCommand& run) {
  showFlag(run, "failPdOnSmartError", &Adapter::getFailPdOnSmartError, "failPdOnSmartError failed");
}

void setFailPdOnSmartError(CtrlCommand& run) {
  const int on = onOff(run, "failPdOnSmartError");
  if (on < 0 || run.checking) return;
  // This setter takes a pointer, so the flag needs a local of the exact width;
  // setRestoreHotSpareOnInsertState takes its flag by value.
  std::uint8_t value = static_cast<std::uint8_t>(on);
  const int status = run.adapter->setFailPdOnSmartError(&value);
  run.addResult("failPdOnSmartError", status, run.text, "failPdOnSmartError failed");
}

void showMaintainPdFailHistory(CtrlCommand& run) {
  showFlag(run, "maintainPdFailHistory", &Adapter::getMaintPDFailHistState, "getMaintPDFailHistState failed");
}

void setMaintainPdFailHistory(CtrlCommand& run) {
  const int on = onOff(run, "maintainPdFailHistory");
  if (on < 0 || run.checking) return;
  std::uint8_t value = static_cast<std::uint8_t>(on);
  const int status = run.adapter->setMaintPDFailHistState(&value);
  run.addResult("maintainPdFailHistory", status, run.text, "setMaintPDFailHistState failed");
}

void showAutoRebuild(CtrlCommand& run) {
  // The adapter reports whether auto rebuild is disabled, so the text is turned round: 1 prints
  // OFF and 0 prints ON.
  std::uint8_t disabled = 0;
  const int status = run.adapter->getautoRbldState(&disabled);
  run.addResult("AutoRebuild", status, disabled == 1 ? "OFF" : "ON", "getautoRbldState failed");
}

void setAutoRebuild(CtrlCommand& run) {
  const int on = onOff(run, "AutoRebuild");
  if (on < 0 || run.checking) return;
  // Inverse of the typed word, to match showAutoRebuild: autorebuild=off gives on = 0 and so
  // disabled = 1. The result row still shows the word from run.text, not the flag that was sent.
  std::uint8_t disabled = on == 1 ? 0 : 1;
  const int status = run.adapter->setautoRbldState(&disabled);
  run.addResult("AutoRebuild", status, run.text, "setautoRbldState failed");
}

void showSmartPollInterval(CtrlCommand& run) {
  std::uint16_t value = 0;
  const int status = run.adapter->getpredFailPollInterval(&value);
  run.addResult("SmartPollInterval", status, format("%d sec", value), "getpredFailPollInterval failed");
}

void setSmartPollInterval(CtrlCommand& run) {
  long long value = 0;
  // The range check stands before run.checking in the condition, so it also runs when nothing is
  // to be written. Swapping the two would let a checking run accept 65536.
  if (!run.number("SmartPollInterval", 0, 65535, "Valid range for SmartPollInterval is from 0 to 65535", &value) ||
      run.checking)
    return;
  // The range ends at the largest 16-bit value, so the cast loses nothing; a wider range would
  // wrap, 65536 becoming 0.
  std::uint16_t seconds = static_cast<std::uint16_t>(value);
  const int status = run.adapter->setpredFailPollInterval(&seconds);
  run.addResult("SmartPollInterval", status, format("%d second(s)", seconds), "setpredFailPollInterval failed");
}

void showEccBucketSize(CtrlCommand& run) {
  std::uint8_t value = 0;
  const int status = run.adapter->getEccBucketSize(&value);
  run.addResult("EccBucketSize", status, format("%d", value), "getEccBucketSize failed");
}

void setEccBucketSize(CtrlCommand& run) {
  long long value = 0;
  // The upper limit is what the one-byte setter argument can hold. The range has to stay within 0
  // to 255 as long as the value is cast to a byte below.
  if (!run.number("EccBucketSize", 0, 255, "Valid range for ECC Bucket size is from 0 to 255", &value) || run.checking)
    return;
  const int status = run.adapter->setEccBucketSize(static_cast<std::uint8_t>(value));
  run.addResult("EccBucketSize", status, run.text, "Failed to set EccBucketSize");
}

void showEccBucketLeakRate(CtrlCommand& run) {
  std::uint16_t value = 0;
  const int status = run.adapter->getEccBucketLeakRate(&value);
  run.addResult("EccBucketLeakRate", status, format("%d min", value), "getEccBucketLeakRate failed");
}

void setEccBucketLeakRate(CtrlCommand& run) {
  long long value = 0;
  if (!run.number("EccBucketLeakRate", 0, 65535, "Valid range for ECC Bucket Leake is from 0 to 65535", &value) ||
      run.checking)
    return;
  const int status = run.adapter->setEccBucketLeakRate(static_cast<std::uint16_t>(value));
  // The conversion %d reads an int, so the long long is narrowed first. It is at most 65535 here,
  // and 500 is shown as "500 minutes".
  run.addResult("EccBucketLeakRate", status, format("%d minutes", static_cast<int>(value)),
                "setEccBucketLeakRate failed");
}

void showBadBlocks(CtrlCommand& run) {
  std::uint64_t count = 0;
  const int status = run.adapter->getBadBlockCount(&count, 0, nullptr);
  // The cast makes the argument match %llu on platforms where the 64-bit type is unsigned long.
  run.addResult("Bad Block Count", status, format("%llu", static_cast<unsigned long long>(count)),
                "BadBlockCount failed");
}

// ---- drive-failure event options ----

namespace {

// Name used for the option group as a whole: in the unsupported row, in the rows of failed reads
// and for values out of range. A setting that was read or written is reported under its own name.
constexpr const char* kEventOptions = "Drive Failure Event Options";

const char* detectionName(std::uint8_t v) {
  static const char* const kNames[] = {"Disabled", "Enabled, High latency is OK", "Enabled, High latency is Not OK",
                                       "Enabled, Use NVDATA value"};
  // The mask keeps the index inside the four names whatever byte the controller returns: 3 picks
  // the last name and 5 picks the same as 1. A name added to the table would need a wider mask.
  return kNames[v & 3];
}

const char* thresholdName(std::uint8_t v) {
  static const char* const kNames[] = {"Every 8 Hours", "Every 1 Hours", "Every 15 minutes", "Every 5 minutes"};
  return kNames[v & 3];
}

}  // namespace

void showPdFailEventOptions(CtrlCommand& run) {
  // The same capability bit guards the show and the set function, so the three settings are
  // neither read nor written on a controller without it.
  if (!run.infoBit(1518, 0))
    return run.unsupported(kEventOptions, "Controller does not support Drive Failure Event Options");
  std::uint8_t value = 0;
  int status = run.adapter->getPDDgdDetectionType(&value);
  if (status != 0) run.addResult(kEventOptions, status, "", "getPDDgdDetectionType failed");
  else run.addResult("Drive Detection Type", 0, detectionName(value), "");
  // Cleared before the next read so that no value is carried over from the previous one. The three
  // reads are independent: a failed one adds its failure row and the next is still tried.
  value = 0;
  status = run.adapter->getPDDgdCorrectiveAction(&value);
  if (status != 0) run.addResult(kEventOptions, status, "", "getPDDgdCorrectiveAction failed");
  else run.addResult("Drive Corrective Action", 0, value != 0 ? "Take Corrective Action" : "Only Log Events", "");
  value = 0;
  status = run.adapter->getPDDgdErrorThreshold(&value);
  if (status != 0) run.addResult(kEventOptions, status, "", "getPDDgdErrorThreshold failed");
  else run.addResult("Drive Error Threshold", 0, thresholdName(value), "");
}

void setPdFailEventOptions(CtrlCommand& run) {
  if (!run.infoBit(1518, 0))
    return run.unsupported(kEventOptions, "Controller does not support Drive Failure Event Options");
  // One row per sub-option: its key, the highest accepted number, the adapter's setter and the
  // texts. The lowest number is 0 for each of them, and the highest must fit the setter's byte.
  struct EventOption {
    std::uint16_t key;
    long long highest;
    const char* name;
    int (Adapter::*set)(std::uint8_t);
    const char* failure;
    const char* rangeText;
  };
  static const EventOption kOptions[] = {
      {TOKEN_DETECTION_TYPE, 3, "Drive Detection Type", &Adapter::setPDDgdDetectionType,
       "setPDDgdDetectionType failed", "Valid range for Detection Physical drive is from 0 to 3"},
      {TOKEN_CORRECTIVE_ACTION, 1, "Drive Corrective Action", &Adapter::setPDDgdCorrectiveAction,
       "setPDDgdCorrectiveAction failed", "Valid range for Drive corrective Action is from 0 to 1"},
      {TOKEN_ERROR_THRESOLD, 3, "Drive Error Threshold", &Adapter::setPDDgdErrorThreshold,
       "setPDDgdErrorThreshold failed", "Valid range for Drive Error Threshold is from 0 to 3"},
  };
  // The items are found by key, so their order on the command line does not matter. With
  // detectiontype=1 alone, the first row is applied and the other two are skipped as absent.
  for (const EventOption& o : kOptions) {
    const KeyValue* item = run.lookup->getKeyValue(o.key, 0);
    if (item == nullptr) continue;
    long long value = 0;
    // The loop goes on after a refused value or in a checking run, so the remaining sub-options
    // are checked too. Returning here would hide a second bad value.
    if (!run.numberOf(item->getText(), kEventOptions, 0, o.highest, o.rangeText, &value) || run.checking) continue;
    const int status = (run.adapter->*o.set)(static_cast<std::uint8_t>(value));
    run.addResult(o.name, status, format("%d", static_cast<int>(value)), o.failure);
  }
}

// ---- emergency spares ----

void showEmergencySpares(CtrlCommand& run) {
  // One capability bit covers the three flags below; without it a single unsupported row replaces
  // them.
  if (!run.infoBit(1957, 0)) return run.unsupported("EmergencySmarter", "Controller does not support Emergency Spare");
  showFlag(run, "EmergencySmarter", &Adapter::getUseEmergencySparesForSMARTer, "getUseEmergencySparesForSMARTer failed");
  showFlag(run, "EmergencyGHS", &Adapter::getUseGlobalSparesForEmergency, "getUseGlobalSparesForEmergency failed");
  showFlag(run, "EmergencyUG", &Adapter::getUseUnconfGoodForEmergency, "getUseUnconfGoodForEmergency failed");
}

namespace {

// Common path of the three emergency spare settings, which differ in the name, the adapter's
// setter and the failure text. The setter is passed as a member pointer and called on run.adapter,
// after the word was accepted and outside a checking run.
void setSpareFlag(CtrlCommand& run, const char* name, int (Adapter::*set)(std::uint8_t*), const char* failure) {
  const int on = onOff(run, name);
  if (on < 0 || run.checking) return;
  std::uint8_t value = static_cast<std::uint8_t>(on);
  const int status = (run.adapter->*set)(&value);
  run.addResult(name, status, run.text, failure);
}

}  // namespace

void setEmergencyGhs(CtrlCommand& run) {
  setSpareFlag(run, "EmergencyGHS", &Adapter::setUseGlobalSparesForEmergency, "setUseGlobalSparesForEmergency failed");
}

void setEmergencyUg(CtrlCommand& run) {
  setSpareFlag(run, "EmergencyUG", &Adapter::setUseUnconfGoodForEmergency, "setUseUnconfGoodForEmergency failed");
}

void setEmergencySmarter(CtrlCommand& run) {
  if (!run.infoBit(1957, 0)) return run.unsupported("EmergencySmarter", "Controller doesn't support Emergency Spare");
  setSpareFlag(run, "EmergencySmarter", &Adapter::setUseEmergencySparesForSMARTer,
               "setUseEmergencySparesForSMARTer failed");
}

// ---- copyback ----

void showCopyBack(CtrlCommand& run) {
  // This getter reports a disabled flag, where 0 means ON. The two SMART getters below report
  // enabled flags, where 1 means ON, so the comparisons must not be made alike.
  int disabled = 0;
  int status = run.adapter->getCopyBackState(&disabled);
  // Without the main state the two SMART states are not read. A failure of either of those, in
  // contrast, does not stop the function.
  if (status != 0) return run.addResult("Copy Back", status, "", "getCopyBackState failed");
  run.addResult("Copy Back", 0, disabled == 0 ? "ON" : "OFF", "");
  int value = 0;
  status = run.adapter->getSSDSMARTCopyBackState(&value);
  if (status != 0) run.addResult("Copy Back", status, "", "getSSDSMARTCopyBackState failed");
  else run.addResult("SSDSMARTerEnabled", 0, value == 1 ? "ON" : "OFF", "");
  value = 0;
  status = run.adapter->getSMARTCopyBackState(&value);
  if (status != 0) run.addResult("Copy Back", status, "", "getSMARTCopyBackState failed");
  else run.addResult("SMARTerEnabled", 0, value == 1 ? "ON" : "OFF", "");
}

void setCopyBack(CtrlCommand& run) {
  const int on = onOff(run, "Copy Back");
  // The type item follows the copyback item; the loop goes on after it.
  const KeyValue* typeItem = run.lookup->itemAt(run.position + 1);
  // Done before the refusal tests, so the type item is consumed even when the ON or OFF word was
  // bad, and also in a checking run. Otherwise the caller's loop would meet it as an option of its
  // own.
  if (typeItem != nullptr && typeItem->getKey() == TOKEN_RAID_TYPE) ++run.position;
  // The bad word was already reported by onOff, so the type is not judged as well and one refusal
  // is recorded.
  if (on < 0) return;
  // A missing type is refused, not taken as ALL; the item is also known to be non-null from here
  // on.
  if (typeItem == nullptr || typeItem->getKey() != TOKEN_RAID_TYPE)
    return run.refuse("Copy Back", "Invalid value, valid types are ALL|SMARTSSD|SMARTHDD");
  // The index in this list selects the setter below: 0 for ALL, 1 for SMARTSSD, 2 for SMARTHDD.
  // Reordering the words would write the setting of another drive type.
  const int type = run.choiceOf(typeItem->getText(), "Copy Back", {"ALL", "SMARTSSD", "SMARTHDD"});
  if (type < 0 || run.checking) return;
  int value = on;
  int status = 0;
  const char* failure = "";
  if (type == 0) {
    status = run.adapter->setCopyBackState(&value);
    failure = "setCopyBackState failed";
  } else if (type == 1) {
    status = run.adapter->setSSDSMARTCopyBackState(&value);
    failure = "setSSDSMARTCopyBackState failed";
  } else {
    status = run.adapter->setSMARTCopyBackState(&value);
    failure = "setSMARTCopyBackState failed";
  }
  // The result row names the type, not the ON or OFF word: copyback=off type=all is reported as
  // ALL.
  run.addResult("Copy Back", status, ctrlcmd::upper(typeItem->getText()), failure);
}

/*
 * Changes or shows a controller's BIOS settings and its automatic rebuild state, restores factory
 * defaults and flushes the cache, printing a catalogue message for the outcome. BIOS changes are
 * driven by a table: the record is read into biosData, one byte is replaced according to the row
 * of the requested action, and the whole record is written back with a new checksum. The rebuild
 * and flush commands go through the Adapter object instead, while factory defaults is a single
 * command without data. A failed controller command hands its status back as the result.
 */
#include "CpMgmt/CmdPro/AdBiosCp.h"

#include <cstring>

#include "model/element/Adapter.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "CpMgmt/CmdPro/LegacyCpSupport.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/manager/RaidManager.h"

namespace {

constexpr std::uint32_t kOpBiosRead = 0x010C0100;
constexpr std::uint32_t kOpBiosWrite = 0x010C0200;
constexpr std::uint32_t kOpCtrlInfo = 0x01010000;
constexpr std::uint32_t kOpFactoryDefaults = 0x010D0000;

constexpr std::uint16_t kStopOnError = 180;
constexpr std::uint16_t kPauseOnError = 181;
// Enable, disable and display are shared by the BIOS and automatic rebuild commands; which setting
// they mean depends on the process() that receives them.
constexpr std::uint16_t kEnable = 269;
constexpr std::uint16_t kDisable = 270;
constexpr std::uint16_t kDisplay = 273;
constexpr std::uint16_t kAutoSelectOn = 306;
constexpr std::uint16_t kAutoSelectOff = 307;
constexpr std::uint16_t kIgnoreErrors = 503;
constexpr std::uint16_t kSafeMode = 504;

// One change of the BIOS record: the byte, its new value, and the
// messages of the three outcomes.
struct BiosAction {
  std::uint16_t action;
  // Index into biosData. It has to stay below 63, because byte 63 is overwritten with the checksum
  // on each write.
  std::size_t byte;
  std::uint8_t value;
  bool headless;           // needs head-less error modes
  std::uint32_t already;   // message when already so
  std::uint32_t failed;    // message when the write failed
  std::uint32_t done;      // message when written
  const char* word;        // word of "already" and "done"
  const char* failWord;    // word of the failure
  // Printed when the controller lacks the head-less modes, so a row with headless set needs a text
  // here; the others leave it null.
  const char* unsupported;
};

// Bytes 2 and 10 have opposite senses: 0 in byte 2 means enabled, while 1 in byte 10 does. The
// four error modes share byte 3, so choosing one replaces another, and their values 0 to 3 are
// also the indexes of kErrorModes in the display.
constexpr BiosAction kActions[] = {
    {kStopOnError, 3, 0, false, 0x31403, 0x31408, 0x31407, "Stop On Error", "Stop On Error", nullptr},
    {kPauseOnError, 3, 1, false, 0x31403, 0x31408, 0x31407, "Pause On Error", "Pause On Error", nullptr},
    {kEnable, 2, 0, false, 0x31403, 0x31404, 0x31402, "Enabled", "Enable", nullptr},
    {kDisable, 2, 1, false, 0x31403, 0x31404, 0x31402, "Disabled", "Disable", nullptr},
    {kAutoSelectOn, 10, 1, false, 0x37137, 0x37139, 0x37136, "Enabled", "Enable", nullptr},
    {kAutoSelectOff, 10, 0, false, 0x37137, 0x37139, 0x37136, "Disabled", "Disable", nullptr},
    {kIgnoreErrors, 3, 2, true, 0x31403, 0x31408, 0x31407, "Ignore Error", "Ignore Error",
     "Head Less Continue On Error is not supported on the controller"},
    {kSafeMode, 3, 3, true, 0x31403, 0x31408, 0x31407, "Safe Mode", "Safe Mode",
     "Head Less Safe Mode is not supported on the controller"},
};

}  // namespace

AdpBiosCp::AdpBiosCp() { std::memset(biosData, 0, sizeof biosData); }

// Needs a record of at least 64 bytes. For a write it changes the caller's buffer first, setting
// the last byte so that all 64 add up to 0 modulo 256: if the first 63 sum to 0x1F0, the kept byte
// is 0xF0 and the checksum 0x10.
int AdpBiosCp::runBiosCommand(std::uint32_t opcode, std::uint8_t* record, CpController* controller) {
  if (opcode == kOpBiosWrite) {
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < 63; ++i) sum = static_cast<std::uint8_t>(sum + record[i]);
    record[63] = static_cast<std::uint8_t>(0u - sum);
  }
  return legacycp::sendDcmd(controller, opcode, 0, record, 0);
}

int AdpBiosCp::process(CpController* controller, ParsedObject* command) {
  const std::uint8_t index = legacycp::adapterNumber(controller);
  auto* record = dynamic_cast<AdpBiosParsedObject*>(command);
  if (record == nullptr) {
    printMessage(0x11, index, "AdpBiosCp::process(): PoPtr...");
    return -1;
  }
  // Only byte 1958 of this is used, for the head-less check, yet the read comes first for every
  // action, so its failure ends a plain display too.
  std::uint8_t info[2384] = {};
  int status = legacycp::sendDcmd(controller, kOpCtrlInfo, 0, info, 0);
  if (status != 0) {
    legacy::printReadFailure(index, "Failed to get the controller information", status);
    printMessage(0x36017, index, "AdpAll information");
    return status;
  }
  status = runBiosCommand(kOpBiosRead, biosData, controller);
  if (status != 0) {
    legacy::printMessageWithStatus(status, 0x30007, index);
    return status;
  }
  const std::uint16_t action = record->getAction();
  if (action == kDisplay) {
    printMessage(0x31405, index, biosData[2] != 0 ? "Disabled" : "Enabled");
    static const char* const kErrorModes[] = {"Stop on ", "Pause on ", "Ignore ", "Safe mode on "};
    // The test keeps the index within the four names; for a larger value the error mode line is
    // left out.
    if (biosData[3] < 4) printMessage(0x31406, kErrorModes[biosData[3]]);
    printMessage(0x37138, index, biosData[10] != 0 ? "Enabled" : "Disabled");
    return 0;
  }
  for (const BiosAction& a : kActions) {
    if (a.action != action) continue;
    // A setting that already has the wanted value ends here with success and no write. This comes
    // before the head-less check, so a controller already in such a mode is reported as set,
    // whatever its support bit says.
    if (biosData[a.byte] == a.value) {
      printMessage(a.already, a.word, index);
      return 0;
    }
    if (a.headless && (info[1958] & 0x04) == 0) {
      legacycp::text(a.unsupported);
      return -1;
    }
    // The other bytes are still those just read from the controller, so the write changes this
    // setting and the checksum alone.
    biosData[a.byte] = a.value;
    status = runBiosCommand(kOpBiosWrite, biosData, controller);
    if (status != 0) {
      printMessage(a.failed, a.failWord, index);
      return status;
    }
    printMessage(a.done, a.word, index);
    return 0;
  }
  return 0;
}

int AdpAutoRbldCp::process(CpController* controller, ParsedObject* command) {
  const std::uint8_t index = legacycp::adapterNumber(controller);
  auto* record = dynamic_cast<AdpAutoRbldParsedObject*>(command);
  if (record == nullptr) {
    printMessage(0x11, index, "AdpAutoRbldCp::process(): PoPtr...");
    return -1;
  }
  Adapter* adapter = legacycp::adapterOf(controller, index, false);
  if (adapter == nullptr) return -1;
  const std::uint16_t action = record->getAction();
  if (action == kEnable || action == kDisable) {
    // The state is inverted: 0 stands for enabled and 1 for disabled, in the messages here as well
    // as in the display below.
    std::uint8_t state = action == kEnable ? 0 : 1;
    int status = adapter->setautoRbldState(&state);
    // Each step runs only if the one before succeeded, so the status reported is that of the first
    // failure. The begin and end calls must follow the new state in this order.
    if (status == 0) status = adapter->beginCtlrPropUpdate();
    if (status == 0) status = adapter->endCtlrPropUpdate();
    if (status != 0) {
      legacy::printMessageWithStatus(status, 0x30008, index);
      return status;
    }
    printMessage(0x31400, index, state == 1 ? "Disabled" : "Enabled");
    return 0;
  }
  if (action == kDisplay) {
    std::uint8_t state = 0;
    const int status = adapter->getautoRbldState(&state);
    if (status != 0) {
      legacy::printMessageWithStatus(status, 0x30007, index);
      return status;
    }
    printMessage(0x31400, index, state != 0 ? "Disabled" : "Enabled");
    return 0;
  }
  // Reached for an action other than enable, disable and display; the controller has not been
  // changed.
  printMessage(0x13);
  return -1;
}

int AdpFacDefSetCp::process(CpController* controller, ParsedObject* command) {
  if (command == nullptr) {
    printMessage(0x11, legacycp::adapterNumber(controller), "AdpFacDefSetPo *");
    return -1;
  }
  // The number in the messages comes from the parsed command here, whereas the other commands take
  // it from the controller.
  const int index = command->getControllerIndex();
  const int status = legacycp::sendDcmd(controller, kOpFactoryDefaults, 0, nullptr, 0);
  if (status == 0) {
    printMessage(0x31701, index);
    printMessage(0x3611e);
  } else {
    // The message does not include the status; the caller gets it as the return value.
    printMessage(0x31702, index);
  }
  return status;
}

// The parsed command is left unnamed because a flush has no options, so a null one is no error
// here.
int AdpCacheFlushCp::process(CpController* controller, ParsedObject*) {
  const std::uint8_t index = legacycp::adapterNumber(controller);
  Adapter* adapter = legacycp::adapterOf(controller, index, false);
  if (adapter == nullptr) return -1;
  const int status = adapter->flushCache();
  if (status != 0) {
    legacy::printMessageWithStatus(status, 0x31201, index);
    return status;
  }
  printMessage(0x31200, index);
  return 0;
}

// JBOD mode and the write cache of JBOD drives, automatic drive caching,
// direct drive mapping, coercion and NCQ.

#include "model/element/Adapter.h"
#include "cli/services/ArrayList.h"
#include "model/controller/Controller.h"
#include "cli/frontend/KeyValue.h"
#include "model/element/PhysicalDevice.h"
#include "cli/framework/RVCliRootCp.h"
#include "model/manager/RaidManager.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/controller/CtrlBranches.h"

using ctrlcmd::format;

namespace {

// The firmware state that marks a drive as JBOD; setJbod looks for partitions on drives in this
// state.
constexpr std::uint16_t kPdJbod = 64;
constexpr std::uint32_t kMfcDefaultsRead = 0x010E0201;
constexpr std::uint32_t kMfcDefaultsWrite = 0x010E0202;
constexpr std::size_t kMfcDefaultsSize = 76;
// Byte offset of the mapping flag inside the 76-byte defaults block, used by both the show and the
// set branch.
constexpr std::size_t kDirectPdMapping = 31;

}  // namespace

// Support is bit 3 of byte 1957 in the controller information, the same test as in setJbod. The
// model is not asked when the bit is clear.
void showJbod(CtrlCommand& run) {
  if (!run.infoBit(1957, 3)) return run.unsupported("JBOD", "Controller does not support JBOD");
  int value = 0;
  const int status = run.adapter->getJBODState(&value);
  run.addResult("JBOD", status, value == 1 ? "ON" : "OFF", "getJBODState failed");
}

// Switching JBOD off without the force option first goes through all drives and stops at the first
// that holds partitions or may hold them. The scan only reads, so it stands before the checking
// test and runs in both runs: a drive in use is refused before any option has been applied.
void setJbod(CtrlCommand& run) {
  if (!run.infoBit(1957, 3)) return run.unsupported("JBOD", "Controller does not support JBOD");
  const int on = run.choice("JBOD", {"OFF", "ON"});
  if (on < 0) return;
  if (on == 0 && run.lookup->getKeyCount(TOKEN_FORCE) == 0) {
    ArrayList<PhysicalDevice*>* pds = nullptr;
    // Without the drive list nothing shows the JBOD drives are empty: the
    // read that failed is named, and nothing is sent.
    if (const int read = run.manager->getAllPds(&pds); read != 0)
      return run.addResult("JBOD", read, "", "Failed to get the drive list");
    // Without a list, even after a read that reported success, no drive can be shown to be empty,
    // so this is refused like a drive in use.
    if (pds == nullptr) return run.refuse("JBOD", "Drive has OS/FS! Use -force option to confirm");
    for (std::uint32_t i = 0; i < pds->getCount(); ++i) {
      PhysicalDevice* pd = pds->get(static_cast<std::uint16_t>(i));
      if (pd == nullptr) continue;
      std::uint16_t state = 0;
      const int read = pd->getFirmwareState(&state);
      // A drive is skipped only when its state was read and is not JBOD. If the state read fails,
      // the drive may be a JBOD one and its partitions are looked at all the same.
      if (read == 0 && state != kPdJbod) continue;
      // A drive with partitions keeps the controller in JBOD mode; one whose
      // blocks cannot be read may hold them.
      int found = 1;
      // found begins at 1, so a failed read that leaves it untouched counts as partitions present
      // and ends the command's option with the read's status. The drive is named by its device id,
      // or as "A drive" when that id cannot be read either.
      if (const int blocks = pd->readPartitions(&found); blocks != 0 && found != 0) {
        std::uint16_t id = 0;
        const std::string drive = pd->getDeviceId(&id) == 0 ? ctrlcmd::format("Drive %u", static_cast<unsigned>(id))
                                                            : std::string("A drive");
        return run.addResult("JBOD", blocks, "", drive + ": its partitions could not be read");
      }
      if (found != 0) return run.refuse("JBOD", "Drive has OS/FS! Use -force option to confirm");
    }
  }
  if (run.checking) return;
  // The model takes the state by pointer, and on is const, hence the copy. The choice positions
  // OFF 0 and ON 1 are the values sent.
  int state = on;
  const int status = run.adapter->setJBODState(&state);
  run.addResult("JBOD", status, run.text, "setJBODState failed");
}

void showJbodWriteCache(CtrlCommand& run) {
  if (!run.infoBit(2026, 6))
    return run.unsupported("JBOD Write Cache", "Controller does not support write cache for JBODs");
  std::uint8_t value = 0;
  const int status = run.adapter->getJbodWriteCache(&value);
  // A value above 2 gives an empty text, so the row still appears but claims no setting.
  const char* text = value == 0 ? "Disk's Default" : value == 1 ? "Enabled" : value == 2 ? "Disabled" : "";
  run.addResult("JBOD Write Cache", status, text, "getJbodWriteCache failed");
}

void setJbodWriteCache(CtrlCommand& run) {
  if (!run.infoBit(2026, 6))
    return run.unsupported("JBOD Write Cache", "Controller does not support write cache for JBODs");
  // The order of the words is the encoding: the position goes to the controller unchanged, so
  // DEFAULT, ON and OFF must stay at 0, 1 and 2.
  const int word = run.choice("JBOD Write Cache", {"DEFAULT", "ON", "OFF"});
  if (word < 0 || run.checking) return;
  std::uint8_t value = static_cast<std::uint8_t>(word);  // 0 default, 1 enabled, 2 disabled
  const int status = run.adapter->setJbodWriteCache(&value);
  run.addResult("JBOD Write Cache", status, run.text, "set JBOD write cache failed");
}

void showAutoPdCache(CtrlCommand& run) {
  std::uint8_t mode = 0;
  const int status = run.adapter->getAutoPdCache(&mode);
  static const char* const kTexts[] = {"OFF", "SSCR0", "R0", "ALLR0", "WBR0"};
  // The bound keeps a mode of 5 or more from indexing past the five texts; such a mode shows as an
  // empty value.
  run.addResult("AutoPDCache", status, mode < 5 ? kTexts[mode] : "", "getautoPDcache failed");
}

// The mode comes from the typed value when it is ON or OFF, and otherwise from whichever mode
// keyword is on the command line. For example ALLR0 given by TOKEN_ALLR sends mode 3 and reports
// "ALLR0", while ON and TOKEN_SSCR both send mode 1 and report "ON".
void setAutoPdCache(CtrlCommand& run) {
  std::uint8_t mode = 0;
  const char* text = "OFF";
  if (run.text == "ON") {
    mode = 1;
    text = "ON";
  } else if (run.text == "OFF") {
    mode = 0;
  } else {
    static const struct {
      std::uint16_t key;
      std::uint8_t mode;
      const char* text;
    } kChoices[] = {{TOKEN_SSCR, 1, "ON"}, {TOKEN_NONSSCR, 2, "R0"}, {TOKEN_ALLR, 3, "ALLR0"}, {TOKEN_WBR, 4, "WBR0"}};
    // The first keyword found in table order wins, so with both TOKEN_NONSSCR and TOKEN_WBR
    // present the mode is 2, not 4.
    bool chosen = false;
    for (const auto& c : kChoices)
      if (!chosen && run.lookup->getKeyCount(c.key) > 0) {
        mode = c.mode;
        text = c.text;
        chosen = true;
      }
    if (!chosen) return run.refuse("AutoPDCache", "Invalid value, valid values are OFF|ON|SSCR0|R0|ALLR0|WBR0");
  }
  if (run.checking) return;
  const bool immediate = run.lookup->getKeyCount(TOKEN_IMMEDIATE) > 0;
  const int status = run.adapter->setautoPDCache(&mode, immediate ? 1 : 0);
  // Set by hand because the immediate form adds no row on success, and the frame still needs the
  // status of this call.
  run.status = status;
  if (status != 0) {
    // The general text for the status is preferred; the fixed message stands in only when there is
    // none.
    const std::string error = RVCliRootCp::getErrorText(status);
    return run.addRow("AutoPDCache", status, error.empty() ? "setautoPDCache failed" : error);
  }
  // With the immediate option a success leaves no property row; only a failure is reported.
  if (!immediate) run.addRow("AutoPDCache", 0, text);
}

void showDirectPdMapping(CtrlCommand& run) {
  std::uint8_t mfc[kMfcDefaultsSize] = {};
  const int status = ctrlcmd::sendDcmd(run.controller, kMfcDefaultsRead, 0, mfc, 0);
  run.addResult("Directpdmapping", status, mfc[kDirectPdMapping] != 0 ? "ON" : "OFF", "Failed to get data on Controller");
}

void setDirectPdMapping(CtrlCommand& run) {
  const int on = run.choice("Directpdmapping", {"OFF", "ON"});
  if (on < 0 || run.checking) return;
  // The flag is one byte in a larger block, so the block is read, that byte is changed and the
  // whole is written back. A failed read must end here, because writing the zeroed buffer would
  // replace the other defaults with zeros.
  std::uint8_t mfc[kMfcDefaultsSize] = {};
  int status = ctrlcmd::sendDcmd(run.controller, kMfcDefaultsRead, 0, mfc, 0);
  if (status != 0) return run.addResult("Directpdmapping", status, "", "Directpdmapping failed for get cmd");
  mfc[kDirectPdMapping] = static_cast<std::uint8_t>(on);
  status = ctrlcmd::sendDcmd(run.controller, kMfcDefaultsWrite, 0, mfc, 0);
  run.addResult("Directpdmapping", status, format("%s (Requires reboot for effect)", run.text.c_str()),
                "Directpdmapping failed for set cmd");
}

void showCoercion(CtrlCommand& run) {
  std::uint8_t mode = 0;
  const int status = run.adapter->getcoercionMode(&mode);
  // Only 0 and 2 have texts of their own; any other mode is shown as 128MB.
  run.addResult("Coercion Mode", status, mode == 0 ? "Disabled" : mode == 2 ? "1GB" : "128MB", "getcoercionMode failed");
}

void setCoercion(CtrlCommand& run) {
  long long mode = 0;
  // The number is range-checked while still a long long, so narrowing it to a byte below cannot
  // change it. The check comes first in the condition so that the checking run refuses a bad value
  // too.
  if (!run.number("Coercion Mode", 0, 2, "Valid range for Coercion mode is from 0 to 2", &mode) || run.checking) return;
  std::uint8_t byte = static_cast<std::uint8_t>(mode);
  const int status = run.adapter->setcoercionMode(&byte);
  run.addResult("Coercion Mode", status, run.text, "setcoercionMode failed");
}

// The model's flag means off: 0 is shown as ON, and setNcq turns its word round the same way.
void showNcq(CtrlCommand& run) {
  int off = 0;
  const int status = run.adapter->getNCQState(&off);
  run.addResult("NCQ", status, off == 0 ? "ON" : "OFF", "getNCQState failed");
}

void setNcq(CtrlCommand& run) {
  const int on = run.choice("NCQ", {"OFF", "ON"});
  if (on < 0 || run.checking) return;
  // ON is position 1 in the choices but is sent as 0, matching what showNcq reads.
  const int status = run.adapter->setNCQState(on == 1 ? 0 : 1);
  run.addResult("NCQ", status, run.text, "setNCQState failed");
}

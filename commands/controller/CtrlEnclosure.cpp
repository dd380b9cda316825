// SES monitoring, backplane detection, enclosure exposure, the alarm, the
// drive activity LED, locate by drive activity and battery warnings.
#include "model/element/Adapter.h"
#include "commands/controller/CtrlBranches.h"

namespace {

// The text for a mode from 0 to 3, empty for any other. Both the show and the set branch take
// their wording from here, so the table order must follow the mode numbers.
const char* backplaneText(std::uint8_t mode) {
  static const char* const kTexts[] = {"auto detect logic of backplanes like SGPIO & i2c SEP",
                                       "disable auto detect SGPIO", "disable i2c SEP auto detect",
                                       "disable both auto detect"};
  return mode < 4 ? kTexts[mode] : "";
}

}  // namespace

// The flag read is inverted, 0 meaning that monitoring runs. Support is bit 0 of byte 2026, tested
// before any request is made.
void showSesMonitoring(CtrlCommand& run) {
  if (!run.infoBit(2026, 0)) return run.unsupported("SesMonitoring", "Controller does not support sesMonitoring");
  std::uint8_t off = 0;
  const int status = run.adapter->getSesMonitoring(&off);
  run.addResult("SesMonitoring", status, off == 0 ? "ON" : "OFF", "getSesMonitoringState failed");
}

void setSesMonitoring(CtrlCommand& run) {
  if (!run.infoBit(2026, 0))
    return run.unsupported("SesMonitoring", "Controller does not support sesMonitoring");
  // The support test above comes before the value is looked at, so an unsupported controller gets
  // that message even for a misspelt word.
  const int on = run.choice("SesMonitoring", {"OFF", "ON"});
  if (on < 0 || run.checking) return;
  // Inverted to match the read: ON, position 1, is sent as 0, and OFF as 1.
  const int status = run.adapter->setSesMonitoring(on == 1 ? 0 : 1);
  run.addResult("SesMonitoring", status, run.text, "set SesMonitoring failed");
}

// Adds two rows from two separate reads. A failure of the first does not stop the second, so the
// expose state is still shown.
void showBackplane(CtrlCommand& run) {
  std::uint8_t mode = 0;
  int status = run.adapter->getautoDetectBackPlaneState(&mode);
  if (status != 0) {
    // A failed read is sorted out first; otherwise the initial mode 0 would be taken for a real
    // setting.
    run.addResult("BackPlaneState", status, "", "getautoDetectBackPlaneState failed");
  } else if (mode > 3) {
    // An unknown mode stays among the properties in the failed form.
    run.addPropertyListRow("BackPlaneState", 255, "", false);
  } else {
    run.addResult("BackPlaneState", 0, backplaneText(mode), "");
  }
  // run.status ends up as the result of this second read, but an earlier failed row is kept, so
  // the command does not end with 0 when only this read succeeds.
  std::uint8_t expose = 0;
  status = run.adapter->getExposeEnclDevicesState(&expose);
  run.addResult("Expose Backplane", status, expose == 1 ? "ON" : "OFF", "getExposeEnclDevicesState failed");
}

void setBackplaneMode(CtrlCommand& run) {
  long long mode = 0;
  // The typed number itself is the mode, so 2 is sent as 2. The range also guarantees that
  // backplaneText finds a text for the row below.
  if (!run.number("BackPlaneState", 0, 3, "Accetped value are 0,1,2 and 3", &mode) || run.checking) return;
  std::uint8_t byte = static_cast<std::uint8_t>(mode);
  const int status = run.adapter->setautoDetectBackPlaneState(&byte);
  // The row shows the mode in words, not the number typed: 3 appears as "disable both auto
  // detect".
  run.addResult("BackPlaneState", status, backplaneText(byte), "setautoDetectBackPlaneState failed");
}

void setBackplaneExpose(CtrlCommand& run) {
  const int on = run.choice("ExposeEnclDevice", {"OFF", "ON"});
  if (on < 0 || run.checking) return;
  // The position is the value here, ON being 1, with no inversion; showBackplane likewise reads 1
  // as ON.
  std::uint8_t byte = static_cast<std::uint8_t>(on);
  const int status = run.adapter->setExposeEnclDevicesState(&byte);
  run.addResult("ExposeEnclDevice", status, run.text, "setExposeEnclDevicesState failed");
}

void showAlarm(CtrlCommand& run) {
  // 0xFF matches none of the known states, so if the call leaves it untouched the text is UNKNOWN
  // and not a false OFF.
  std::uint8_t state = 0xFF;
  const int status = run.adapter->getalarmState(&state);
  const char* text = state == 0   ? "OFF"
                     : state == 1 ? "ON"
                     : state == 2 ? "Silenced"
                     : state == 3 ? "Missing"
                                  : "UNKNOWN";
  run.addResult("Alarm", status, text, "getalarmState failed");
}

void setAlarm(CtrlCommand& run) {
  // The positions 0, 1 and 2 are the states sent and agree with showAlarm, where 2 reads as
  // Silenced. State 3, Missing, can only be read, so it is no choice.
  const int state = run.choice("Alarm", {"OFF", "ON", "SILENCE"});
  if (state < 0 || run.checking) return;
  const int status = run.adapter->setalarmState(static_cast<std::uint8_t>(state));
  run.addResult("Alarm", status, run.text, "setalarmState failed");
}

// Bit 5 of byte 2025 says whether the setting exists; the set branch tests the same bit, so both
// forms agree on which controllers offer it.
void showDriveActivityLed(CtrlCommand& run) {
  if (!run.infoBit(2025, 5))
    return run.unsupported("Drive Activity LED", "Controller does not support Drive activity LED setting");
  std::uint8_t value = 0;
  const int status = run.adapter->getDriveActivityLED(&value);
  run.addResult("Drive Activity LED", status, value == 1 ? "ON" : "OFF", "getDriveActivityLED failed");
}

void setDriveActivityLed(CtrlCommand& run) {
  if (!run.infoBit(2025, 5))
    return run.unsupported("Drive Activity LED", "Controller does not support Drive activity LED setting");
  const int on = run.choice("Drive Activity LED", {"OFF", "ON"});
  // In the checking run the word has been checked by now, and returning here keeps the request
  // from being sent.
  if (on < 0 || run.checking) return;
  const int status = run.adapter->setDriveActivityLED(static_cast<std::uint8_t>(on));
  run.addResult("Drive Activity LED", status, run.text, "setDriveActivityLED failed");
}

// Shown as "Use Disk Activity For Locate", while the set branch reports under "Activity For
// Locate"; a script matching rows must know both names.
void showActivityForLocate(CtrlCommand& run) {
  std::uint8_t value = 0;
  const int status = run.adapter->isDiskActivityUsedForLocate(&value);
  run.addResult("Use Disk Activity For Locate", status, value == 1 ? "ON" : "OFF", "isDiskActivityUsedForLocate failed");
}

void setActivityForLocate(CtrlCommand& run) {
  const int on = run.choice("Activity For Locate", {"OFF", "ON"});
  if (on < 0 || run.checking) return;
  const int status = run.adapter->setUseDiskActivityForLocate(static_cast<std::uint8_t>(on));
  run.addResult("Activity For Locate", status, run.text, "setUseDiskActivityForLocate failed");
}

// The stored state suppresses the warning: 0 is shown as ON, 1 or any other value as OFF.
void showBatteryWarning(CtrlCommand& run) {
  std::uint8_t off = 0;
  const int status = run.adapter->getBatteryWarningState(&off);
  run.addResult("BatteryWarning", status, off == 0 ? "ON" : "OFF", "getBatteryWarningState failed");
}

void setBatteryWarning(CtrlCommand& run) {
  const int on = run.choice("BatteryWarning", {"OFF", "ON"});
  if (on < 0 || run.checking) return;
  // ON is sent as 0 and OFF as 1, so that a later show reads back the word that was set.
  const int status = run.adapter->setBatteryWarningState(on == 1 ? 0 : 1);
  run.addResult("BatteryWarning", status, run.text, "setBatteryWarningState failed");
}

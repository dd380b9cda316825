// Spin-up drive count and delay, the drive thermal poll intervals and the
// controller's power draw.
#include <cstring>

#include "model/element/Adapter.h"
#include "commands/controller/CtrlBranches.h"

using ctrlcmd::format;

namespace {

// Shows and changes the spin-up and thermal poll settings through the adapter, and reads the power
// draw with a firmware command of its own. The setters check the range first and write only when
// run.checking is clear. The HDD and SSD poll functions share one show and one set helper, which
// test the same capability bit before touching the adapter.
constexpr std::uint32_t kPowerInfo = 0x01170300;
constexpr std::size_t kPowerInfoSize = 44;
// Byte offset of the power value in the record; its two bytes end at 18, well inside the 44 that
// are reserved.
constexpr std::size_t kPowerMilliwatts = 16;

void showThermal(CtrlCommand& run, const char* name, int (Adapter::*get)(std::uint16_t*), const char* failure) {
  // Tested before the getter is called, so an unsupported controller gives an unsupported row and
  // not a failed read.
  if (!run.infoBit(2024, 2))
    return run.unsupported(name, "Controller does not support ThermalPollInterval");
  std::uint16_t value = 0;
  const int status = (run.adapter->*get)(&value);
  run.addResult(name, status, format("%d sec", value), failure);
}

void setThermal(CtrlCommand& run, const char* name, const char* rangeText, int (Adapter::*set)(std::uint16_t*),
                const char* failure) {
  if (!run.infoBit(2024, 2))
    return run.unsupported(name, "Controller does not support ThermalPollInterval");
  long long value = 0;
  if (!run.number(name, 1, 65535, rangeText, &value) || run.checking) return;
  // The accepted value is at most 65535, so it fits the 16-bit variable whose address the setter
  // takes.
  std::uint16_t seconds = static_cast<std::uint16_t>(value);
  const int status = (run.adapter->*set)(&seconds);
  run.addResult(name, status, format("%d second(s)", seconds), failure);
}

}  // namespace

void showSpinupDriveCount(CtrlCommand& run) {
  std::uint8_t value = 0;
  const int status = run.adapter->getSpinupDriveCount(&value);
  run.addResult("Spin Up Drive Count", status, format("%d", value), "getSpinupDriveCount failed");
}

void setSpinupDriveCount(CtrlCommand& run) {
  long long value = 0;
  if (!run.number("Spin Up Drive Count", 0, 255, "Valid range for spinup drive count is from 0 to 255", &value) ||
      run.checking)
    return;
  // The range check above ends at 255, so the byte holds the typed number unchanged; 256 would
  // have become 0.
  std::uint8_t byte = static_cast<std::uint8_t>(value);
  const int status = run.adapter->setspinupDriveCount(&byte);
  run.addResult("Spin Up Drive Count", status, run.text, "setspinupDriveCount failed");
}

void showSpinupDelay(CtrlCommand& run) {
  std::uint8_t value = 0;
  const int status = run.adapter->getspinupDelay(&value);
  run.addResult("Spin Up Delay", status, format("%d second(s)", value), "getspinupDelay failed");
}

void setSpinupDelay(CtrlCommand& run) {
  long long value = 0;
  if (!run.number("Spin Up Delay", 0, 255, "Valid range for Spin up delay is from 0 to 255", &value) || run.checking)
    return;
  std::uint8_t byte = static_cast<std::uint8_t>(value);
  const int status = run.adapter->setspinupDelay(&byte);
  // The text of the option is shown, not the converted byte: spinupdelay=7 is reported as "7
  // second(s)".
  run.addResult("Spin Up Delay", status, format("%s second(s)", run.text.c_str()), "setspinupDelay failed");
}

void showHddThermalPoll(CtrlCommand& run) {
  showThermal(run, "HDD ThermalPollInterval", &Adapter::getHDDThermalPollInterval, "getHDDThermalPollInterval failed");
}

void setHddThermalPoll(CtrlCommand& run) {
  setThermal(run, "HDD ThermalPollInterval", "Valid range for ThermalPollInterval is from 0 to 65535",
             &Adapter::setHDDThermalPollInterval, "setHDDThermalPollInterval failed");
}

void showSsdThermalPoll(CtrlCommand& run) {
  showThermal(run, "SSD ThermalPollInterval", &Adapter::getSSDThermalPollInterval, "getSSDThermalPollInterval failed");
}

void setSsdThermalPoll(CtrlCommand& run) {
  setThermal(run, "SSD ThermalPollInterval", "Valid range for SSD ThermalPollInterval is from 0 to 65535",
             &Adapter::setSSDThermalPollInterval, "setSSDThermalPollInterval failed");
}

void showPowerMonitoring(CtrlCommand& run) {
  std::uint8_t record[kPowerInfoSize] = {};
  const int status = ctrlcmd::sendDcmd(run.controller, kPowerInfo, 0, record, 0);
  // Stored before the branch, so that success and failure both leave their status in run; this
  // function does not go through addResult.
  run.status = status;
  if (status != 0) return run.addRow("PowerMonitoring", status, "Failed to get power information on Controller");
  // The value is copied out as two bytes because the record is a plain byte array with no
  // alignment promised. It is read in the host's byte order and can be 65535 at most.
  std::uint16_t milliwatts = 0;
  std::memcpy(&milliwatts, record + kPowerMilliwatts, 2);
  run.power["Controller"] = ctrlcmd::number(run.ctrlIndex);
  run.power["Power(milli watts)"] = ctrlcmd::number(milliwatts);
  // The row goes in after both members are set and only on success; a failed command has already
  // returned with its failure row.
  run.properties.insert(run.power);
}

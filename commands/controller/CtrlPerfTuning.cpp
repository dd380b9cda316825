// Performance mode and its tuning values.
#include "model/element/Adapter.h"
#include "cli/frontend/KeyValue.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/controller/CtrlBranches.h"

using ctrlcmd::format;

namespace {

constexpr const char* kNoTuning = "FW doesn't support Perf Tuning";
constexpr const char* kModeRange = "Valid range for Performance tuning parameter is from 0 to 1";
// OEM 2 tunes the drive I/O latency (25 ms units), the others the number
// of ordered I/Os (units of 10).
constexpr std::uint32_t kLatencyOem = 2;

bool tuningSupported(const CtrlCommand& run) { return run.infoBit(1957, 5); }

}  // namespace

void showPerfMode(CtrlCommand& run) {
  if (!tuningSupported(run)) return run.unsupported("Perf Mode", kNoTuning);
  const int mode = run.infoByte(1583) & 0x03;
  const char* value = mode == 0 ? "0 - tuned to provide Best IOPS" : mode == 1 ? "1 - tuned to provide Least Latency" : "";
  run.status = 0;
  run.addRow("Perf Mode", 0, value);
}

void showPerfModeValues(CtrlCommand& run) {
  if (!tuningSupported(run)) return run.unsupported("Perf Mode Values", kNoTuning);
  const bool latency = run.oem == kLatencyOem;
  for (std::uint8_t mode = 0; mode < 2; ++mode) {
    std::uint8_t first = 255, second = 255;
    const int status = run.adapter->getPerfTunerValues(mode, &first, &second);
    run.status = status;
    run.addPropertyListRow(format("%s: %d, %s", "Perf Tuned Mode", mode, "Max Flush lines"), status,
                           status == 0 ? format("%d", first) : "getPerfTunerValues failed");
    // The second value's name and unit are the OEM's.
    if (run.oemStatus != 0) continue;
    run.addPropertyListRow(
        format("%s: %d, %s", "Perf Tuned Mode", mode, latency ? "Max PD I/O Latency(ms)" : "Number Order IOs"),
        status, status == 0 ? format("%d", second * (latency ? 25 : 10)) : "getPerfTunerValues failed");
  }
  if (run.oemStatus != 0) {
    run.status = run.oemStatus;
    run.addRow("Perf Mode Values", run.oemStatus, "getOem failed");
  }
}

void setPerfMode(CtrlCommand& run) {
  if (!tuningSupported(run)) return run.unsupported("Perf Mode", kNoTuning);
  const KeyValue* first = run.lookup->getKeyValue(TOKEN_PERFMODE, 0);
  long long mode = 0;
  if (first == nullptr || !run.numberOf(first->getText(), "Perf Mode", 0, 1, kModeRange, &mode)) return;
  const bool tuning = run.lookup->getKeyCount(TOKEN_MAXFLUSHLINES) > 0;
  // Which tuning option is taken, and in what unit, is the OEM's: without
  // its id nothing is checked or sent.
  if (tuning && run.oemStatus != 0) {
    run.status = run.oemStatus;
    run.addRow("Perf Mode", run.oemStatus, "getOem failed");
    return;
  }
  const bool latency = run.oem == kLatencyOem;
  long long flushLines = 0, orderIos = 0, latencyMs = 0;
  // The tuning values are all checked in the checking run, before the mode
  // or any of them is changed, so that a refused one changes nothing.
  const int total = static_cast<int>(run.lookup->size());
  for (int i = 0; tuning && i < total; ++i) {
    const KeyValue* item = run.lookup->itemAt(i);
    const std::string typed = item->getText();
    switch (item->getKey()) {
      case TOKEN_MAXFLUSHLINES:
        run.numberOf(typed, "Max Flush Lines", 0, 255, "Valid range for Max Flush Lines is from 0 to 255", &flushLines);
        break;
      case TOKEN_NUMIOSTOORDER:
        if (latency) run.refuse("Number Order IOs", "numOrderIOs is an Invalid option");
        else run.numberOf(typed, "Number Order IOs", 0, 259, "Valid range for Number Order IOs is from 0 to 259", &orderIos);
        break;
      case TOKEN_MAXPDLATENCYMS:
        if (!latency) run.refuse("Max PD I/O Latency(ms)", "maxPDLatency is an Invalid option");
        else run.numberOf(typed, "Max PD I/O Latency(ms)", 0, 255 * 25,
                          "Valid range for Max PD I/O Latency(ms) is from 0 to 6375", &latencyMs);
        break;
      default:
        break;
    }
  }
  if (run.checking) return;
  run.status = run.adapter->setPerfMode(static_cast<std::uint8_t>(mode));
  if (!tuning) {
    run.addResult("Perf Mode", run.status, format("%d", static_cast<int>(mode)), "setPerfMode failed");
    return;
  }
  if (run.status != 0) {
    run.addRow("Perf Mode", run.status, "setPerfMode failed");
    return;
  }
  const std::uint8_t secondValue = static_cast<std::uint8_t>(latency ? latencyMs / 25 : orderIos / 10);
  run.status = run.adapter->setPerfTunerValue(static_cast<std::uint8_t>(mode),
                                              static_cast<std::uint8_t>(flushLines), secondValue);
  if (run.status != 0) {
    run.addRow("Perf Mode values", run.status, "set PerfMode values failed");
    return;
  }
  run.addRow("Perf Mode", 0, format("%d", static_cast<int>(mode)));
  run.addRow("Max Flush Lines", 0, format("%d", static_cast<int>(flushLines)));
  if (latency) run.addRow("Max PD I/O Latency(ms)", 0, format("%d", static_cast<int>(latencyMs)));
  else run.addRow("Number of Order IOs", 0, format("%d", static_cast<int>(orderIos)));
}

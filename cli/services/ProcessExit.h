// The process status a run ends with. The system keeps only the low byte of
// a program's status, so a status that does not fit one would be cut: 0x100
// or 0x8000 would read as success, 0x8017 as firmware status 0x17. A failing
// status outside 1..255 (negative, 0, or above a byte) ends the run with 255
// instead; a status 1..255 is kept as it is.
#ifndef QOV_CLI_SERVICES_PROCESSEXIT_H
#define QOV_CLI_SERVICES_PROCESSEXIT_H

// The exit of a run that failed with `status` (0 included: a failure never
// exits 0).
[[nodiscard]] constexpr int failureExitStatus(long long status) {
  return status >= 1 && status <= 0xFF ? static_cast<int>(status) : 0xFF;
}

// The exit of a run whose result is `status`: 0 for success, else the
// failure's exit.
[[nodiscard]] constexpr int processExitStatus(long long status) {
  return status == 0 ? 0 : failureExitStatus(status);
}

#endif

// The main tool's contact with the operating system: run-time loading of
// libambrisol, sleeping, the system log and a few host questions. One
// implementation, SystemVmware; tests substitute their own.
#pragma once

#include <cstdint>
#include <string>

class System {
 public:
  virtual ~System() = default;

  // lib<name>.so from the install directory, else from the working
  // directory; null (after one line on standard output) when neither loads.
  virtual void* loadLibrary(const std::string& name) = 0;
  [[nodiscard]] virtual int closeLibrary(void* handle) = 0;
  virtual void* getSymbol(void* handle, const std::string& name) = 0;
  // Writes text to the system log at the level of type (0 info, 1 warning,
  // 2 critical, 3 and 4 emergency, others warning); unused is not read.
  virtual void log(std::uint32_t type, const void* unused, const std::string& text) = 0;
  [[nodiscard]] virtual int sleep(std::uint32_t seconds) = 0;
  virtual std::string getDefaultDirectory() = 0;
  // The first IPv4 address of an interface other than "lo" (network byte
  // order), else 127.0.0.1; -1 when the interfaces cannot be read.
  [[nodiscard]] virtual int getHostAddress(std::uint32_t* out) = 0;
  // The variable's value; empty when it is not set.
  virtual std::string getEnv(const std::string& name) = 0;
  [[nodiscard]] virtual int getHostName(std::string* out) = 0;
  // The system name followed directly by its release.
  [[nodiscard]] virtual int getOsDescription(std::string* out) = 0;
  // Driver version / name of a RAID-library controller, through the
  // library; its status, out untouched on failure.
  [[nodiscard]] virtual int getDriverVersion(std::string* out, std::uint8_t ctrlId) = 0;
  [[nodiscard]] virtual int getDriverName(std::string* out, std::uint8_t ctrlId) = 0;
};

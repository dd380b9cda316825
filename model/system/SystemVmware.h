// The System of the ESXi user world.
#pragma once

#include "model/system/System.h"

struct ifaddrs;

class SystemVmware : public System {
 public:
  // The one instance, created on first use, destroyed at exit.
  static SystemVmware* getInstance();

  void* loadLibrary(const std::string& name) override;
  [[nodiscard]] int closeLibrary(void* handle) override;
  void* getSymbol(void* handle, const std::string& name) override;
  void log(std::uint32_t type, const void* unused, const std::string& text) override;
  [[nodiscard]] int sleep(std::uint32_t seconds) override;
  std::string getDefaultDirectory() override;
  [[nodiscard]] int getHostAddress(std::uint32_t* out) override;
  std::string getEnv(const std::string& name) override;
  [[nodiscard]] int getHostName(std::string* out) override;
  [[nodiscard]] int getOsDescription(std::string* out) override;
  [[nodiscard]] int getDriverVersion(std::string* out, std::uint8_t ctrlId) override;
  [[nodiscard]] int getDriverName(std::string* out, std::uint8_t ctrlId) override;
};

// Where libambrisol is installed.
inline constexpr const char* kLibraryInstallDirectory = "/opt/qov/quendix";

// The syslog level of a System::log message type.
[[nodiscard]] int systemLogLevel(std::uint32_t type);
// The host address System::getHostAddress picks from an interface list.
std::uint32_t pickHostAddress(const struct ifaddrs* interfaces);

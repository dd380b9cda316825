/*
 * Serves host requests through dlopen-family, syslog and interface-list calls, and takes host
 * names from qov_uname. Driver texts go another way: a request record is sent through the RAID
 * provider, and one of the two strings in the answer is picked. Queries that return a status write
 * their output only when it is 0. The level mapping and the address choice are free functions
 * without state, so they can be called with made-up input.
 */
#include "model/system/SystemVmware.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/utsname.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "model/provider/AmbrisolDp.h"
#include "model/system/LibraryLoading.h"
#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"
#include "qov_platform_io.h"

namespace {

// A text field of a library record, which need not end in a NUL.
template <std::size_t N>
std::string fieldText(const char (&field)[N]) {
  // strnlen stops at N, so a field filled to its last byte yields N characters and nothing is read
  // beyond it.
  return std::string(field, strnlen(field, N));
}

// A text of the driver-version record of controller command 19. Without a
// RAID-library provider there is nothing to ask: 0, out untouched.
[[nodiscard]] int readDriverText(std::uint8_t ctrlId, std::string* out, bool wantName) {
  AmbrisolQdxDp* provider = AmbrisolQdxDp::getInstance();
  if (provider == nullptr) return 0;
  AB_DRIVER_VERSION_S record;
  // Zeroed first, so a text the library leaves unwritten reads as empty rather than as stack
  // contents.
  std::memset(&record, 0, sizeof record);
  AB_LIB_CMD_PARAM_S request{};
  request.cmdType = AB_CTRL_CMD_TYPE;
  request.cmd = AB_CTRL_GET_DRIVER_VERSION;
  request.ctrlId = ctrlId;
  request.dataSize = sizeof record;
  request.pData = &record;
  const int status = provider->processCommand(&request);
  // Both texts arrive in the same record, so asking for name and version costs two commands that
  // differ only in this choice.
  if (status == 0) *out = wantName ? fieldText(record.driverName) : fieldText(record.driverVersion);
  return status;
}

}  // namespace

[[nodiscard]] int systemLogLevel(std::uint32_t type) {
  switch (type) {
    case 0: return LOG_INFO;
    case 1: return LOG_WARNING;
    case 2: return LOG_CRIT;
    case 3:
    case 4: return LOG_EMERG;
    default: return LOG_WARNING;
  }
}

std::uint32_t pickHostAddress(const struct ifaddrs* interfaces) {
  for (const struct ifaddrs* i = interfaces; i != nullptr; i = i->ifa_next) {
    // An entry may carry no address at all, so the null test has to come before the family is
    // read.
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
    // The whole name is compared: "lo" is passed over, "lo0" is a candidate.
    if (i->ifa_name != nullptr && std::strcmp(i->ifa_name, "lo") == 0) continue;
    return reinterpret_cast<const struct sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr;
  }
  // Reached for a null list too; inet_addr gives network byte order, the same as s_addr above.
  return inet_addr("127.0.0.1");
}

SystemVmware* SystemVmware::getInstance() {
  // Initialisation of a local static is thread-safe in C++, so concurrent first calls still get
  // one object.
  static SystemVmware instance;
  return &instance;
}

void* SystemVmware::loadLibrary(const std::string& name) {
  return loadRuntimeLibrary(kLibraryInstallDirectory, name);
}

int SystemVmware::closeLibrary(void* handle) { return dlclose(handle); }

void* SystemVmware::getSymbol(void* handle, const std::string& name) {
  return dlsym(handle, name.c_str());
}

void SystemVmware::log(std::uint32_t type, const void*, const std::string& text) {
  openlog("VZ_MONITOR", LOG_PID, LOG_USER);
  // The text is passed as an argument, not as the format, so a percent sign in it is logged as it
  // stands.
  syslog(systemLogLevel(type), "%s", text.c_str());
  closelog();
}

// The result is the number of seconds left unslept: 0 after the full time, more when a signal
// ended the sleep early.
int SystemVmware::sleep(std::uint32_t seconds) { return static_cast<int>(::sleep(seconds)); }

std::string SystemVmware::getDefaultDirectory() { return "/usr/bin"; }

int SystemVmware::getHostAddress(std::uint32_t* out) {
  struct ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return -1;
  *out = pickHostAddress(interfaces);
  // The address was copied out by value, so the list can be freed here; on the failure path above
  // there is no list to free.
  freeifaddrs(interfaces);
  return 0;
}

std::string SystemVmware::getEnv(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  // A variable set to the empty string and one that is not set give the same result.
  return value != nullptr ? std::string(value) : std::string();
}

// The host's names come through the platform, as every other host fact.
int SystemVmware::getHostName(std::string* out) {
  struct utsname names;
  const int result = qov_uname(&names);
  if (result == 0) *out = names.nodename;
  return result;
}

int SystemVmware::getOsDescription(std::string* out) {
  struct utsname names;
  const int result = qov_uname(&names);
  // No separator is added: "VMkernel" and "7.0.3" give "VMkernel7.0.3".
  if (result == 0) *out = std::string(names.sysname) + names.release;
  return result;
}

int SystemVmware::getDriverVersion(std::string* out, std::uint8_t ctrlId) {
  return readDriverText(ctrlId, out, false);
}

int SystemVmware::getDriverName(std::string* out, std::uint8_t ctrlId) {
  return readDriverText(ctrlId, out, true);
}

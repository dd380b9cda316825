// The shell's construction and the program's entry: mode choice, the
// process-wide catch of errors and the exit status.
#include "ombrix/Shell.h"

#include <cstring>
#include <exception>
#include <iostream>
#include <memory>

#include "ombrix/AuditLog.h"
#include "ombrix/EnvSetting.h"
#include "ombrix/Help.h"
#include "ombrix/ShellPlatform.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/QZ_Exception.h"

Shell* theShell = nullptr;

namespace {

constexpr size_t kHostNameBuffer = 256;
constexpr char kAuditLogDirectory[] = "/var/log/";
constexpr char kAuditLogName[] = "qz_mgmt.log";
constexpr unsigned kFailedToInstantiate = 21;

// The audit logger lives until the process ends; a later shell (tests build
// several) replaces it.
std::unique_ptr<AuditLog>& auditLogger() {
  static std::unique_ptr<AuditLog> logger;
  return logger;
}

}  // namespace

Shell::Shell(ShellBackend& backend, ShellPlatform& platform)
    : backend(backend), platform(platform) {
  newOutputStyle = !envSettingIs("OMBRIX_STYLE", "OLD");
  newInputStyle = !envSettingIs("OMBRIX_INPUT_STYLE", "OLD");
  auditEnabled = !envSettingIs("OMBRIX_LOG", "OFF");
  auditLogFile = auditLogPath();
  std::unique_ptr<Help> ownHelp;
  try {
    ownHelp = std::make_unique<Help>();
    auditLogger() = std::make_unique<AuditLog>("CLI", auditLogFile, auditEnabled);
  } catch (const std::bad_alloc&) {
    throw QZ_Exception(kFailedToInstantiate);
  }
  theAuditLog = auditLogger().get();
  lookupHostName();
  focus = "//" + getHostName(true);
  help = ownHelp.release();
}

Shell::~Shell() { delete help; }

std::string Shell::auditLogPath() { return std::string(kAuditLogDirectory) + kAuditLogName; }

void Shell::lookupHostName() {
  char buffer[kHostNameBuffer] = {};
  int error = platform.hostName(buffer, sizeof buffer);
  if (error != 0) throw QZ_Exception(std::strerror(error));
  hostName = buffer;
  if (hostName.empty()) {
    hostName = "localhost";
    return;
  }
  if (getHostName(true).find_first_of(" \t") != std::string::npos) hostName = "localhost";
}

std::string Shell::getHostName(bool shortName) const {
  return shortName ? hostName.substr(0, hostName.find('.')) : hostName;
}

bool Shell::checkRoot() {
  if (platform.realUserId() != 0) throw QZ_Exception(1u);
  return true;
}

[[nodiscard]] int runOmbrix(int argc, char** argv, ShellBackend& backend, ShellPlatform& platform) {
  std::unique_ptr<Shell> shell;
  auto dropShell = [&shell] {
    shell.reset();
    theShell = nullptr;
  };
  try {
    try {
      shell = std::make_unique<Shell>(backend, platform);
    } catch (const std::bad_alloc&) {
      throw QZ_Exception(kFailedToInstantiate);
    }
    theShell = shell.get();
    shell->checkRoot();
    if (argc == 1) {
      shell->setInteractive(true);
      shell->runInteractive();
    } else if (argc == 3 && std::strncmp(argv[1], "-f", 2) == 0) {
      shell->runCommandFile(argv[2]);
    } else if (argc <= 0) {
      throw QZ_Exception(2u);
    } else {
      shell->runOneShot(argc, argv);
    }
    // A failure a command reported, in any mode, is the run's status.
    int status = shell->hasFailed() ? 1 : 0;
    dropShell();
    return status;
  } catch (const QZ_Exception& error) {
    dropShell();
    if (!alreadyNamed(error)) std::cerr << error.getMessage() << "\n\n";
  } catch (const std::exception& error) {
    dropShell();
    std::cerr << "std::exception: " << error.what() << '\n';
  } catch (...) {
    dropShell();
    std::cerr << "Error: Unexpected exception was caught!\n";
  }
  return 1;
}

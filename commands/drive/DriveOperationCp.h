// Drive operations on "/cx[/ex]/sx": start, stop, pause and resume of
// rebuild, copyback, initialization, locate and erase; spin up, spin down
// and secure erase. One Detailed Status row per drive.
#pragma once

#include <cstdint>
#include <string>

#include "cli/framework/RVCliRootCp.h"

class CmdObject;
class PhysicalDevice;
class RaidManager;

// The frame the start and stop processors share: the drive list, the
// per-drive rows and the command status, which keeps every failure.
class DriveOperationCp : public RVCliRootCp {
 protected:
  // A drive refused with a message: row (path, message, -1), status 255.
  void refuse(const std::string& path, const char* message);
  // A drive's result: row (path, "-", 0) or (path, error text, status).
  // The drive's row: "-" for 0, else the failure with `unreadText` when it
  // was a read (what could not be read), the controller's text otherwise.
  void result(const std::string& path, int status, const char* unreadText = nullptr);
  // The drive's information, which names it to the firmware, read before an
  // operation is sent: false, with the drive's row naming the read, when it
  // cannot be read, so that it is not taken for a refused operation.
  [[nodiscard]] bool driveInfoRead(const std::string& path, PhysicalDevice* drive);
  // Selects the drives; -1 after reporting when the command cannot go on,
  // else 0 (list filled).
  [[nodiscard]] int beginDrives(CpController* controller, CmdObject* command, ArrayList<PhysicalDevice*>* drives, int* selected);

  int status_ = 0;
};

class StartDrvOps : public DriveOperationCp {
 public:
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  // An erase pattern typed as up to eight binary digits; false for a longer
  // text (*tooLong) or another character.
  static bool parseErasePattern(const std::string& text, std::uint8_t* pattern, bool* tooLong);

 private:
  // Copyback: false when the drive loop must end.
  bool startCopyback(CpController* controller, CmdObject* command, PhysicalDevice* drive, const std::string& path);
  void secureErase(CmdObject* command, PhysicalDevice* drive, const std::string& path);
  void startErase(CmdObject* command, PhysicalDevice* drive, const std::string& path);
};

class StopDrvOps : public DriveOperationCp {
 public:
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
};

// Pause and resume of rebuild and copyback, twins that differ in their
// words and firmware calls.
class SuspendResumeDrvOps : public RVCliRootCp {
 protected:
  explicit SuspendResumeDrvOps(bool resume) : resume_(resume) {}
  [[nodiscard]] int run(CpController* controller, ParsedObject* command);

 private:
  bool resume_;
};

class PauseDrvOps : public SuspendResumeDrvOps {
 public:
  PauseDrvOps() : SuspendResumeDrvOps(false) {}
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override { return run(controller, command); }
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
};

class ResumeDrvOps : public SuspendResumeDrvOps {
 public:
  ResumeDrvOps() : SuspendResumeDrvOps(true) {}
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override { return run(controller, command); }
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
};

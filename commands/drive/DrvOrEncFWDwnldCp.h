// "/cx[/ex]/sx download src=<filepath> [satabridge] [mode= 5|7]
// [forceactivate]" and "/cx/ex download src=<filepath> [forceActivate]":
// firmware images into drives or into enclosures (expanders).
#pragma once

#include <cstdint>
#include <string>

#include "cli/framework/RVCliRootCp.h"
#include "cli/services/ArrayList.h"

class CmdObject;
class PhysicalDevice;

class DrvOrEncFWDwnldCp : public RVCliRootCp {
 public:
  DrvOrEncFWDwnldCp();
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  // The transfer routines of an image file (the file variant).
  [[nodiscard]] static int prepareMicrocodeDownload(CpController* controller, std::uint16_t deviceId, const std::string& path,
                                      std::uint8_t mode, std::uint8_t activation, std::string* error);
  [[nodiscard]] static int downloadMicrocodeSegmented(CpController* controller, std::uint16_t deviceId, const std::string& path,
                                        std::uint8_t bridgeBufferIdFlag, std::uint8_t interfaceType,
                                        std::uint8_t bridge, std::uint8_t activation, std::string* error);
  [[nodiscard]] static int downloadMicrocode(CpController* controller, std::uint16_t deviceId, const std::string& path,
                               std::uint8_t interfaceType, std::string* error);
  [[nodiscard]] static int sendScsiPassThrough(CpController* controller, std::uint16_t deviceId, std::uint8_t cdbLength,
                                 const std::uint8_t* cdb, std::uint32_t length, void* data, std::string* error);
  static long long getFileSize(const std::string& path);
  static std::uint32_t countTransfers(const std::string& path, std::uint8_t mode, std::uint8_t activation);
  [[nodiscard]] static int getFirmwareTypeFromFileName(const std::string& path);
  [[nodiscard]] static int checkControllerReady(CpController* controller);

 #if QOV_OLDER_BUILD
  // quendixkl: parallel updates, their status query and the offline modes.
  // One firmware command through the controller; its status.
  [[nodiscard]] static int sendDcmd(CpController* controller, std::uint32_t opcode, void* data, std::uint32_t size,
                      std::uint32_t mailbox0, std::uint32_t mailbox1, std::uint32_t mailbox2);
  // The controller's offline switch for microcode updates.
  [[nodiscard]] static int setDriveFwOfflineMode(CpController* controller, bool on);
  // The 40-byte prepare record announced for every drive of its bitmap;
  // *text the status's firmware text.
  [[nodiscard]] static int prepareParallelDownload(CpController* controller, std::uint8_t* record, bool force, std::string* text);
  // The per-drive results of a parallel update as rows under "Drive
  // Firmware Download status"; explicit: the user asked for the status.
  // Not explicit (after a failure of the caller's, which its report
  // names), a status page that cannot be read is named in *unread instead.
  [[nodiscard]] int showDriveFwUpdateStatus(CpController* controller, ArrayList<PhysicalDevice*>* drives, bool explicitQuery,
                                            std::string* unread = nullptr);
  // Mode E: the image in 32 KiB WRITE BUFFER 0Eh pieces; mode F: the
  // activation (WRITE BUFFER 0Fh). *message the failure's text; *taken
  // (when given) the bytes of the pieces the drive took.
  [[nodiscard]] static int downloadModeE(CpController* controller, std::uint16_t deviceId, const std::string& path,
                           std::uint8_t interfaceType, std::string* message, std::uint64_t* taken = nullptr);
  [[nodiscard]] static int activateModeF(CpController* controller, std::uint16_t deviceId, std::uint8_t interfaceType,
                           std::string* message);
  [[nodiscard]] static int standardInquiry(CpController* controller, std::uint16_t deviceId);

 protected:
  // The parallel update of the drives named (their rows, the
  // announcement, the image to the last one); protected so that a test
  // runs it on drives of its own.
  [[nodiscard]] int downloadParallel(CpController* controller, ArrayList<PhysicalDevice*>* drives, const std::string& image);
  // The failure's description after the per-drive rows of the update are
  // shown, naming the status page's read when it fails.
  std::string withUpdateStatus(CpController* controller, ArrayList<PhysicalDevice*>* drives, const std::string& failure);
#endif

 private:
#if QOV_OLDER_BUILD
  // The offline modes on one drive, after its checks; its row.
  void downloadOffline(CpController* controller, const std::string& drivePath, std::uint16_t deviceId,
                       std::uint8_t interfaceType, const std::string& image);
  bool offline_ = false;
  bool modeE_ = false;
  bool activateNow_ = false;
  bool force_ = false;
  std::uint32_t delaySeconds_ = 15;
#endif
  // One drive: its row and the command status.
  void downloadDrive(CpController* controller, PhysicalDevice* drive, const std::string& path);
  void downloadEnclosures(CpController* controller, CmdObject* command, const std::string& path);
  // A failure row; the command keeps its status unless it failed before.
  void failDrive(const std::string& drivePath, const std::string& message, int code);
  // Keeps the first failure's status as the command's (a later drive's does
  // not replace it).
  void noteFailure(int code);

  std::uint8_t requestedMode_ = 7;
  bool modeNamed_ = false;
  bool sataBridge_ = false;
  bool forceActivate_ = false;
  int status_ = 0;
};

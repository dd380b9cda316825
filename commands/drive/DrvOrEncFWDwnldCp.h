// "/cx[/ex]/sx download src=<filepath> [satabridge] [mode= 5|7]
// [forceactivate]" and "/cx/ex download src=<filepath> [forceActivate]":
// firmware images into drives or into enclosures (expanders).
#pragma once

#include <cstdint>
#include <string>

#include "cli/framework/RVCliRootCp.h"

class CmdObject;
class PhysicalDevice;

class DrvOrEncFWDwnldCp : public RVCliRootCp {
 public:
  DrvOrEncFWDwnldCp();
  int process(CpController* controller, ParsedObject* command) override;
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  // The transfer routines of an image file (the file variant).
  static int prepareMicrocodeDownload(CpController* controller, std::uint16_t deviceId, const std::string& path,
                                      std::uint8_t mode, std::uint8_t activation, std::string* error);
  static int downloadMicrocodeSegmented(CpController* controller, std::uint16_t deviceId, const std::string& path,
                                        std::uint8_t bridgeBufferIdFlag, std::uint8_t interfaceType,
                                        std::uint8_t bridge, std::uint8_t activation, std::string* error);
  static int downloadMicrocode(CpController* controller, std::uint16_t deviceId, const std::string& path,
                               std::uint8_t interfaceType, std::string* error);
  static int sendScsiPassThrough(CpController* controller, std::uint16_t deviceId, std::uint8_t cdbLength,
                                 const std::uint8_t* cdb, std::uint32_t length, void* data, std::string* error);
  static long long getFileSize(const std::string& path);
  static std::uint32_t countTransfers(const std::string& path, std::uint8_t mode, std::uint8_t activation);
  static int getFirmwareTypeFromFileName(const std::string& path);
  static int checkControllerReady(CpController* controller);

 private:
  // One drive: its row and the command status.
  void downloadDrive(CpController* controller, PhysicalDevice* drive, const std::string& path);
  void downloadEnclosures(CpController* controller, CmdObject* command, const std::string& path);
  // A failure row; the command keeps 255.
  void failDrive(const std::string& drivePath, const std::string& message, int code);

  std::uint8_t requestedMode_ = 7;
  bool modeNamed_ = false;
  bool sataBridge_ = false;
  bool forceActivate_ = false;
  int status_ = 0;
};

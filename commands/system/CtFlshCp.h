// "/cx download file=<path> [fwtype=n] [resetnow] [nosigchk] [noverchk]
// [force]": checks an image file against the controller, pushes the drive
// images it may carry to the controller's flash-module drives, sends the
// controller's part in 32 KiB pieces and flashes it (active at the next
// reboot, or at once with resetnow).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "cli/framework/RVCliRootCp.h"
#include "commands/system/FlashImage.h"

class Adapter;
class CmdObject;
class FileHandle;
class SinglePushDriveOps;
class System;

class CtFlshCp : public RVCliRootCp {
 public:
  CtFlshCp();
  ~CtFlshCp() override;

  // A processor for RAID controllers (type 7) only.
  static CommandProcessor* create(unsigned short controllerType);
  // {100}
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // ---- the image (format and tests) ----
  // The file's length, or -1 when it cannot be opened or positioned.
  static long getImageSize(const char* path);
  // Fills the header list from an open image of `size` bytes: 0, or 1 when
  // the image is invalid (no header, a size that is not a whole number of
  // 64 KiB blocks for firmware type 0, a component of length 0 or one that
  // runs past the end of the file).
  [[nodiscard]] int loadFlashHeaders(FileHandle* file, long size);
  // The same scan into the caller's list (both download commands use it).
  [[nodiscard]] static int scanComponentHeaders(FileHandle* file, long size, std::uint8_t firmwareType,
                                  ArrayList<_FLASH_HDR*>* headers);
  // The first header of the kind in the blocks of [start, start + length)
  // of a file of `fileSize` bytes (a new record the caller owns), and its
  // position; null when none.
  static _FLASH_HDR* readComponentHeader(FileHandle* file, long fileSize, long start, long length,
                                         int kind, long* position = nullptr);
  // The single-push header of the sequence number from the cursor on: a
  // header named "FSP " counts only when sequence equals *counter, which
  // then advances. Its position in *position.
  static _FLASH_HDR* findSinglePushHeader(FileHandle* file, long fileSize, long cursor,
                                          long imageSize, std::uint8_t sequence,
                                          std::uint8_t* counter, long* position);
  // Compares two version texts group by group (runs of digits read as whole
  // numbers): positive when a is newer, 0 when equal, negative when older.
  [[nodiscard]] static int compareVersions(const char* a, const char* b);

  // The signature test; 0, or -1 with its text in *text.
  [[nodiscard]] int checkSignature(const std::uint8_t* controllerInfo, std::string* text) const;
  // The version tests; 0, or the status with its text in *text. The
  // versions compared are kept for the report.
  [[nodiscard]] int runVersionTests(CpController* controller, Adapter* adapter, const std::uint8_t* controllerInfo,
                      std::uint32_t oemId, bool force, std::string* text);

  // ---- drive images carried in the controller image ----
  // Pushes the drive images of the single-push components; reduces *size
  // by their lengths. 0, -1 when a flash-module drive was left without an
  // update, or the status of a failed drive-list read (*fatal set: the
  // command ends at once).
  [[nodiscard]] int updateDrivesFromComponents(CpController* controller, FileHandle* file, long fileSize,
                                 long* size, bool* fatal);
  [[nodiscard]] int pushSinglePushComponent(CpController* controller, long* cursor, long imageSize,
                              std::uint8_t sequence, std::uint8_t* counter, FileHandle* file,
                              long fileSize, ArrayList<PhysicalDevice*>* drives,
                              std::map<std::uint16_t, std::uint8_t>* updated);
  [[nodiscard]] int updateDrivesFromImage(CpController* controller, const std::uint8_t* image,
                            std::uint32_t length, ArrayList<PhysicalDevice*>* drives,
                            std::map<std::uint16_t, std::uint8_t>* updated);

  ArrayList<_FLASH_HDR*>* getHeaders() const { return headers_; }
  void setFirmwareType(std::uint8_t type) { firmwareType_ = type; }
  // Tests substitute the system (pauses) and the drive firmware machinery,
  // for one processor or for those the registry makes.
  void setSystem(System* system) { system_ = system; }
  static void setDefaultSystem(System* system);
  void setDriveOps(SinglePushDriveOps* ops) { driveOps_ = ops; }

  struct Versions {
    bool packageTest = false;
    bool firmwareTest = false;
    std::string current;
    std::string next;
  };
  const Versions& getVersions() const { return versions_; }

 private:
  [[nodiscard]] int sendFlashDcmd(std::uint32_t opcode, std::uint32_t mailbox0, void* data, std::uint32_t size,
                    CpController* controller);
  // Sends the controller's part; 0, a chunk's status, or -1 after a read
  // error (*readFailed set).
  [[nodiscard]] int transfer(CpController* controller, FileHandle* file, std::uint32_t size, bool* readFailed);
  // Closes the flash session a failure ends: "" when closed, else the text
  // joined to the failure's that says the session is left open.
  std::string closeAfterFailure(CpController* controller);
  void freeHeaders();

  ArrayList<_FLASH_HDR*>* headers_ = nullptr;
  std::uint8_t firmwareType_ = 0;
  System* system_ = nullptr;
  SinglePushDriveOps* driveOps_ = nullptr;
  Versions versions_;
};

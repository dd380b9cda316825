// The diagnostic logs of solid-state drives behind a RAID controller:
// "/cx[/ex]/sx show diag smartlog|errorlog [file=]", "show diag paniclog
// query|extractslot=|eraseslot= [file=]", "unlock diag securitykey= level="
// and "set diag panic". The panic-log and unlock operations speak the SMART
// command transport (SCT) of the drive: a command sector written to log
// E0h, its status read from log E0h and its data from log E1h.
#pragma once

#include <cstdint>
#include <string>

#include "cli/services/ArrayList.h"
#include "cli/framework/RVCliRootCp.h"
#include "cli/services/ReplacementFile.h"

class CmdObject;
class Controller;
class PhysicalDevice;

class STpdDFFDiagCp : public RVCliRootCp {
 public:
  static constexpr std::size_t kSector = 512;

  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // 1 unlock, 2 SMART log dump, 3 panic-log query, 4 extraction, 5 erase,
  // 6 create, 7 error-log dump; -1 for a form that names none of them.
  static short decodeOperation(CmdObject* command);

  // --- SCT transfers (ATA PASS-THROUGH (12)); the request's status ---
  [[nodiscard]] static int sendWriteSctCommand(Controller* controller, const std::uint8_t* sector, std::uint16_t deviceId);
  [[nodiscard]] static int readSctStatusCommand(Controller* controller, std::uint8_t* sector, std::uint16_t deviceId);
  [[nodiscard]] static int readSctDataCommand(Controller* controller, std::uint8_t* buffer, std::uint16_t sectors,
                                std::uint16_t deviceId);

  // --- text output ---
  // Appends a hex dump of `count` bytes in units of `width` bits to the
  // text buffer; lines are labelled with the offset of their first byte.
  void appendHexDump(const std::uint8_t* buffer, int width, std::uint32_t count);
  // Prints `count` bytes in hex on the console (width 8 only).
  void printHexBytes(const std::uint8_t* buffer, int width, std::uint32_t count);
  // Appends the text buffer to the file; -1 when it cannot be opened or
  // written (the command then fails). The text goes to a copy of the file
  // beside it, which replaces the file when the drive's operation is done
  // (finishFileText): a failure leaves the old file as it was.
  [[nodiscard]] int appendTextToFile(const std::string& path);
  // Puts what appendTextToFile wrote in place of the file; a failure marks
  // the operation's file output as failed.
  void finishFileText();
  // The text buffer to the file when a path is given, else to the console
  // with `consoleFormat`; then cleared.
  void flushText(const std::string& path, const char* consoleFormat = "%s");
  void emitSectors(const std::uint8_t* buffer, std::uint8_t sectors, const std::string& path);
  // Prints the SCT status sector's codes; the response code.
  std::uint16_t printSctStatus(const std::uint8_t* status);
  const std::string& text() const { return text_; }

  // What an exchange prints after each of its two transfers (null: nothing).
  struct SctStepTexts {
    const char* sendFailed;
    const char* sent;
    const char* readFailed;
    const char* read;
  };
  // Writes an SCT command and reads the status sector that answers it: 0,
  // or the first failure of the two. *statusRead tells whether `status`
  // holds the drive's answer. A command the drive refused still has its
  // status sector read, which says why; after a write that failed otherwise
  // the sector is not read, as it would answer an earlier command.
  [[nodiscard]] int sctExchange(Controller* controller, const std::uint8_t* command, std::uint8_t* status,
                                std::uint16_t deviceId, const SctStepTexts& texts, bool* statusRead);

  // --- drive operations; 0, or the first failed transfer's status (any
  // status but 0), or -1 when the drive answered with an error code ---
  [[nodiscard]] int queryPanicLog(Controller* controller, const std::string& path, std::uint16_t deviceId);
  [[nodiscard]] int extractPanicHeader(Controller* controller, std::uint8_t* destination, std::uint32_t length,
                         std::uint16_t deviceId);
  [[nodiscard]] int extractPanicLog(Controller* controller, const std::string& file, std::uint16_t deviceId, long long slot,
                      const std::string& drivePath);
  [[nodiscard]] int erasePanicLog(Controller* controller, const std::string& path, std::uint16_t deviceId, long long slot);
  [[nodiscard]] int createPanicLog(Controller* controller, std::uint16_t deviceId);
  // key16: the 16 key bytes; never printed, wiped by the caller.
  [[nodiscard]] int unlockDiagnostics(Controller* controller, std::uint16_t deviceId, const std::uint8_t* key16,
                        std::uint8_t level);
  [[nodiscard]] int dumpSmartLogDirectory(Controller* controller, const std::string& path, std::uint16_t deviceId);
  [[nodiscard]] int collectErrorLogs(std::string* path, std::uint16_t deviceId, PhysicalDevice* drive);
  int setResult(int status, const std::string& text);

  // The text of a drive's failed row: the operation with the status it
  // failed with, and the SCT transfer that failed, with its status, when
  // that was a transfer (not the drive's refusal of a command, which its
  // status names): "Panic log erase failed: the SCT status could not be
  // read (status 0x3)".
  std::string driveFailure(const std::string& operation, int status) const;

 private:
  void print(const std::string& text);
  // Keeps the first SCT transfer of the drive's operation that failed, for
  // its row; the status, unchanged.
  [[nodiscard]] int noteTransfer(int status, const char* transfer);

  std::string text_;
  ReplacementFile appended_;
  std::string appendedPath_;
  bool fileFailed_ = false;
  bool failedBefore_ = false;
  // The first failed SCT transfer of the drive's operation and its status;
  // cleared for each drive.
  std::string failedTransfer_;
  int failedTransferStatus_ = 0;
};

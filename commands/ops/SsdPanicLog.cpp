// The drive side of the SSD diagnostic commands: SCT transfers, the panic
// log's query, extraction, erase and creation, the diagnostic unlock, and
// the hex dumps they print or append to a file.
#include <cstring>
#include <memory>
#include <new>

#include "cli/services/AesCbc.h"
#include "model/controller/Controller.h"
#include "cli/services/CtPrint.h"
#include "model/element/ReportValues.h"
#include "model/request/DcdbQdxDpParams.h"
#include "cli/services/SecretWipe.h"
#include "commands/controller/CtrlCommand.h"
#include "commands/ops/STpdDFFDiagCp.h"
#include "qdx/QdxStatus.h"

namespace {

constexpr std::uint8_t kFrameDrive = 4;
constexpr std::uint8_t kToDrive = 1;
constexpr std::uint8_t kFromDrive = 2;
constexpr std::uint16_t kPanicAction = 0xC601;
constexpr std::uint16_t kCreateAction = 0xC039;
constexpr std::uint16_t kDiagInfoAction = 0xC000;
constexpr std::uint16_t kUnlockAction = 0xC001;
constexpr std::size_t kSlotEntrySize = 36;
constexpr std::uint32_t kTransferSectors = 128;
constexpr std::uint32_t kSmallPiece = 32;
constexpr int kMaxFailedReads = 7;
// The family signature the drives of this family carry in bytes 240-255 of
// their diagnostic information.
constexpr char kSsdFamilySignature[16] = {'Q', 'O', 'V', 'S', 'S', 'D', 'F', 'A',
                                          'M', 'I', 'L', 'Y', '-', '0', '0', '1'};
constexpr char kPanicMagic[] = "PANIDUMP";
// The SCT transfers a drive's failed row names.
constexpr char kCommandUnsent[] = "the SCT command could not be sent";
constexpr char kStatusUnread[] = "the SCT status could not be read";
constexpr char kDataUnread[] = "the SCT data could not be read";

std::uint16_t u16At(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t u32At(const std::uint8_t* p) {
  std::uint32_t v = 0;
  std::memcpy(&v, p, 4);
  return v;
}

void putU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void sctCommandSector(std::uint8_t* sector, std::uint16_t action, std::uint16_t function, std::uint16_t word2,
                      std::uint16_t word3) {
  std::memset(sector, 0, STpdDFFDiagCp::kSector);
  putU16(sector, action);
  putU16(sector + 2, function);
  putU16(sector + 4, word2);
  putU16(sector + 6, word3);
}

[[nodiscard]] int passThrough(Controller* controller, const std::uint8_t* cdb, std::uint8_t* data, std::uint32_t length,
                std::uint8_t direction, std::uint16_t deviceId) {
  if (controller == nullptr) return -1;
  DcdbQdxDpParams request(kFrameDrive, deviceId, 0, 12, cdb, length, data, direction, 0,
                          nullptr, 0, 0);
  // The driver frame addresses a drive with one byte; a wider id is
  // refused here, before anything is sent.
  if (!request.targetFitsFrame()) return -1;
  return controller->execute(&request);
}

// The drive refuses an SCT command by aborting the write that carries it
// (a SCSI error with sense data) and says why in its status sector. A write
// that failed in any other way never reached the drive, whose status sector
// still answers an earlier command.
bool refusedByDrive(int status) { return status == kQdxStatScsiDoneWithError; }

}  // namespace

int STpdDFFDiagCp::noteTransfer(int status, const char* transfer) {
  // -1 is no transfer's status: the request was refused here, unsent.
  if (status != 0 && status != -1 && failedTransfer_.empty()) {
    failedTransfer_ = transfer;
    failedTransferStatus_ = status;
  }
  return status;
}

std::string STpdDFFDiagCp::driveFailure(const std::string& operation, int status) const {
  if (failedTransfer_.empty()) return report::failedWith(operation, status);
  const std::string failed = report::withStatus(failedTransfer_, failedTransferStatus_);
  return (status == failedTransferStatus_ ? operation : report::failedWith(operation, status)) + ": " + failed;
}

int STpdDFFDiagCp::sctExchange(Controller* controller, const std::uint8_t* command, std::uint8_t* status,
                               std::uint16_t deviceId, const SctStepTexts& texts, bool* statusRead) {
  *statusRead = false;
  auto say = [this](const char* text) {
    if (text != nullptr) print(text);
  };
  const int sent = sendWriteSctCommand(controller, command, deviceId);
  say(sent != 0 ? texts.sendFailed : texts.sent);
  // A refusal is named by its own status in the drive's row.
  if (sent != 0 && !refusedByDrive(sent)) return noteTransfer(sent, kCommandUnsent);
  std::memset(status, 0, kSector);
  const int read = noteTransfer(readSctStatusCommand(controller, status, deviceId), kStatusUnread);
  say(read != 0 ? texts.readFailed : texts.read);
  if (read != 0) return sent != 0 ? sent : read;
  *statusRead = true;
  return sent;
}

int STpdDFFDiagCp::sendWriteSctCommand(Controller* controller, const std::uint8_t* sector, std::uint16_t deviceId) {
  const std::uint8_t cdb[12] = {0xA1, 0x0A, 0x06, 0xD6, 0x01, 0xE0, 0x4F, 0xC2, 0x00, 0xB0, 0x00, 0x00};
  std::uint8_t copy[kSector];
  std::memcpy(copy, sector, kSector);
  const int status = passThrough(controller, cdb, copy, kSector, kToDrive, deviceId);
  wipe(copy, sizeof copy);
  return status;
}

int STpdDFFDiagCp::readSctStatusCommand(Controller* controller, std::uint8_t* sector, std::uint16_t deviceId) {
  const std::uint8_t cdb[12] = {0xA1, 0x08, 0x0E, 0xD5, 0x01, 0xE0, 0x4F, 0xC2, 0x00, 0xB0, 0x00, 0x00};
  return passThrough(controller, cdb, sector, kSector, kFromDrive, deviceId);
}

int STpdDFFDiagCp::readSctDataCommand(Controller* controller, std::uint8_t* buffer, std::uint16_t sectors,
                                      std::uint16_t deviceId) {
  // The sector count field holds one byte; longer transfers are refused
  // rather than sent with a count that does not match their length.
  if (sectors == 0 || sectors > 255) return -1;
  const std::uint8_t cdb[12] = {0xA1, 0x08, 0x0E, 0xD5, static_cast<std::uint8_t>(sectors), 0xE1, 0x4F, 0xC2,
                                0x00, 0xB0, 0x00, 0x00};
  return passThrough(controller, cdb, buffer, static_cast<std::uint32_t>(sectors) * kSector, kFromDrive, deviceId);
}

// A failed copy-file write sets the output's failure flag, read at the end.
void STpdDFFDiagCp::print(const std::string& text) { (void)ctPrintText(text.c_str()); }

void STpdDFFDiagCp::appendHexDump(const std::uint8_t* buffer, int width, std::uint32_t count) {
  text_ += ctrlcmd::format("%08x :", 0u);
  int unitBytes = 0, perLine = 0;
  switch (width) {
    case 8: unitBytes = 1; perLine = 16; break;
    case 16: unitBytes = 2; perLine = 8; break;
    case 32: unitBytes = 4; perLine = 4; break;
    case 64: unitBytes = 8; perLine = 2; break;
    default: return;
  }
  const std::uint32_t units = count / static_cast<std::uint32_t>(unitBytes);
  for (std::uint32_t u = 0; u < units; ++u) {
    const std::uint8_t* p = buffer + u * static_cast<std::uint32_t>(unitBytes);
    switch (width) {
      case 8: text_ += ctrlcmd::format("%02x ", p[0]); break;
      case 16: text_ += ctrlcmd::format("%04x ", u16At(p)); break;
      case 32: text_ += ctrlcmd::format("%08x ", u32At(p)); break;
      default: text_ += ctrlcmd::format(" %08x %08x", u32At(p + 4), u32At(p)); break;
    }
    if ((u + 1) % static_cast<std::uint32_t>(perLine) == 0)
      text_ += ctrlcmd::format("\n%08x :", (u + 1) * static_cast<std::uint32_t>(unitBytes));
  }
}

void STpdDFFDiagCp::printHexBytes(const std::uint8_t* buffer, int width, std::uint32_t count) {
  if (width != 8) return;
  std::string out;
  for (std::uint32_t i = 0; i < count; ++i) {
    out += ctrlcmd::format("%02x ", buffer[i]);
    if ((i + 1) % 16 == 0) out += ctrlcmd::format("\n%08x :", i + 1);
  }
  print(out);
}

int STpdDFFDiagCp::appendTextToFile(const std::string& path) {
  if (appended_.isOpen() && appendedPath_ != path) finishFileText();
  if (!appended_.isOpen()) {
    if (fileFailed_ || !appended_.openAppending(path)) {
      fileFailed_ = true;
      return -1;
    }
    appendedPath_ = path;
  }
  if (!text_.empty() && !appended_.write(text_.data(), text_.size())) {
    fileFailed_ = true;
    return -1;
  }
  return 0;
}

void STpdDFFDiagCp::finishFileText() {
  if (appended_.isOpen() && !appended_.commit()) fileFailed_ = true;
  appendedPath_.clear();
}

void STpdDFFDiagCp::flushText(const std::string& path, const char* consoleFormat) {
  // A failed write marks the file failed (fileFailed_), which the drive's
  // row reports.
  if (!path.empty()) (void)appendTextToFile(path);
  else print(ctrlcmd::format(consoleFormat, text_.c_str()));
  text_.clear();
}

void STpdDFFDiagCp::emitSectors(const std::uint8_t* buffer, std::uint8_t sectors, const std::string& path) {
  flushText(path);
  for (std::uint8_t s = 0; s < sectors; ++s) {
    text_.assign(1, '\n');
    appendHexDump(buffer + static_cast<std::size_t>(s) * kSector, 8, kSector);
    flushText(path);
  }
  print("\n");
}

std::uint16_t STpdDFFDiagCp::printSctStatus(const std::uint8_t* status) {
  const std::uint16_t response = u16At(status + 14);
  const std::uint16_t action = u16At(status + 16);
  const std::uint16_t function = u16At(status + 18);
  print(ctrlcmd::format("PANIC COMMAND STATUS: ActionCode = 0x%x, FunctionCode = 0x%x,  - RESPONSE CODE: 0x%x\n",
                        action, function, response));
  switch (response) {
    // Response 0 is success whichever of the SCT actions asked.
    case 0x0000: print("COMMAND SUCCESSFUL\n"); break;
    case 0x000B: print("SCT DATA COMMAND HAS ISSUED WITHOUT ISSUING AN SCT COMMAND\n"); break;
    case 0x0010: print("INVALID SCT ACTION CODE\n"); break;
    case 0xC046: print("PANIC DUMP HEADER READ ERROR\n"); break;
    case 0xC047: print("PANIC DUMP READ ERROR\n"); break;
    case 0xC053: print("ERROR ERASING PANIC DUMP\n"); break;
    default: break;
  }
  return response;
}

int STpdDFFDiagCp::queryPanicLog(Controller* controller, const std::string& path, std::uint16_t deviceId) {
  static const char* const kSlotLines[] = {
      "\nPanic Log Available for SLOT : 0\n", "\nPanic Log Available for SLOT : 1\n",
      "\nPanic Log Available for SLOT : 2\n", "\nPanic Log Available for SLOT : 3\n"};
  static const std::uint32_t kPageAddresses[] = {0x8002, 0x20008002, 0x8082, 0x20008082};
  text_.clear();
  std::uint8_t sector[kSector];
  sctCommandSector(sector, kPanicAction, 0, 1, 0);
  std::uint8_t status[kSector] = {};
  bool statusRead = false;
  const int exchanged = sctExchange(controller, sector, status, deviceId,
                                    {"queryPanicLogCdb sendWriteSctCommand Failed 1 ",
                                     "queryPanicLogCdb sendWriteSctCommand Success 1 ",
                                     "queryPanicLogCdb readSctStatusCommand Failed 2 ",
                                     "queryPanicLogCdb readSctStatusCommand Success 2 "},
                                    &statusRead);
  if (statusRead) {
    emitSectors(status, 1, path);
    printSctStatus(status);
  }
  if (exchanged != 0) return exchanged;
  std::uint8_t data[2 * kSector] = {};
  if (const int read = noteTransfer(readSctDataCommand(controller, data, 2, deviceId), kDataUnread); read != 0) {
    print("queryPanicLogCdb readSctDataCommand Failed 3 ");
    return read;
  }
  print("queryPanicLogCdb readSctDataCommand Success 3 ");
  text_ += "PANIC Log Query Command Response Data: \n";
  emitSectors(data, 2, path);
  for (std::size_t slot = 0; slot < 4; ++slot) {
    const std::uint8_t* entry = data + slot * kSlotEntrySize;
    if (u16At(entry + 32) != 1) {
      text_ += "Not Valid \n";
      continue;
    }
    const std::uint32_t page = u32At(entry + 28);
    for (std::size_t k = 0; k < 4; ++k)
      if (kPageAddresses[k] == page) text_ += kSlotLines[k];
    text_ += "\nPanic Log Query Magic Number:  ";
    for (std::size_t b = 0; b < 8; ++b) {
      text_ += ctrlcmd::format("0x%x ", entry[b]);
      if (entry[b] != static_cast<std::uint8_t>(kPanicMagic[b])) {
        text_ += "\n PanicLogMagicNumber Mismatch \n";
        break;
      }
    }
    text_ += ctrlcmd::format("\n\tPanic Log Query TransactionNumber : 0x%x\n", u32At(entry + 8));
    text_ += ctrlcmd::format("\tPanic Log Query SyncCode : 0x%x\n", u32At(entry + 12));
    text_ += ctrlcmd::format("\tPanic Log Query UnlockLevel : 0x%x\n", u32At(entry + 16));
    text_ += ctrlcmd::format("\tPanic Log Query HeaderSize : 0x%x\n", u32At(entry + 20));
    text_ += ctrlcmd::format("\tPanic Log Query DataSize : 0x%x\n", u32At(entry + 24));
    text_ += ctrlcmd::format("\tPanic Log Query ePageAddress : 0x%x\n", page);
    text_ += ctrlcmd::format("\tPanic Log Query Valid : 0x%x\n", u16At(entry + 32));
    text_ += ctrlcmd::format("\tPanic Log Query CRC : 0x%x\n", u16At(entry + 34));
  }
  std::memset(status, 0, sizeof status);
  if (const int read = noteTransfer(readSctStatusCommand(controller, status, deviceId), kStatusUnread); read != 0) {
    print("\nqueryPanicLogCdb readSctDataCommand Status Failed 4 ");
    return read;
  }
  print("\nqueryPanicLogCdb readSctDataCommand Status Success 4 ");
  text_ += "PANIC Log Query Command Response Status: \n";
  emitSectors(status, 1, path);
  const std::uint16_t response = printSctStatus(status);
  return response == 0 && u16At(status + 16) == kPanicAction ? 0 : -1;
}

int STpdDFFDiagCp::extractPanicHeader(Controller* controller, std::uint8_t* destination, std::uint32_t length,
                                      std::uint16_t deviceId) {
  std::uint8_t sector[kSector];
  sctCommandSector(sector, kPanicAction, 0, 1, 0);
  const int status = sendWriteSctCommand(controller, sector, deviceId);
  if (status != 0) {
    print("Extract panic header send command FAILED ");
    return refusedByDrive(status) ? status : noteTransfer(status, kCommandUnsent);
  }
  print("Extract panic header send command SUCCESS ");
  // The status sector is read because the protocol asks for it between
  // the command and its data; the data read that follows is checked.
  std::uint8_t sctStatus[kSector] = {};
  (void)readSctStatusCommand(controller, sctStatus, deviceId);
  std::uint8_t data[2 * kSector] = {};
  if (const int read = noteTransfer(readSctDataCommand(controller, data, 2, deviceId), kDataUnread); read != 0) {
    print("Extract panic header data FAILED");
    return read;
  }
  print("Extract panic header data SUCCESS");
  std::memcpy(destination, data, length < sizeof data ? length : sizeof data);
  return 0;
}

int STpdDFFDiagCp::extractPanicLog(Controller* controller, const std::string& file, std::uint16_t deviceId,
                                   long long slot, const std::string& drivePath) {
  if (slot < 0 || slot > 3) return report(-1, "Invalid Slot");
  std::uint8_t table[4 * kSlotEntrySize] = {};
  if (const int header = extractPanicHeader(controller, table, sizeof table, deviceId); header != 0) {
    addDriveStatusRow(drivePath, driveFailure("Extract panic header FAILED", header), header);
    return header;
  }
  const std::uint8_t* entry = table + slot * kSlotEntrySize;
  if (u16At(entry + 32) != 1 || u16At(entry + 34) != 1) {
    addDriveStatusRow(drivePath, "Slot selected does not have a valid panic", -1);
    return -1;
  }
  // The log is written beside the file and renamed over it only when it
  // arrived whole: any failure leaves the old file as it was.
  ReplacementFile out;
  if (!out.open(file)) {
    addDriveStatusRow(drivePath, "Unable to open output file", -1);
    return -1;
  }
  const std::uint32_t dataSize = u32At(entry + 24);
  std::uint64_t sectors = (static_cast<std::uint64_t>(dataSize) + kSector - 1) / kSector;
  sectors = (sectors + kSmallPiece - 1) / kSmallPiece * kSmallPiece;
  std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[kTransferSectors * kSector]);
  if (!buffer) return report(-1, "Memory allocation error");
  std::uint8_t sector[kSector];
  sctCommandSector(sector, kPanicAction, 1, 0, static_cast<std::uint16_t>(slot));
  int status = sendWriteSctCommand(controller, sector, deviceId);
  if (status != 0) {
    if (!refusedByDrive(status)) (void)noteTransfer(status, kCommandUnsent);  // the status is returned below
    addDriveStatusRow(drivePath, driveFailure("Failed to read Panic Log", status), status);
    return status;
  }
  std::uint8_t sctStatus[kSector] = {};
  (void)readSctStatusCommand(controller, sctStatus, deviceId);  // as above: the data reads are checked
  std::uint64_t written = 0;
  int failedReads = 0;
  int firstFailedRead = 0;
  bool complete = true;
  while (sectors > 0) {
    const std::uint32_t piece = sectors >= kTransferSectors ? kTransferSectors : kSmallPiece;
    status = readSctDataCommand(controller, buffer.get(), static_cast<std::uint16_t>(piece), deviceId);
    if (status != 0) {
      print(ctrlcmd::format("Failed to read Panic Log. Status = 0x%X. Retrying... \n", static_cast<unsigned>(status)));
      if (firstFailedRead == 0) firstFailedRead = status;
      if (++failedReads >= kMaxFailedReads) {
        complete = false;
        break;
      }
      continue;
    }
    std::uint64_t bytes = static_cast<std::uint64_t>(piece) * kSector;
    if (dataSize - written < bytes) bytes = dataSize - written;
    if (bytes > 0 && !out.write(buffer.get(), static_cast<std::size_t>(bytes))) {
      complete = false;
      break;
    }
    written += bytes;
    sectors -= piece;
  }
  if (failedReads >= kMaxFailedReads) {
    // The reads kept failing: the row names the first of them, whose
    // status the run ends with.
    (void)noteTransfer(firstFailedRead, kDataUnread);  // the status is returned below
    addDriveStatusRow(drivePath, driveFailure("Failed to read Panic Log", firstFailedRead), firstFailedRead);
    return firstFailedRead;
  }
  if (!complete || !out.commit()) {
    addDriveStatusRow(drivePath, "Failed to read Panic Log", -1);
    return -1;
  }
  return 0;
}

int STpdDFFDiagCp::erasePanicLog(Controller* controller, const std::string& path, std::uint16_t deviceId,
                                 long long slot) {
  text_ += ctrlcmd::format("Erase SLOT = %lld Log\n", slot);
  if (slot < 0 || slot > 3) {
    print("COMMAND FAILED\n");
    print("\nSlot greater than 4 are not allowed\n");
    text_.clear();
    return -1;
  }
  std::uint8_t sector[kSector];
  sctCommandSector(sector, kPanicAction, 2, 1, static_cast<std::uint16_t>(slot));
  std::uint8_t status[kSector] = {};
  bool statusRead = false;
  const int exchanged = sctExchange(
      controller, sector, status, deviceId,
      {"erasePanicLogCdb send Erase command Failed 1 ", nullptr, "erasePanicLogCdb Read Erase command Status Failed 2 ",
       nullptr},
      &statusRead);
  std::uint16_t response = 0;
  if (statusRead) {
    text_ += "Erase command Status: \n";
    emitSectors(status, 1, path);
    response = printSctStatus(status);
  }
  if (exchanged != 0) return exchanged;
  std::uint8_t data[2 * kSector] = {};
  if (const int read = noteTransfer(readSctDataCommand(controller, data, 2, deviceId), kDataUnread); read != 0) {
    print("erasePanicLogCdb Read Erase DATA Failed 3 ");
    return read;
  }
  text_ += "Erased Structure Addresss data: \n";
  emitSectors(data, 2, path);
  return response == 0 && u16At(status + 16) == kPanicAction ? 0 : -1;
}

int STpdDFFDiagCp::createPanicLog(Controller* controller, std::uint16_t deviceId) {
  std::uint8_t sector[kSector];
  sctCommandSector(sector, kCreateAction, 0, 0, 0);
  std::uint8_t status[kSector] = {};
  bool statusRead = false;
  const int exchanged =
      sctExchange(controller, sector, status, deviceId, {"Failed 1 ", "Success 1 ", "Failed 2 ", "Success 2 "},
                  &statusRead);
  if (statusRead) printHexBytes(status, 8, kSector);
  if (exchanged != 0) return exchanged;
  return u16At(status + 14) == 0 ? 0 : -1;
}

int STpdDFFDiagCp::unlockDiagnostics(Controller* controller, std::uint16_t deviceId, const std::uint8_t* key16,
                                     std::uint8_t level) {
  std::uint8_t sector[kSector];
  sctCommandSector(sector, kDiagInfoAction, 0, 0, 0);
  std::uint8_t status[kSector] = {};
  bool statusRead = false;
  int exchanged = sctExchange(controller, sector, status, deviceId,
                              {"Failed 1 ", "Success 1 ", "Failed 2 ", "Success 2 "}, &statusRead);
  if (statusRead) printSctStatus(status);
  if (exchanged != 0) return exchanged;
  std::memset(sector, 0, sizeof sector);
  if (const int read = noteTransfer(readSctDataCommand(controller, sector, 1, deviceId), kDataUnread); read != 0) {
    print("Failed 3 ");
    return read;
  }
  print("Success 3 ");
  print("DIAG INFO status log data: ");
  printHexBytes(sector, 8, kSector);
  print("\nGM Signature :");
  std::string signature;
  for (std::size_t b = 240; b < 256; ++b) {
    signature += ctrlcmd::format("0x%x ", sector[b]);
    if (sector[b] != static_cast<std::uint8_t>(kSsdFamilySignature[b - 240])) {
      signature += "\n GlimmoretSignature Mismatch ";
      break;
    }
  }
  print(signature + "\n");
  aesCbcEncrypt(sector + 256, 256, key16);
  std::memset(sector, 0, 256);
  putU16(sector, kUnlockAction);
  sector[2] = level;
  sector[3] = 0;
  exchanged = sctExchange(controller, sector, status, deviceId,
                          {" Unlock fail    ", " Unlock cmd alone success 3", "Failed 4 ", "Success 4 "}, &statusRead);
  wipe(sector, sizeof sector);
  if (!statusRead) return exchanged;
  const std::uint16_t response = u16At(status + 14);
  print(ctrlcmd::format("DIAG UNLOCK CMD Status - RESPONSE CODE: 0x%x\n", response));
  switch (response) {
    case 0x0000: print("UNLOCK SUCCESSFUL"); break;
    case 0xC002: print("INVALID ACCESS LEVEL"); break;
    case 0xC003: print("ENCRYPTED CHALLENGE STRING DOES NOT MATCH"); break;
    case 0xC004: print("TOO MANY UNLOCK ATTEMPTS"); break;
    case 0xC005: print("DIAGNOSTIC FUNCTION LOCKED"); break;
    default: break;
  }
  printHexBytes(status, 8, kSector);
  if (exchanged != 0) return exchanged;
  return response == 0 ? 0 : -1;
}

#include "commands/ops/ScapVPDCp.h"

#include <cstring>
#include <memory>
#include <new>

#include "cli/frontend/CmdObject.h"
#include "cli/framework/CpController.h"
#include "cli/services/FileIO.h"
#include "cli/services/ReplacementFile.h"
#include "cli/frontend/KeyValue.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/controller/CtrlCommand.h"
#include "commands/ops/OpsSupport.h"

namespace {

constexpr std::uint32_t kBbuStatus = 0x05010000;
constexpr std::uint32_t kPageRead = 0x010EE100;
constexpr std::uint32_t kPageWrite = 0x010EE101;
constexpr std::uint8_t kSorvanique = 6;
// The VPD EEPROM: a generic EEPROM device (type 5) at address 0x50.
constexpr std::uint32_t kVpdDevice = 5u | 0x50u << 8 | 1u << 16;

}  // namespace

CommandProcessor* ScapVPDCp::create(unsigned short) { return new (std::nothrow) ScapVPDCp; }

[[gnu::hot]] ArrayList<unsigned short>* ScapVPDCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids != nullptr) ids->add(TOKEN_CPID_CTRL_SCAPVPD);
  return ids;
}

int ScapVPDCp::setResult(int status, const std::string& text) {
  std::string settled = text;
  const std::string errorText = getErrorText(status);
  if (status != 0 && text.empty()) {
    if (!(failedBefore_ && !statusText->empty())) settled = errorText.empty() ? "Scap VPD Failed" : errorText;
    else settled = *statusText;
  } else if (status != 0) {
    if (!errorText.empty()) settled = errorText + ", " + text;
  } else if (text.empty()) {
    settled = "Scap VPD Succeeded";
  }
  if (status != 0) failedBefore_ = true;
  setStatus(status, settled);
  return status;
}

int ScapVPDCp::process(CpController* controller, ParsedObject* parsed) {
  Controller* ctrl = ops::controllerOf(controller);
  CmdObject* command = ops::commandOf(parsed);
  std::uint8_t battery[64] = {};
  int status = ctrlcmd::sendDcmd(ctrl, kBbuStatus, 0, battery, sizeof battery);
  if (status != 0) return setResult(status, "Get BBU Status Failed");
  const bool qv = ops::hasKey(command, TOKEN_OBJ_QV);
  const bool bbu = ops::hasKey(command, TOKEN_OBJ_BBU);
  if (qv && battery[0] != kSorvanique) return setResult(-1, "Sorvanique doesn't exist");
  if (!qv && bbu && battery[0] == kSorvanique) return setResult(-1, "use /cx/qv");

  const bool fixedPage = ops::hasKey(command, TOKEN_SCAPVPDFIXED);
  const bool hasFile = ops::hasKey(command, TOKEN_FILEPATH);
  const std::string path = ops::keyText(command, TOKEN_FILEPATH);
  FileIO* io = FileIO::getInstance();

  if (ops::hasKey(command, TOKEN_SET)) {
    if (!hasFile) return 0;
    FileHandle* file = io->open(path.c_str(), "rb");
    if (file == nullptr) return setResult(-1, "Unable to open Command file");
    // A file whose size or start cannot be sought is refused as empty.
    long length = io->seek(file, 0, -1) == 0 ? io->tell(file) : -1;
    if (length > 0 && io->seek(file, 0, -2) != 0) length = -1;
    // The page holds 256 bytes: a longer file is refused, not cut, and an
    // empty one would write nothing.
    std::uint8_t page[kPageSize] = {};
    const bool fits = length > 0 && static_cast<unsigned long>(length) <= kPageSize;
    const bool read = fits && io->read(page, static_cast<std::size_t>(length), 1, file) == 1;
    (void)io->close(file);  // opened for reading only
    if (length <= 0) return setResult(-1, "VPD file is empty");
    if (!fits) return setResult(-1, "VPD file is larger than the VPD page of 256 bytes");
    if (!read) return setResult(-1, "Unable to open Command file");
    if (!fixedPage) return 0;
    const auto count = static_cast<std::uint32_t>(length);
    const std::uint32_t total = count + kPrefixSize;
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[total]());
    if (!buffer) return setResult(-1, "Failed to write SCAP VPD device data");
    std::memcpy(buffer.get(), &total, 4);
    std::memcpy(buffer.get() + kPrefixSize, page, count);
    status = ctrlcmd::sendDcmd(ctrl, kPageWrite, kVpdDevice, 0, count, buffer.get(), total);
    if (status != 0) return setResult(status, "Failed to write SCAP VPD device data");
    return setResult(0, "Write SCAP VPD Device Data Successful.");
  }
  if (!ops::hasKey(command, TOKEN_SHOW)) return setResult(-1, "Unsupported Option");
  if (!hasFile) return 0;
  // Written beside the user's file and renamed over it when whole: a
  // failed read or write leaves the old file as it was.
  ReplacementFile file;
  if (!file.open(path)) return setResult(-1, "Unable to open Command file");
  if (!fixedPage) {
    if (!file.commit()) return setResult(-1, "Unable to write the output file");
    return 0;
  }
  std::uint8_t buffer[kPrefixSize + kPageSize] = {};
  status = ctrlcmd::sendDcmd(ctrl, kPageRead, kVpdDevice, 0, kPageSize, buffer, sizeof buffer);
  if (status != 0) return setResult(status, "Failed to read device data.");
  if (!file.write(buffer + kPrefixSize, kPageSize) || !file.commit())
    return setResult(-1, "Unable to write the output file");
  return 0;
}

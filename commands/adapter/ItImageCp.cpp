#include "commands/adapter/ItImageCp.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ambrisol/AbLibCommand.h"
#include "cli/frontend/CmdObject.h"
#include "cli/frontend/KeyValue.h"
#include "cli/frontend/TokenCodes.h"
#include "cli/services/FileIO.h"
#include "cli/services/MessageCatalogue.h"
#include "cli/services/ReplacementFile.h"
#include "commands/adapter/ItLibAccess.h"

namespace {

constexpr std::size_t kImageLimit = 64u << 20;  // more than any adapter image
constexpr std::size_t kPathField = 49;

struct FlashText {
  int status;
  bool errorTextFirst;
  const char* text;
};

constexpr FlashText kFlashTexts[] = {
    {0x800A, false, "Invalid controller\n"},
    {0x800F, false, "The firmware flash image is invalid\n"},
    {0x8010, false, "Invalid Flash Image Signature\n"},
    {0x8011, false, "Invalid Flash Image Size\n"},
    {0x8012, false, "Invalid Flash Image FW Section\n"},
    {0x8013, false, "Invalid Flash Image BIOS Section\n"},
    {0x8014, false, "Invalid Flash Image Boot Block Section\n"},
    {0x8109, false, "Invalid Flash Image Check Sum\n"},
    {0x810A, false, "Invalid Flash Image Product Id\n"},
    {0x810B, false, "Invalid Flash Image NVDATA\n"},
    {0x810C, false, "Invalid Flash Image BIOS Signature\n"},
    {0x810D, false, "Invalid Flash Image BIOS Check Sum\n"},
    {0x810E, false, "Invalid BIOS Flash Image. Possible reasons may be due to invalid PCI Device Id, PCI type or PCIR offset\n"},
    {0x8135, false, "Reset controller failed.Please restart the system.\n"},
    {3, true, "User specified size > whole image size\n"},
    {14, true, "Cannot allocate memory\n"},
    {15, true, "Flash download already in progress\n"},
    {16, true, "Flash operation failed; See event log for details\n"},
    {17, true, "Corrupt Image\n"},
    {18, true, "Firmware Image download not complete\n"},
    {19, true, "Firmware OPEN was not done\n"},
    {20, true, "Flash not issued\n"},
    {105, false, "newly flashed FW doesn\u2019t support OFU and a system reboot is required....\n"},
    // The libraries' other image checks: the failure names the check that
    // refused the image, so that the user can tell what to change.
    {0x8113, false, "Flash Image firmware is of an older phase than the controller's\n"},
    {0x810F, false, "Flash Image does not support this controller's PCI device id and revision\n"},
    {0x8149, false, "Flash Image holds integrated RAID firmware, which this controller does not take\n"},
    {0x8155, false, "Invalid Flash Image Header Signature: the image needs a boot block before its firmware header\n"},
};

struct Kind {
  int key;
  std::uint8_t kind;
  const char* success;
};
constexpr Kind kFlashKinds[] = {{TOKEN_BIOS, 1, "Bios Flash Successful"},
                                {TOKEN_EFIBIOS, 3, "EFI Bios Flash Successful"},
                                {TOKEN_FCODE, 2, "Fcode Flash Successful"},
                                {TOKEN_FIRMWARE, 0, "Firmware Flash Successful"}};

struct Upload {
  int key;
  std::uint8_t type;
  const char* success;
  const char* failure;
};
constexpr Upload kUploads[] = {{TOKEN_BIOS, 2, "Upload BIOS Success ", "Upload BIOS Failed."},
                               {TOKEN_FIRMWARE, 0, "Upload firmware Success", "Upload firmware Failed."},
                               {TOKEN_FWBACKUP, 5, "Upload firmware Back Up Success", "Upload firmware Back Up Failed."},
                               {TOKEN_NVDATA, 3, "Upload NVDATA Success", "Upload NVDATA Failed."},
                               {TOKEN_MPB, 6, "Upload MPB Success", "Upload MPB Failed."},
                               {TOKEN_FLASH, 10, "Upload Flash Success", "Upload Flash Failed."}};

}  // namespace

std::string ITCtFlshCp::flashFailureText(int status) {
  for (const FlashText& row : kFlashTexts) {
    if (row.status != status) continue;
    if (row.errorTextFirst) {
      const std::string text = getErrorText(status);
      if (!text.empty()) return text;
    }
    return row.text;
  }
  // A status the table does not know is named as it is.
  return itcmd::failedLine("Firmware Flash failed.", status);
}

CommandProcessor* ITCtFlshCp::create(unsigned short controllerType) {
  return itcmd::createForAdapter<ITCtFlshCp>(controllerType);
}

[[gnu::hot]] ArrayList<unsigned short>* ITCtFlshCp::getRegistrationIds() { return itcmd::cpidList({TOKEN_CPID_CTRL_FWFLASH}); }

int ITCtFlshCp::process(CpController* controller, ParsedObject* parsed) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  itcmd::AdapterRef adapter;
  if (command == nullptr || !itcmd::adapterOf(controller, &adapter))
    return report(-1, "\nFailed to get AmbrisolIt data provider");
  KeyValueLookup options(command->getKeyValues());
  KeyValue* file = options.findKey(TOKEN_FILEPATH, 0);
  if (file == nullptr) return report(-1, "File option is missing");
  const std::string path = file->getValue();
  if (path.empty()) return report(-1, "source file name is missing");

  FileIO* io = FileIO::getInstance();
  FileHandle* handle = io->open(path.c_str(), "rb");
  if (handle == nullptr) return report(-1, "\nFile doesn't exists or not a regular file. Name " + path + ".\n\n");
  std::vector<std::uint8_t> image;
  char chunk[65536];
  bool tooBig = false;
  for (;;) {
    const std::size_t n = io->read(chunk, 1, sizeof chunk, handle);
    image.insert(image.end(), chunk, chunk + n);
    if (image.size() > kImageLimit) {
      tooBig = true;
      break;
    }
    if (n < sizeof chunk) break;
  }
  const bool readError = io->error(handle) != 0;
  (void)io->close(handle);  // opened for reading only
  if (image.empty() || readError || tooBig) return report(-1, "File read failed.");

  const Kind* kind = &kFlashKinds[3];
  for (const Kind& k : kFlashKinds) {
    if (options.getKeyCount(k.key) > 0) {
      kind = &k;
      break;
    }
  }
  printMessage(1, "Downloading image.Please wait...\n\n");
  std::uint8_t failedRead = 0;
  const int status =
      itcmd::libraryChange(adapter.type, adapter.libCtrlId, AB_CTRL_CMD_TYPE, AB_CTRL_FLASH_FIRMWARE, image.data(),
                           static_cast<std::uint32_t>(image.size()), kind->kind, 0, &failedRead);
  if (status != 0) {
    // A read the library makes before it flashes anything: named with its
    // status, and nothing was flashed.
    if (const char* read = itcmd::failedReadName(failedRead)) {
      report(status, itcmd::readFailureText(read, status) + "; nothing was flashed.");
      return status;
    }
    report(status, flashFailureText(status));
    return -1;
  }
  // The adapter runs the new image only after its reset: a failed reset is
  // the command's failure. The image stays in the flash (the adapter runs
  // it after its next reset), and the report says so.
  const int reset = itcmd::libraryRequest(adapter.type, adapter.libCtrlId, AB_CTRL_CMD_TYPE, AB_CTRL_RESET, nullptr, 0);
  if (reset != 0) {
    report(reset, std::string(kind->success) + ", but Reset Controller failed (status " + itcmd::statusHex(reset) +
                      "): the adapter runs the new image after its next reset.");
    return reset;
  }
  report(0, kind->success);
  return 0;
}

CommandProcessor* ITGetImageCp::create(unsigned short controllerType) {
  return itcmd::createForAdapter<ITGetImageCp>(controllerType);
}

[[gnu::hot]] ArrayList<unsigned short>* ITGetImageCp::getRegistrationIds() { return itcmd::cpidList({TOKEN_CPID_GET_IMAGE}); }

// The image goes to a new file beside the target, renamed over it only
// when the whole image is written: a failed upload leaves nothing behind.
int ITGetImageCp::process(CpController* controller, ParsedObject* parsed) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  itcmd::AdapterRef adapter;
  if (command == nullptr || !itcmd::adapterOf(controller, &adapter)) return report(-1, "Failed to upload the image \n");
  KeyValueLookup options(command->getKeyValues());
  KeyValue* file = options.findKey(TOKEN_FILEPATH, 0);
  const std::string path = file != nullptr ? file->getValue() : std::string();
  if (path.empty() || path.size() > kPathField)
    return report(-1, "Unable to create temporary file '" + path + "'\n");
  struct stat existing {};
  if (lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
    return report(-1, "Unable to create temporary file '" + path + "'\n");

  const Upload* upload = nullptr;
  for (const Upload& u : kUploads) {
    if (options.getKeyCount(u.key) > 0) {
      upload = &u;
      break;
    }
  }
  std::vector<std::uint8_t> image;
  if (upload != nullptr) {
    int step = 0;
    const int status = itcmd::uploadItImage(adapter.type, adapter.libCtrlId, upload->type, &image, &step);
    if (step == 1) {
      report(-1, itcmd::imageLengthUnread(status));
      return status;
    }
    if (step == 2) return report(-1, "Failed to Allocate memory.\n");
    if (step == 3) {
      report(-1, "Failed to upload the image \n");
      return status;
    }
  }
  ReplacementFile out;
  if (!out.open(path)) return report(-1, "Unable to create temporary file '" + path + "'\n");
  out.write(image.data(), image.size());
  if (!out.commit()) return report(-1, upload != nullptr ? upload->failure : "Unable to create temporary file");
  if (upload == nullptr) return 0;
  report(0, upload->success);
  return 0;
}

#include "commands/adapter/ItDriveRow.h"

#include <cctype>
#include <cstring>
#include <string>

#include "ambrisol/AbLibCommand.h"
#include "cli/services/DocumentTree.h"
#include "cli/services/SizeText.h"
#include "commands/adapter/ItLibAccess.h"
#include "data/drive/PdDataQdx.h"
#include "model/element/ReportValues.h"

namespace itcmd {
namespace {

using Text = json::TrivialType_T<std::string>;
using Number = json::TrivialType_T<long>;

constexpr std::size_t kDeviceType = 165, kFwState = 184, kInterface = 189, kCoercedSize = 248, kEnclosureId = 256,
                      kSlot = 259, kSpin = 358, kSecurity = 368, kMedia = 370, kSataBridge = 400, kBlockSize = 404,
                      kProperties = 408, kInquiryModel = 20, kModelWidth = 16;
constexpr std::uint16_t kNoEnclosure = 0xFFFF;

const char* stateText(std::uint16_t state) {
  switch (state) {
    case 0: return "UGood";
    case 1: return "UBad";
    case 0x10: return "Offln";
    case 0x11: return "Failed";
    case 0x14: return "Rbld";
    case 0x18: return "Onln";
    case 0x20: return "Cpybck";
    case 0x40: return "JBOD";
    default: return "-";
  }
}

const char* interfaceText(std::uint8_t kind) {
  switch (kind) {
    case 2: return "SAS";
    case 3: return "SATA";
    case 5: return "NVMe";
    default: return "Unknown";
  }
}

const char* spinText(std::uint8_t spin) {
  switch (spin) {
    case 0: return "U";
    case 1: return "D";
    case 0xFF: return "T";
    default: return "-";
  }
}

std::string kbText(std::uint64_t kb) {
  char text[kKbSizeTextSize] = {};
  formatKbSize(kb, text);
  return text;
}

// The inquiry's product identification, or false when the interface has
// no model column.
bool modelText(const std::uint8_t* info, std::string* out) {
  const std::uint8_t kind = info[kInterface] >> 4;
  const char* raw = reinterpret_cast<const char*>(info + kInquiryModel);
  if (kind == 2 || info[kSataBridge] != 0) {
    out->assign(kModelWidth, ' ');
    for (std::size_t i = 0; i < kModelWidth; ++i)
      if (std::isprint(static_cast<unsigned char>(raw[i]))) (*out)[i] = raw[i];
    return true;
  }
  if (kind == 3 || kind == 5) {
    out->assign(raw, strnlen(raw, kModelWidth));
    return true;
  }
  return false;
}

// The enclosure column: the enclosure's device id, a blank for none.
std::string enclosureText(std::uint16_t enclosure) {
  return enclosure == kNoEnclosure ? std::string(" ") : std::to_string(enclosure);
}

}  // namespace

std::uint64_t driveSizeKb(std::uint64_t blocks, std::uint32_t blockSize) {
  if (blockSize == 0) blockSize = 512;
  // Blocks times bytes in 128-bit steps would not be needed: a drive's block
  // count times its block size stays within 64 bits for any real size.
  return blocks / 1024 * blockSize + blocks % 1024 * blockSize / 1024;
}

void fillItDriveRowFrom(const std::uint8_t* info, std::uint16_t deviceId, bool isEnclosure, json::Object& row,
                        const ItPdPageReads& reads) {
  const std::string id = reads.enclosure != 0 ? std::string(report::kUnread) : enclosureText(u16At(info, kEnclosureId));
  if (isEnclosure) {
    row["EID"] = Text(id);
  } else {
    row["EID:Slt"] = Text(id + ":" + std::to_string(info[kSlot]));
  }
  row["DID"] = Number(static_cast<long>(deviceId));
  // A value resting on a read of the drive's own that failed is marked
  // where it would stand.
  const std::string unread(report::kUnread);
  const bool membershipUnread = !isEnclosure && reads.lacks(AB_DRIVE_UNREAD_MEMBERSHIP);
  row["State"] = Text(isEnclosure ? "-" : membershipUnread ? unread : stateText(u16At(info, kFwState)));
  if (membershipUnread) row["DG"] = Text(unread);
  else row["DG"] = Number(0L);
  const std::uint16_t blockSize = u16At(info, kBlockSize);
  const bool smallBlocks = blockSize == 0 || blockSize == 512;
  const bool sizeUnread = reads.lacks(AB_DRIVE_UNREAD_SIZE | AB_DRIVE_UNREAD_BLOCK_SIZE);
  row["Size"] = Text(isEnclosure ? "-" : sizeUnread ? unread : kbText(driveSizeKb(u64At(info, kCoercedSize), blockSize)));
  const bool interfaceUnread = reads.lacks(AB_DRIVE_UNREAD_INTERFACE);
  row["Intf"] = Text(isEnclosure ? "-" : interfaceUnread ? unread : interfaceText(info[kInterface] >> 4));
  const std::uint8_t media = info[kMedia];
  if (reads.lacks(AB_DRIVE_UNREAD_MEDIUM)) row["Med"] = Text(unread);
  else if (isEnclosure) row["Med"] = Text(media == 1 ? "SSD" : "ENCL");
  else if (media == 1) row["Med"] = Text("SSD");
  else if (media == 0) row["Med"] = Text("HDD");
  const bool sed = (info[kSecurity] & 0x01) != 0;
  const bool pi = (info[kProperties] & 0x10) != 0;
  row["SED"] = Text(sed ? "Y" : (isEnclosure ? "-" : "N"));
  row["PI"] = Text(reads.lacks(AB_DRIVE_UNREAD_PROTECTION) ? unread : pi ? "Y" : (isEnclosure ? "-" : "N"));
  row["SeSz"] = Text(isEnclosure                                  ? std::string("-")
                     : reads.lacks(AB_DRIVE_UNREAD_BLOCK_SIZE) ? unread
                     : smallBlocks                             ? std::string("512B")
                                                               : kbText(blockSize / 1024));
  std::string model;
  if (reads.lacks(AB_DRIVE_UNREAD_INQUIRY)) {
    row["Model"] = Text(unread);
  } else if (modelText(info, &model)) {
    row["Model"] = Text(model);
  } else if (interfaceUnread) {
    // Its form rests on the interface; the name itself was read.
    const char* raw = reinterpret_cast<const char*>(info + kInquiryModel);
    row["Model"] = Text(std::string(raw, strnlen(raw, kModelWidth)));
  }
  row["Sp"] = Text(isEnclosure ? "-" : spinText(info[kSpin]));
}

json::Object unreadItDriveRow(std::uint16_t enclosure, std::uint8_t slot, std::uint16_t deviceId) {
  json::Object read;
  read["EID:Slt"] = Text(enclosureText(enclosure) + ":" + std::to_string(slot));
  read["DID"] = Number(static_cast<long>(deviceId));
  return unreadDriveTableRow(read);
}

[[nodiscard]] int fillItDriveRow(std::uint8_t type, std::uint32_t libCtrlId, std::uint16_t deviceId, json::Object& row,
                   bool& isEnclosure, std::uint8_t* failedRead, ItPdPageReads* pageReads) {
  std::uint8_t info[kPdInfoSize] = {};
  ItPdPageReads reads;
  const int status = getItPdInfo(type, libCtrlId, deviceId, info, failedRead, pageReads != nullptr ? &reads : nullptr);
  if (pageReads != nullptr) *pageReads = reads;
  if (status == 0 && u16At(info, kEnclosureId) == deviceId) isEnclosure = true;
  if (info[kDeviceType] == 1) return status;
  fillItDriveRowFrom(info, deviceId, isEnclosure, row, reads);
  return status;
}

}  // namespace itcmd

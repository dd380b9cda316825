/*
 * Builds the report of one drive by reading its information record once into a byte buffer and
 * decoding that buffer at fixed offsets into state, attribute, policy and port objects. The
 * response is written only after the whole record is decoded, so a failed record read leaves it as
 * it was. Values whose own read failed are replaced by a text with that read's status, and the
 * failed reads are also listed for the caller. Where there is no record to decode, a shorter form
 * with only the table and the legend is made from the drive's known place.
 */
#include "commands/adapter/ItPdDetails.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "ambrisol/AbLibCommand.h"
#include "cli/services/DocumentTree.h"
#include "cli/services/SizeText.h"
#include "commands/adapter/ItDriveRow.h"
#include "commands/adapter/ItLibAccess.h"
#include "data/drive/PdDataQdx.h"
#include "data/drive/PdIdQdx.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"

namespace itcmd {
namespace {

using Text = json::TrivialType_T<std::string>;
using Number = json::TrivialType_T<long>;
using Whole = json::TrivialType_T<double>;
constexpr int kBlockText = 1;
constexpr int kNoDecimals = 2;
// Enclosure id of a drive that sits in no enclosure; its path then has no "/e" part.
constexpr std::uint16_t kNoEnclosure = 0xFFFF;

// The arguments are passed as long long, so each conversion in fmt must be an ll one, such as %lld
// or %02llx. Arguments that fmt does not use are ignored, and a text over 95 characters is cut.
std::string format(const char* fmt, long long a = 0, long long b = 0, long long c = 0) {
  char text[96];
  std::snprintf(text, sizeof text, fmt, a, b, c);
  return text;
}

const char* yesNo(bool value) { return value ? "Yes" : "No"; }

std::string kbText(std::uint64_t kb) {
  char text[kKbSizeTextSize] = {};
  formatKbSize(kb, text);
  return text;
}

// Joins the size worked out from block count and block size with the plain count in hexadecimal:
// 4096 blocks end in " [0x1000 Sectors]".
std::string sizeText(std::uint64_t blocks, std::uint16_t blockSize) {
  char sectors[48];
  std::snprintf(sectors, sizeof sectors, " [0x%llx Sectors]", static_cast<unsigned long long>(blocks));
  return kbText(driveSizeKb(blocks, blockSize)) + sectors;
}

std::string fixedText(const std::uint8_t* p, std::size_t off, std::size_t width) {
  return fieldText(p, off, width);
}

// Only the low byte of the index goes into a path: an index of 0x0103 shows as 3.
int controllerIndexOf(const AbItCtrlId* id) { return static_cast<int>(id->getIndex() & 0xFF); }

// The drive's table, its one row under its title, and the legend.
void addDriveTable(Controller* controller, json::Object& response, const std::string& title, json::Object row,
                   std::uint16_t deviceId, std::uint8_t slot) {
  json::Array rows;
  rows.insert(row);
  response[title] = rows;
  PdDataQdx drive(controller, new PdIdQdx(0xFF, slot, deviceId, 0xFF));
  response[json::kLegacyMessage] = Text(drive.getDriveTableLegend());
}

}  // namespace

std::string itDrivePath(int ctrl, std::uint16_t enclosure, std::uint8_t slot) {
  return enclosure != kNoEnclosure ? format("/c%lld/e%lld/s%lld", ctrl, enclosure, slot)
                                   : format("/c%lld/s%lld", ctrl, slot);
}

const char* speedText(std::uint8_t code) {
  switch (code) {
    case 1: return "1.5Gb/s";
    case 2: return "3.0Gb/s";
    case 3: return "6.0Gb/s";
    case 4: return "12.0Gb/s";
    default: return "Unknown";
  }
}

// Reads bytes 20 to 39 of the data, so the buffer must hold at least 40. Each 16-bit word carries
// its two characters swapped: 'B' at 20 and 'A' at 21 come out as "AB". Trailing blanks are kept.
// A buffer of zeros gives twenty blanks, because a zero byte is neither white space nor printable.
std::string ataSerialNumber(const std::uint8_t* identify) {
  char raw[20];
  for (int w = 0; w < 10; ++w) {
    raw[2 * w] = static_cast<char>(identify[20 + 2 * w + 1]);
    raw[2 * w + 1] = static_cast<char>(identify[20 + 2 * w]);
  }
  int start = 0;
  while (start < 20 && std::isspace(static_cast<unsigned char>(raw[start]))) ++start;
  // The casts to unsigned char are required: the character tests are undefined for a negative
  // char, which a byte of 0x80 or more can become.
  std::string out;
  for (int i = start; i < 20; ++i) out += std::isprint(static_cast<unsigned char>(raw[i])) ? raw[i] : ' ';
  return out;
}

// The order of the steps matters. Failed page reads are put in *unread before enclosures and type
// 1 devices are turned away, so a return of 0 with nothing added to the response can still come
// with lines to show. A controller without an IR or IT adapter id gives -1.
[[nodiscard]] int printItPdDetails(Controller* controller, json::Object& response, std::uint16_t deviceId,
                                   const std::string& configId, ItPdUnread* unread) {
  // Cleared before the first return, so the caller does not see lines left from an earlier drive.
  if (unread != nullptr) *unread = ItPdUnread{};
  auto* id = controller != nullptr ? dynamic_cast<AbItCtrlId*>(controller->getControllerId()) : nullptr;
  if (id == nullptr) return -1;
  const std::uint8_t type = id->getType();
  const std::uint32_t libCtrlId = id->getLibCtrlId();
  std::uint8_t r[kPdInfoSize] = {};
  ItPdPageReads pageReads;
  const int status = getItPdInfo(type, libCtrlId, deviceId, r, nullptr, &pageReads);
  if (status != 0) return status;
  // The drive's place is taken from its own record, not from the caller, and it forms the title
  // under which both parts of the report are stored.
  const std::uint16_t enclosure = u16At(r, 256);
  const std::uint8_t slot = r[259];
  const std::string path = itDrivePath(controllerIndexOf(id), enclosure, slot);
  const std::string base = "Drive " + path;
  // What rests on the drive's enclosure page, or on a read of the drive's
  // own that failed, is marked; each such read is named, also for a device
  // that adds no report (an enclosure's own is named as that enclosure).
  const int pageRead = pageReads.first();
  if (pageRead != 0 && unread != nullptr) {
    // An enclosure reports its own device id as its enclosure, which is how it is told from a
    // drive here and at the return below.
    const bool own = enclosure == deviceId;
    unread->lines = own ? drivePagesUnread("enclosure " + std::to_string(enclosure), pageReads, "")
                        : drivePagesUnread(path, pageReads);
    // The report shows the position: its read of the enclosure page is
    // named too, with its own status.
    if (pageReads.position != 0 && pageReads.enclosure == 0)
      unread->lines.insert(unread->lines.begin(), DriveReadLine{driveEnclosurePageUnread(path), pageReads.position});
    // The status is that of the line shown first, including a position line just put in front;
    // without lines it falls back to the first failed page read.
    unread->status = unread->lines.empty() ? pageRead : unread->lines.front().status;
  }
  if (enclosure == deviceId || r[165] == 1) return 0;
  // A value marked in its place: the read's status.
  auto shown = [&](std::uint16_t values, Text value) {
    return pageReads.lacks(values) ? Text(unreadText(static_cast<std::uint32_t>(pageReads.drive))) : value;
  };
  // A size is the product of block count and block size, so it rests on both reads.
  constexpr std::uint16_t kSizes = AB_DRIVE_UNREAD_SIZE | AB_DRIVE_UNREAD_BLOCK_SIZE;

  json::Object state;
  state["Shield Counter"] = Number(static_cast<long>(r[420]));
  state["Media Error Count"] = Number(static_cast<long>(u32At(r, 168)));
  state["Other Error Count"] = Number(static_cast<long>(u32At(r, 172)));
  const std::uint32_t bbm = u32At(r, 424);
  // Bit 0 decides whether the count is shown at all, and the count is in the bits above it: 7
  // shows 3, while 6 leaves the row out.
  if ((bbm & 1) != 0) state["BBM Error Count"] = Number(static_cast<long>(bbm >> 1));
  const std::uint32_t predictive = u32At(r, 176);
  state["Predictive Failure Count"] = Number(static_cast<long>(predictive));
  // There is no separate flag behind this answer; it is "Yes" as soon as the predictive failure
  // count is above zero.
  state["S.M.A.R.T alert flagged by drive"] = Text(yesNo(predictive != 0));

  std::uint8_t identify[512] = {};
  {
    // Only SATA drives answer it; any other leaves the serial number empty.
    PdDataQdx drive(controller, new PdIdQdx(0xFF, slot, deviceId, 0xFF));
    (void)drive.sendAtaIdentify(identify, sizeof identify);
  }

  const std::uint16_t blockSize = u16At(r, 404);
  const std::uint64_t raw = u64At(r, 232);
  json::Object attributes;
  attributes["SN"] = Text(ataSerialNumber(identify));
  attributes["Manufacturer Id"] = shown(AB_DRIVE_UNREAD_INQUIRY, Text(fixedText(r, 12, 8)));
  attributes["Model Number"] = shown(AB_DRIVE_UNREAD_INQUIRY, Text(fixedText(r, 20, 16)));
  attributes["NAND Vendor"] = Text("NA");
  std::string wwn;
  // Two digits per byte, leading zeros kept, so the name has 16 digits whatever its value.
  for (int i = 0; i < 8; ++i) wwn += format("%02llx", r[108 + i]);
  attributes["WWN"] = shown(AB_DRIVE_UNREAD_NAME, Text(wwn));
  std::string revision;
  // Zero bytes are left out, so a short revision puts no NUL characters into the text.
  for (int i = 36; i < 40; ++i)
    if (r[i] != 0) revision += static_cast<char>(r[i]);
  attributes["Firmware Revision"] = shown(AB_DRIVE_UNREAD_INQUIRY, Text(revision));
  attributes["Raw size"] = shown(kSizes, Text(sizeText(raw, blockSize)));
  attributes["Coerced size"] = shown(kSizes, Text(sizeText(u64At(r, 248), blockSize)));
  attributes["Non Coerced size"] = shown(kSizes, Text(sizeText(u64At(r, 240), blockSize)));
  attributes["Device Speed"] = Text(speedText(r[167]));
  attributes["Link Speed"] = shown(AB_DRIVE_UNREAD_LINK, Text(speedText(r[187])));
  if (r[401] == 3) attributes["NCQ setting"] = Text("N/A");
  // A block size of 0 is taken as 512, as in the capacity below. Larger sectors are turned into
  // whole kilobytes first: 4096 is passed on as 4.
  attributes["Sector Size"] =
      shown(AB_DRIVE_UNREAD_BLOCK_SIZE,
            Text(blockSize == 0 || blockSize == 512 ? std::string("512B") : kbText(blockSize / 1024)));
  attributes["Config ID"] = Text(configId);
  // 64-bit counts: report integers are 32-bit, a whole floating-point
  // number shows every digit.
  if (pageReads.lacks(AB_DRIVE_UNREAD_SIZE)) {
    attributes["Number of Blocks"] = Text(unreadText(static_cast<std::uint32_t>(pageReads.drive)));
  } else {
    attributes["Number of Blocks"] = Whole(static_cast<double>(raw), kNoDecimals);
  }
  if (pageReads.lacks(kSizes)) {
    attributes["Capacity (Bytes)"] = Text(unreadText(static_cast<std::uint32_t>(pageReads.drive)));
  } else {
    // Multiplied as doubles, since the product soon outgrows 32 bits: 1953525168 blocks of 512
    // give 1000204886016. Whole numbers stay exact in a double up to 2 to the power 53.
    attributes["Capacity (Bytes)"] =
        Whole(static_cast<double>(raw) * static_cast<double>(blockSize == 0 ? 512u : blockSize), kNoDecimals);
  }

  json::Object policies;
  // The position has a read status of its own, apart from the drive's, so it is tested here and
  // not through shown.
  if (pageReads.position != 0) {
    policies["Enclosure position"] = Text(unreadText(static_cast<std::uint32_t>(pageReads.position)));
  } else {
    policies["Enclosure position"] = Number(static_cast<long>(r[359]));
  }
  std::string ports;
  // One byte holds both port numbers, path 0 in the low four bits and path 1 in the high four. A
  // path is listed only if its SAS address is not zero: 0x21 with both addresses set gives
  // "1(path0) 2(path1) ".
  if (u64At(r, 200) != 0) ports += format("%lld(path0) ", r[166] & 0x0F);
  if (u64At(r, 208) != 0) ports += format("%lld(path1) ", r[166] >> 4);
  policies["Connected Port Number"] = shown(AB_DRIVE_UNREAD_PORTS | AB_DRIVE_UNREAD_PATHS, Text(ports));
  policies["Sequence Number"] = Number(static_cast<long>(u16At(r, 2)));
  policies["Commissioned Spare"] = Text(yesNo((r[408] & 0x80) != 0));
  policies["Emergency Spare"] = Text(yesNo((r[409] & 0x01) != 0));
  policies["Last Predictive Failure Event Sequence Number"] = Number(static_cast<long>(u32At(r, 180)));
  // Zero in this byte stands for no recorded completion, so no date is built from it.
  if (r[414] == 0) {
    policies["Successful diagnostics completion on"] = Text("N/A");
  } else {
    char date[64];
    // The parts are not padded with zeros: hour 9 and minute 3 show as "9:3". The text ends in a
    // line break.
    std::snprintf(date, sizeof date, "%d%s%d%s%d%s %d%s%d%s%d\n", r[414], "-", r[415], "-", u16At(r, 412), " ",
                  r[416], ":", r[417], ":", r[418]);
    policies["Successful diagnostics completion on"] = Text(date);
  }
  policies["SED Capable"] = Text(yesNo((r[368] & 0x01) != 0));
  policies["SED Enabled"] = Text(yesNo((r[368] & 0x02) != 0));
  policies["Secured"] = Text(yesNo((r[368] & 0x04) != 0));
  policies["Needs EKM Attention"] = Text(yesNo((r[368] & 0x20) != 0));
  policies["PI Eligible"] = shown(AB_DRIVE_UNREAD_PROTECTION, Text(yesNo((r[408] & 0x10) != 0)));
  // The byte counts against the drive: any value but 0 means not certified.
  policies["Certified"] = Text(r[371] != 0 ? "No" : "Yes");
  policies["Wide Port Capable"] = Text(yesNo((r[193] & 0x80) != 0));
  json::Array portList;
  // One bit per port, bit 0 for port 0; a set bit makes that port "Passive".
  const std::uint8_t broken = r[193] & 0x0F;
  // The test is at the end, so port 0 is listed even when the port count in r[192] is 0. Port 1
  // follows only for a count of 2 or more, and the list stops there: a count of 4 still gives two
  // ports, matching the two addresses at 200 and 208.
  for (int n = 0;; ++n) {
    json::Object port;
    const bool passive = (broken & (1 << n)) != 0;
    port["Port"] = Number(static_cast<long>(n));
    port["Status"] = Text(passive ? "Passive" : "Active");
    // r[421] serves a passive port, and also port 1 when neither is passive; otherwise r[187] is
    // used. With broken at 1, port 0 shows r[421] and port 1 shows r[187]; with broken at 0 it is
    // the other way round.
    const std::uint8_t speed = passive || (n == 1 && broken == 0) ? r[421] : r[187];
    port["Linkspeed"] = shown(AB_DRIVE_UNREAD_LINK, Text(speedText(speed)));
    port["SAS address"] = Text(format("0x%llx", static_cast<long long>(u64At(r, 200 + 8 * n))));
    portList.insert(port);
    if (!(n + 1 < r[192] && n + 1 <= 1)) break;
  }
  policies["Port Information"] = portList;

  json::Object detailed;
  detailed[base + " State"] = state;
  detailed[base + " Device attributes"] = attributes;
  detailed[base + " Policies/Settings"] = policies;
  // Shown for a known interface that has it, and for one not read.
  const std::uint8_t kind = r[189] >> 4;
  if (kind == 2 || kind == 3 || kind == 5 || pageReads.lacks(AB_DRIVE_UNREAD_INTERFACE)) {
    if (pageReads.lacks(AB_DRIVE_UNREAD_INQUIRY)) {
      detailed["Inquiry Data"] = Text(unreadText(static_cast<std::uint32_t>(pageReads.drive)));
    } else {
      std::string inquiry;
      // The 96 bytes from 4 to 99, each as two digits and a blank.
      for (int i = 4; i < 100; ++i) inquiry += format("%02llx ", r[i]);
      detailed["Inquiry Data"] = Text(inquiry, kBlockText);
    }
  }

  json::Object row;
  bool isEnclosure = false;
  // The row is made from the record already read, with the same read results, so table and details
  // cannot disagree about the drive.
  fillItDriveRowFrom(r, deviceId, isEnclosure, row, pageReads);
  addDriveTable(controller, response, base, row, deviceId, slot);
  response[base + " - Detailed Information"] = detailed;
  return 0;
}

// Uses the same title as the full report, so the drive is found under the same name either way. No
// drive information is read for the row; it rests on the place and device id given.
std::string printUnreadItPdDetails(Controller* controller, json::Object& response, std::uint16_t deviceId,
                                   std::uint16_t enclosure, std::uint8_t slot) {
  auto* id = controller != nullptr ? dynamic_cast<AbItCtrlId*>(controller->getControllerId()) : nullptr;
  // An empty result means the response was not touched, also when the controller has no IR or IT
  // adapter id.
  if (id == nullptr || enclosure == deviceId) return std::string();
  const std::string path = itDrivePath(controllerIndexOf(id), enclosure, slot);
  addDriveTable(controller, response, "Drive " + path, unreadItDriveRow(enclosure, slot, deviceId), deviceId, slot);
  return path;
}

}  // namespace itcmd

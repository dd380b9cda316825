// Library access of the adapter commands: how a processor for an IR or IT
// adapter reaches the adapter's library (the id's type byte chooses it: 16
// the IR library, 15 the IT library), the requests every adapter processor
// shares, and the hex-text helpers of the settings.
//
// Every request starts from an all-zero command record; the library status
// (0 success) is returned unchanged; nothing is retried.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <string>
#include <vector>

#include "cli/services/ArrayList.h"

class CommandProcessor;
class CpController;
struct AB_LIB_CMD_PARAM_S;

namespace itcmd {

// Buffer sizes of the library answers read here.
inline constexpr std::size_t kCtrlInfoSize = 2384;
inline constexpr std::size_t kCtrlPropsSize = 64;
inline constexpr std::size_t kPdListSize = 6152;
inline constexpr std::size_t kPdInfoSize = 512;
inline constexpr std::size_t kEnclListSize = 4616;
inline constexpr std::size_t kManPage0Size = 76;
inline constexpr std::size_t kManPage5HeadSize = 32;
inline constexpr std::size_t kPciInfoSize = 112;
inline constexpr std::size_t kDriverVersionSize = 112;
inline constexpr std::size_t kPdListHeadSize = 8;
inline constexpr std::size_t kPdListEntrySize = 24;
inline constexpr std::uint32_t kPdListMaxEntries = 256;

// The adapter a processor runs on: the id's type byte and the library's
// controller id.
struct AdapterRef {
  std::uint8_t type = 0;
  std::uint32_t libCtrlId = 0;
};

// The adapter of the controller processor; false when it is not an IR or
// IT adapter.
bool adapterOf(CpController* controller, AdapterRef* out);

// Sends the record to the library of the type byte; 1 when there is no such
// library.
[[nodiscard]] int sendToLibrary(std::uint8_t type, AB_LIB_CMD_PARAM_S* record);

// One library request: a zeroed record with the group, command, controller
// id and buffer; byte16 goes to the record's first parameter.
[[nodiscard]] int libraryRequest(std::uint8_t type, std::uint32_t libCtrlId, std::uint8_t group, std::uint8_t command, void* data,
                   std::uint32_t dataSize, std::uint8_t byte16 = 0, std::uint16_t deviceId = 0);
// The same for a request the library answers after reading the adapter
// itself (the flash, locate): *failedRead says which of those reads failed
// when its failure is the request's (AB_FAILED_READ; 0 otherwise), and
// failedReadName names it (null for a value that names none).
// With `driveReads`: PD/0 answered AB_FAILED_READ_DRIVE_PAGE also says
// which of the drive's reads failed and the values resting on them (0
// otherwise).
struct DriveReadsAnswer {
  std::uint8_t pages = 0;
  std::uint16_t unread = 0;
  // The first of the drive's own failed reads' status and the position
  // read's, where the answer's status is another's (0: the answer's).
  std::uint32_t driveStatus = 0;
  std::uint32_t positionStatus = 0;
};
[[nodiscard]] int libraryChange(std::uint8_t type, std::uint32_t libCtrlId, std::uint8_t group, std::uint8_t command, void* data,
                                std::uint32_t dataSize, std::uint8_t byte16, std::uint16_t deviceId,
                                std::uint8_t* failedRead, DriveReadsAnswer* driveReads = nullptr);
const char* failedReadName(std::uint8_t failedRead);

// Controller information: the whole 2384 bytes are copied to out whatever
// the status (zeros after a failure); a successful answer serves the rest
// of the run.
[[nodiscard]] int getItCtrlInfo(std::uint8_t type, std::uint32_t libCtrlId, std::uint8_t* out);
// Controller properties, 64 bytes; zeros after a failure.
[[nodiscard]] int getItCtrlProps(std::uint8_t type, std::uint32_t libCtrlId, std::uint8_t* out);
// Drive list: the head and the listed addresses (at least the first slot)
// copied to out on success; out untouched on failure; -1 without out.
[[nodiscard]] int getItPdList(std::uint8_t type, std::uint32_t libCtrlId, std::uint8_t* out);
// The drive list's count, bounded by the addresses the buffer holds.
std::uint32_t pdListCount(const std::uint8_t* list);
std::uint16_t pdListDeviceId(const std::uint8_t* list, std::uint32_t i);
// Where the list puts entry i: its enclosure's device id (0xFFFF none) and
// its slot.
std::uint16_t pdListEnclosureId(const std::uint8_t* list, std::uint32_t i);
std::uint8_t pdListSlot(const std::uint8_t* list, std::uint32_t i);
// The values of a drive's record that rest on its enclosure's page, when
// the library answered the record whole but for them: the page's status
// for the drive's enclosure (the EID shown, and its position with it), or
// for its position alone; 0 for what was read.
// The drive's own reads that failed (its device, PHY, expander or IO unit
// page, an INQUIRY, a READ CAPACITY: AB_DRIVE_PAGE bits in `pages`) leave
// the values resting on them (AB_DRIVE_UNREAD bits in `unread`) not known,
// with their status in `drive`.
struct ItPdPageReads {
  int enclosure = 0;
  int position = 0;
  int drive = 0;
  std::uint8_t pages = 0;
  std::uint16_t unread = 0;
  // Whether a value resting on the drive's own reads (AB_DRIVE_UNREAD
  // bits) is not known.
  bool lacks(std::uint16_t values) const { return (unread & values) != 0; }
  // The status of the first thing not read, 0 when everything was.
  int first() const { return enclosure != 0 ? enclosure : drive != 0 ? drive : position; }
};
// Drive information of one device, 512 bytes; asked afresh on every call.
// With `failedRead`, a failure the library answers for a read it lacks
// (AB_FAILED_READ_ENCLOSURE_PAGE for an enclosure's own device whose
// enclosure page could not be read) says which; 0 otherwise. A record the
// library answers whole but for its enclosure position is the drive's:
// copied to out and answered 0 (the page's status in `pageReads` when
// given). One whole but for its enclosure (the drive cache could not read
// its enclosure page), or for the values resting on the drive's own reads
// that failed, is the same with `pageReads`; without it, where nothing can
// mark those values, the read fails with the first failure's status.
[[nodiscard]] int getItPdInfo(std::uint8_t type, std::uint32_t libCtrlId, std::uint16_t deviceId, std::uint8_t* out,
                              std::uint8_t* failedRead = nullptr, ItPdPageReads* pageReads = nullptr);
// The line naming the enclosure page of a drive's enclosure that could not
// be read; `drive` names the drive ("/c3/s0").
std::string driveEnclosurePageUnread(const std::string& drive);
// One line naming a read a record lacks, with that read's status.
struct DriveReadLine {
  std::string text;
  int status = 0;
};
// The lines naming what a record read with `reads` lacks: its
// enclosure's page that the cache could not read, then
// each of the drive's own reads that failed (`drive` names the drive,
// after `kind`: "enclosure 1" with "" for an enclosure's own device), each
// with its status.
std::vector<DriveReadLine> drivePagesUnread(const std::string& drive, const ItPdPageReads& reads,
                                            const char* kind = "drive ");
// How a device of the drive list whose information could not be read is
// named: a drive by its slot with `driveText` (null: the text names its
// enclosure and slot); an enclosure's own device
// (its enclosure's device id is its own) as that enclosure, with the page
// it lacks when the library says so.
struct UnreadDevice {
  std::string path;
  std::string text;
  bool enclosure;
};
UnreadDevice unreadListedDevice(std::uint8_t ctrl, std::uint16_t enclosure, std::uint8_t slot, std::uint16_t deviceId,
                                std::uint8_t failedRead, const char* driveText);
// Enclosure list, 4616 bytes (out cleared first).
// A page of an enclosure of the list that could not be read: the
// enclosure's device id and the line that names the page.
struct EnclPageUnread {
  std::uint16_t enclosure;
  std::string line;
};
// With `unread`, a list the library answers whole but for a page of some
// enclosures (their enclosure, configuration or status page) still fails
// with the first such page's status, and every page the entries mark lands
// in *unread: the rest of the list stands. Empty for any other outcome.
[[nodiscard]] int getItEnclList(std::uint8_t type, std::uint32_t libCtrlId, std::uint8_t* out,
                                std::vector<EnclPageUnread>* unread = nullptr);
// The line that names an enclosure whose enclosure page could not be read.
std::string enclosurePageUnread(std::uint16_t enclosure);
// Manufacturing page 0 (NVRAM copy), 76 bytes.
[[nodiscard]] int getItManPage0(std::uint8_t type, std::uint32_t libCtrlId, std::uint8_t* out);
// The first 32 bytes of manufacturing page 5 (NVRAM copy).
[[nodiscard]] int getItManPage5(std::uint8_t type, std::uint32_t libCtrlId, std::uint8_t* out);

// A configuration page read in two steps (header, then the page). The page
// is copied to out, at most outSize bytes; *pageBytes receives the page's
// length. The library status of the header or page read that failed; out
// untouched then.
struct PageSel {
  std::uint8_t type;      // page type (15: extended)
  std::uint8_t extType;   // extended page type
  std::uint8_t number;
  std::uint8_t version;
  std::uint8_t action;    // 1 current, 6 NVRAM
  std::uint8_t marker;    // record byte 1 of the requests
  bool lengthInExt;       // the page read carries its length as extPageLength
};
[[nodiscard]] int readConfigPage(std::uint8_t type, std::uint32_t libCtrlId, const PageSel& sel, std::uint8_t* out,
                   std::size_t outSize, std::size_t* pageBytes);

// Writes page (the page data, header first) to the NVRAM copy with the
// length in dwords in pageLength, or in extPageLength for an extended page.
[[nodiscard]] int writeConfigPage(std::uint8_t type, std::uint32_t libCtrlId, const PageSel& sel, const std::vector<std::uint8_t>& page);
// The same, the whole page into page.
[[nodiscard]] int readConfigPage(std::uint8_t type, std::uint32_t libCtrlId, const PageSel& sel, std::vector<std::uint8_t>* page);

// An image uploaded from the adapter (controller/44): the length query,
// then the image into a buffer of that length. failedStep tells which step
// failed: 1 the length query, 2 the buffer, 3 the upload (0 on success).
[[nodiscard]] int uploadItImage(std::uint8_t type, std::uint32_t libCtrlId, std::uint8_t imageType, std::vector<std::uint8_t>* image,
                  int* failedStep);
// The product id of a firmware image (u16 at byte 34); 0 for an image too
// short to hold it.
std::uint16_t imageProductId(const std::vector<std::uint8_t>& image);

// PCI information and driver version (112 bytes each) into out.
[[nodiscard]] int getItPciInfo(std::uint8_t type, std::uint32_t libCtrlId, std::uint8_t* out);
[[nodiscard]] int getItDriverVersion(std::uint8_t type, std::uint32_t libCtrlId, std::uint8_t* out);
// "\nError executing command <name>.\n", "Return Code: 0x%.4x \n" on the
// console.
void printCommandError(const char* name, int status);

// Position of c in "0123456789ABCDEF" among the first limit entries (a
// character above 96 folded to upper case); 255 when it is not there.
std::uint8_t hexDigitValue(char c, std::uint8_t limit);
// Up to 16 hex digits, with or without "0x", into two 32-bit words; 1 on
// success, 0 otherwise (both words 0 then).
[[nodiscard]] int parseHex64(const char* text, std::uint32_t* low, std::uint32_t* high);

// Little-endian fields of the library's buffers.
std::uint16_t u16At(const std::uint8_t* p, std::size_t off);
std::uint32_t u32At(const std::uint8_t* p, std::size_t off);
std::uint64_t u64At(const std::uint8_t* p, std::size_t off);
// The text of a fixed field: up to width characters, ending at the first
// zero byte.
std::string fieldText(const std::uint8_t* p, std::size_t off, std::size_t width);

// The status of one of the reads the library built a controller
// information record from (QdxCtrlInfoRead; 0: read), and the text a
// member of the report shows in place of a value that read should give.
[[nodiscard]] std::uint32_t ctrlInfoReadStatus(const std::uint8_t* info, std::uint32_t read);
std::string unreadText(std::uint32_t status);
// A library status as the adapter commands name it ("0x4004"; a negative
// one in decimal).
std::string statusHex(int status);
// The line naming what could not be read, with the read's status: what,
// then unreadText.
std::string readFailureText(const std::string& what, int status);
// A failure line of the adapter commands with the status that gave it:
// the line, then " (status 0x...)" and a newline.
std::string failedLine(const std::string& line, int status);
// The failed image length query of an upload, with its status.
std::string imageLengthUnread(int status);

// The creator of every adapter processor: an instance for the types 15 and
// 16, null for any other.
bool acceptsAdapterType(unsigned short controllerType);
template <class Cp>
CommandProcessor* createForAdapter(unsigned short controllerType) {
  return acceptsAdapterType(controllerType) ? new (std::nothrow) Cp : nullptr;
}
ArrayList<unsigned short>* cpidList(std::initializer_list<unsigned short> ids);

}  // namespace itcmd

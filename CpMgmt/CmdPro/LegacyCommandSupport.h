// Steps the older-syntax drive and configuration processors share: the
// small catalogue pieces, the drive record of the listings, finding a drive
// the user named by enclosure and slot, walking the virtual drives of an
// "-L" list, and the time-left text of the progress displays.
#pragma once

#include <cstdint>
#include <string>

#include "cli/services/ArrayList.h"
#include "cli/services/FirstFailure.h"
#include "cli/services/MessageCatalogue.h"

class Adapter;
class Array;
class ArraySpaceInfo;
class CommandProcessor;
class CpController;
class LdParsedObject;
class PhysicalDevice;
class RaidManager;
class UnCfgdVdOnFreshPd;
class UnConfiguredVd;
class VdIdQdx;
class VirtualDisk;

namespace legacy {

// Catalogue pieces used as format parts.
inline constexpr std::uint32_t kMsgText = 0x00001;        // "%s"
inline constexpr std::uint32_t kMsgNewline = 0x00002;     // "\n"
inline constexpr std::uint32_t kMsgNumber = 0x00003;      // "%d "
inline constexpr std::uint32_t kMsgAdapterHeading = 0x00012;  // "Adapter #%d\n\n"
inline constexpr std::uint32_t kMsgDynamicCast = 0x00011;
inline constexpr std::uint32_t kMsgAdapterText = 0x00018;  // "Adapter %d: %s\n"
inline constexpr std::uint32_t kMsgNoRaidManager = 0x30021;
inline constexpr std::uint32_t kMsgRefreshFailed = 0x30022;
inline constexpr std::uint32_t kMsgNoAdapter = 0x30023;
inline constexpr std::uint32_t kMsgNoDiskGroups = 0x30024;
inline constexpr std::uint32_t kMsgVdListFailed = 0x30025;  // "Failed to get Virtual Drive list\n"
inline constexpr std::uint32_t kMsgOperationFailed = 0x36017;  // "... Failed to Perform %s Operation."
inline constexpr std::uint32_t kMsgFailedToGet = 0x35017;      // "Failed to get %s\n"
inline constexpr std::uint32_t kMsgDriveNotFound = 0x33005;
inline constexpr std::uint32_t kMsgDriveUnread = 0x33006;
inline constexpr std::uint32_t kMsgVdCountFailed = 0x32001;
inline constexpr std::uint32_t kMsgNoVd = 0x32004;
inline constexpr std::uint32_t kMsgVdMissing = 0x32005;
inline constexpr std::uint32_t kMsgVdDataFailed = 0x32105;  // "Failed to get VD data on Adapter %d, VD %d\n"
inline constexpr std::uint32_t kMsgVdLine = 0x3501A;  // "%sVirtual Drive: %d (Target Id: %d)\n"
inline constexpr std::uint32_t kMsgTimeLeft = 0x3722F;
inline constexpr std::uint32_t kMsgOsUpdateFailed = 0x36067;
inline constexpr std::uint32_t kMsgNotPossible = 0x35078;  // "Configuration is currently not possible"

// "-L" number 255 and "-LALL" alike.
inline constexpr std::uint8_t kAllLds = 255;

// Prints a text as data (never as a format).
void printText(const char* text);
void printText(const std::string& text);

// The index of the controller's id (messages that do not take the record's).
[[nodiscard]] int controllerIndexOf(CpController* controller);

// The drive record of the listings: the identification block, the firmware
// state block and the security and speed block. A drive whose record cannot
// be read is named in its place (message 0x33006, by the address the drive
// list gives it) and prints nothing else: the read's status, or -1 when a
// block came back empty without one. A further read a block needs that
// fails is named in the block, which is printed, and its status answered.
// 0 for no drive.
[[nodiscard]] int printDriveRecord(PhysicalDevice* drive);
// The listings' order: by enclosure device id, then slot, as the drives'
// records give them; a drive whose record cannot be read takes the place
// its drive-list address gives it. Negative, 0 or positive.
[[nodiscard]] int compareDrivePlaces(PhysicalDevice* a, PhysicalDevice* b);
// Prints a virtual drive's report. The report is empty when the drive could
// not be read: that is named, and the display fails (-1).
// Prints the older report of a virtual drive: -1 when none could be read; a
// further read whose line it marks unread is noted in *unread.
[[nodiscard]] int printVdReport(VirtualDisk* vd, FirstFailure* unread);

// Resolves a "?" enclosure and looks the drive up. 0 with *out the drive or
// null when there is none at that place; otherwise the resolver's code, or
// the status of the look-up's read that failed (message 0x36017 "get PD
// list"), its message printed. *enclosure holds the resolved id afterwards.
[[nodiscard]] int findDrive(CommandProcessor& processor, CpController* controller, RaidManager* manager,
              std::uint16_t* enclosure, std::uint8_t slot, PhysicalDevice** out);

// The catalogue's line of id with the status of the read that failed.
using ::printMessageWithStatus;

// The line naming a read (or a change) of the adapter that failed, with its
// status: "Adapter N: FAILURE (status 0xS).", the failure saying what could
// not be read or done ("Failed to get the controller time").
void printReadFailure(int index, const std::string& failure, int status);
// That line's text, for a report that also keeps it elsewhere (a file).
std::string readFailureText(int index, const std::string& failure, int status);

// Names the controller read that stopped a plan before its configuration
// was sent (printReadFailure), when one did; nothing otherwise (the
// configuration itself was refused, or nothing failed).
void printPlanUnread(int index, const UnConfiguredVd* plan);

// For a plan that could not be started: names the controller defaults it
// starts from as unread when their read failed (not for -1, no adapter or
// no memory), and answers planned, the status of that read or -1.
[[nodiscard]] int defaultsUnread(int planned);

// Message 0x33006 for a drive the user named whose records cannot be
// read, with the read's status. Such a drive is never taken as one that
// passes the checks made on it: the read's status is the command's result.
void printDriveUnread(int index, std::uint16_t enclosure, std::uint8_t slot, int status);
// The same for a drive of a list, named by the address the controller's
// drive list gives it (which needs no read of the drive). A drive the list
// could not place, made while that list could not be read, is named by its
// device id after a line naming the list's read with its status. Answers
// the status the run keeps: the list's when its read failed, else status.
[[nodiscard]] int printDriveUnread(int index, PhysicalDevice* drive, int status);
// A virtual drive whose information cannot be read, named by its number
// with the read's status.
void printVdUnread(int index, VirtualDisk* vd, int status);
// Whether the drive is an SSD-cache drive: 0 with the answer, or the
// status of its read, the drive named with it.
[[nodiscard]] int readSsdCacheVd(int index, VirtualDisk* vd, bool* cache);

// Whether a drive named for a virtual drive with protection information can
// hold it: 0 when it can; -1, "PD Doesn't support PI" printed, when it
// cannot; the read's status, the drive named with it, when that cannot be
// read (never taken for a drive without it).
[[nodiscard]] int checkPiCapable(int index, PhysicalDevice* drive);

// Whether the configuration commands may make a virtual drive on fresh
// drives: 0 when they may; otherwise what the command ends with, its lines
// printed: the status of a read that failed (named, then message 0x36017
// with "configuration"), 26 at the controller's virtual-drive maximum
// (0x36017), 11 when no drive can take part (0x35078 "not possible").
[[nodiscard]] int checkRoomForVd(RaidManager* manager, int index);

// The configuration plan's candidate drives gathered: 0, or the status of
// the read that failed, printed: the drive list's, or the first drive of
// the named lists whose reads failed (a drive not named decides nothing).
[[nodiscard]] int gatherCandidateDrives(UnCfgdVdOnFreshPd* plan, int index,
                                        ArrayList<ArrayList<PhysicalDevice*>*>* named);
[[nodiscard]] int gatherCandidateDrives(UnCfgdVdOnFreshPd* plan, int index, ArrayList<PhysicalDevice*>* named);

// Whether a drive can join the last array of a plan on fresh drives: 0
// with *joins; otherwise the status of a read the checks need, the drive
// named with it (a drive that cannot be read is never one the plan
// refuses).
[[nodiscard]] int checkDriveJoins(UnCfgdVdOnFreshPd* plan, PhysicalDevice* drive, int index, bool* joins);

// The controller's virtual-drive count: 0 with *out the count; otherwise
// the read's status, message 0x32001 "Failed to get VD count" printed with
// it. A count that cannot be read is never one of no drives.
[[nodiscard]] int readVdCount(RaidManager* manager, int index, std::uint16_t* out);

// The Qdx id of a virtual drive (null when it has none) and its parts.
VdIdQdx* vdIdOf(VirtualDisk* vd);
std::uint8_t vdNumberOf(VirtualDisk* vd);
std::uint16_t vdTargetIdOf(VirtualDisk* vd);
// The drive of that number (or target id) in a list; null when absent.
VirtualDisk* findVdByNumber(ArrayList<VirtualDisk*>* list, std::uint8_t number);
VirtualDisk* findVdByTargetId(ArrayList<VirtualDisk*>* list, std::uint16_t targetId);

// The virtual drives an "-L" list names: every drive (a first number of
// 255) in ascending order, or the listed numbers in the order typed.
class VdSelection {
 public:
  VdSelection(const LdParsedObject* record, std::uint16_t vdCount);
  bool all() const { return all_; }
  // Up to 256 drives: a controller's whole list.
  std::uint16_t count() const { return count_; }
  // The number of entry i: the i-th drive of the sorted list, or the i-th
  // listed number.
  std::uint8_t numberAt(std::uint16_t i, ArrayList<VirtualDisk*>* sorted) const;

 private:
  const LdParsedObject* record_;
  bool all_;
  std::uint16_t count_;
};

// The RAID manager of the processor's controller; null, with the "no RAID
// manager" message for that controller index printed, when there is none.
RaidManager* raidManagerOf(CpController* controller, int index);

// The controller's virtual drives as its configuration gives them: 0 with
// *out the list; otherwise the configuration read's status (-1 when it gave
// no list). A list that cannot be read is never an empty one.
[[nodiscard]] int vdList(RaidManager* manager, ArrayList<VirtualDisk*>** out);
// The same list sorted by number.
[[nodiscard]] int sortedVdList(RaidManager* manager, ArrayList<VirtualDisk*>** out);
// The sorted list for a command that acts on it: one that cannot be read
// prints "Failed to get Virtual Drive list" (0x30025), and the read's
// status is the command's result.
[[nodiscard]] int readSortedVdList(RaidManager* manager, ArrayList<VirtualDisk*>** out);

// Whether the drive of that number is in the configuration (read again
// when refresh is set): 0 with *present; otherwise the configuration read's
// status, message 0x32105 "Failed to get VD data" printed for the drive. A
// drive whose presence cannot be read is never one that does not exist.
[[nodiscard]] int readVdPresent(RaidManager* manager, std::uint8_t number, std::uint8_t refresh, int index,
                                bool* present);
// 0 when the drive of that number is there; -1 when it is not, the "does
// not exist" message printed; otherwise the read's status, as above.
[[nodiscard]] int requireVd(RaidManager* manager, std::uint8_t number, std::uint8_t refresh, int index);
// The same for a number the user listed (0 for an every-drive selection).
[[nodiscard]] int checkListedVd(RaidManager* manager, const VdSelection& selection, std::uint8_t number, int index);
// The drive of that number in the sorted list: 0 with *out the drive; -1,
// with the "does not exist" message printed, when a listed number is
// absent or the list has no such drive; otherwise the read's status.
[[nodiscard]] int selectedVd(RaidManager* manager, const VdSelection& selection, ArrayList<VirtualDisk*>* sorted,
                             std::uint8_t number, int index, VirtualDisk** out);
// Before a command changes the drives of a typed list: 0 when every number
// names a drive of the sorted list (and for an every-drive selection);
// otherwise the "does not exist" message printed for each number that
// names none, the VD data message with its status for each presence that
// cannot be read, and the command changes no drive: the first failure, -1
// for a missing drive or the read's status.
[[nodiscard]] int requireListedVds(RaidManager* manager, const VdSelection& selection, ArrayList<VirtualDisk*>* sorted,
                                   int index);
// The drive of that number from the manager, its sequence left for the
// manager to resolve: 0 with *out the drive; otherwise the manager's status
// or -1, "Failed to get VD object" printed.
[[nodiscard]] int vdFromManager(RaidManager* manager, std::uint8_t number, VirtualDisk** out);

// The arrays of the spans of the virtual drive with that target id, added
// to *out: 0, the failing status, or 3 when the drive, its spans or an
// array is missing.
[[nodiscard]] int vdArrays(RaidManager* manager, std::uint16_t targetId, ArrayList<Array*>* out);

// The segment of an array's space map a new drive goes into: the first free
// one (an "after" number of 255), or the one right behind the drive of that
// number when it is free; null otherwise.
ArraySpaceInfo* freeSegmentAfter(ArrayList<ArraySpaceInfo*>* segments, std::uint8_t afterNumber);
// The entry of a plan's usable free spaces that is that segment; null when
// none is.
ArraySpaceInfo* matchingFreeSpace(ArrayList<ArraySpaceInfo*>* usable, ArraySpaceInfo* segment);

// The estimated time left of a background operation, from its progress
// (0-65535 for 0-100 %) and the seconds the last 1 % took, into 128 bytes.
void formatTimeLeft(std::uint16_t progress, std::uint16_t secondsPerPercent, char* out128);
// "Completed %d%%" value of a progress display.
inline unsigned progressPercent(std::uint16_t progress) { return progress * 100u / 65535u; }
// Minutes an operation has run, from the seconds of its progress entry:
// with point-in-time progress they are the time the last 1 % took (the
// minutes are those the progress so far took at that pace), else the time
// since the operation started.
unsigned elapsedMinutes(std::uint16_t progress, std::uint16_t seconds, bool pointInTime);
// Whether the controller's progress records carry point-in-time seconds, in
// *out (false without an adapter); a controller information that cannot be
// read is named and its status returned, as the progress lines rest on it.
[[nodiscard]] int pointInTimeProgress(Adapter* adapter, int index, bool* out);
// Prints the time-left line when the controller reports point-in-time
// progress (the seconds are then the time the last 1 % took).
void printTimeLeft(bool pointInTime, std::uint16_t progress, std::uint16_t seconds);

// Spins up the spun-down drives of the lists before a configuration
// change, asking again while the controller is busy with it (a bounded
// number of times). 0, -1 or the failing status, its messages printed.
[[nodiscard]] int spinUpDriveLists(RaidManager* manager, ArrayList<ArrayList<PhysicalDevice*>*>* lists);

// An application-log entry for a failed firmware command.
void logCommandFailure(const char* what, std::uint32_t opcode, int status);

using ::FirstFailure;

}  // namespace legacy

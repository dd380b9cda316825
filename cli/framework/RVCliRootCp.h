// The root processor of the object syntax and the base of every concrete
// object-syntax processor.
//
// The root registry makes an RVCliRootCp for each verb of the object
// syntax. Its process prepares the per-command context, asks the
// sub-registry for the concrete processor of the command's CPID and the
// controller's type, runs it and prints the command's report: one document
// {"Command Status": {...}, "Response Data": ...}.
//
// A concrete processor derives from RVCliRootCp and implements process; it
// fills the shared report objects (detailedStatus rows, responseObject or
// responseArray, statusText, operationName) and returns its status; the root
// processor then prints the report. A processor that prints its report
// itself calls report() (later calls print nothing more for that command).
// Registering one (see CpRegistration.h and CpRegistrationTables.cpp):
//   static CommandProcessor* create(unsigned short controllerType);
//   static ArrayList<unsigned short>* getRegistrationIds();  // its CPIDs
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/services/ArrayList.h"
#include "cli/framework/CommandProcessor.h"

class ArraySpaceInfo;
class CmdObject;
class KeyValueLookup;
class PhysicalDevice;
class RaidManager;
class VirtualDisk;
namespace json {
class Array;
class Object;
}  // namespace json

class RVCliRootCp : public CommandProcessor {
 public:
  // Binds the processor to the shared report objects of the output module.
  RVCliRootCp();
  ~RVCliRootCp() override;

  // Root registry creator: a new root processor for controller type 0 (the
  // only type the root registry passes), else null.
  static CommandProcessor* create(unsigned short controllerType);
  // The 26 verbs of the object syntax.
  static ArrayList<unsigned short>* getRegistrationIds();

  // Runs one object-syntax command and prints its report; the status,
  // 255 in place of a negative one.
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // A status document of its own ("Status Code", "Status", "Description",
  // "On Controller %d, Operation failed!" when text is null); -1.
  virtual int reportFailure(std::uint8_t status, std::uint8_t controllerIndex, const char* text);

  // --- The per-command context ---
  void setControllerContext(CpController* controller);
  std::uint8_t getControllerIndex() const;
  // Keeps status as the command's status and text as its description.
  void setStatus(int status, const std::string& text);

  // --- The report ---
  // Builds and prints the command's document once per command; answers
  // status unchanged.
  int report(int status, const std::string& description);
  // A document of "Command Status" and, when it has members, "Response
  // Data"; prints even when the command's report was printed.
  void printReport(const json::Object& status, const json::Object& response);
  // Prints one document, then closes the report file when one is open.
  void printDocument(const json::Object& document);
  int printFailureDocument(std::uint8_t status, const char* text);

  // --- Rows of "Detailed Status" ---
  void addDriveStatusRow(const std::string& path, const std::string& message, int code);
  void fillVdOperationRow(std::uint8_t vd, const std::string& operation, std::uint32_t code,
                          const std::string& message, json::Object& row);

  // --- Virtual-drive, JBOD and emulated-drive targets ---
  // quendixkl runs its virtual-drive commands on virtual drives
  // (TOKEN_OBJ_VD), on JBOD drives (the TOKEN_OBJ_JBOD marker, their numbers
  // under TOKEN_OBJ_EPD) or on emulated drives (numbers alone); quendix has
  // virtual drives only, and there these checks let every command through.
  // Answers the status the command ends with when *ended is set: the
  // command has then been reported, a failure with its status (that of a
  // read that failed, else -1), "No VDs have been configured" and the like
  // with 0. Not ended (0): the command goes on. isVdTarget and isAll
  // describe the command; rows name its kind (targetLabel).
  [[nodiscard]] int checkVdJbodEpdTarget(CpController* controller, KeyValueLookup& options, const std::string& operation,
                           bool* isVdTarget, bool* isAll, bool* ended);
  // 0 when the virtual drive is of the command's kind; otherwise -1, after a
  // failure row (addTargetKindRow) unless the target is all. A drive whose
  // information cannot be read is a failure whatever the target: its row is
  // made also for all, the answer is kTargetKindUnread and *unread (when
  // given) the status of the read that failed.
  [[nodiscard]] int checkTargetKind(VirtualDisk* vd, bool isVdTarget, const std::string& operation, bool isAll, int number,
                      bool epdWording, int* unread = nullptr);
  // Whether every number of the command names a drive of its kind, in
  // *allFound; true for the all target and without numbers. 0, or the
  // status of the list's or a drive's read that could not tell.
  [[nodiscard]] int allTargetsExist(KeyValueLookup& options, bool isVdTarget, bool* allFound);
  // Whether the virtual drive is of the command's kind (a virtual drive, or
  // a JBOD or emulated drive), in *ofKind. 0, or the status of the read of
  // its kind that could not tell.
  [[nodiscard]] static int isOfTargetKind(VirtualDisk* vd, bool isVdTarget, bool* ofKind);
  // The key of the command's drive numbers.
  static std::uint16_t targetKey(bool isVdTarget);
  // The command names emulated drives (no JBOD marker).
  static bool isEpdWording(KeyValueLookup& options);
  const char* targetLabel() const { return targetLabel_; }

  // --- Firmware status texts ---
  // Codes 1 to 254: the text of the code (empty when the table has none);
  // any other code: empty.
  static std::string getErrorText(int code);
  // A failed read named: what could not be read, then its status
  // ("what (status 0x3)"); a status below 1 adds nothing.
  static std::string namedFailureText(const std::string& what, int status);
  // Codes 1 to 254: copies the code's text (a code without row leaves the
  // buffer as it is); 0 and codes above 254: "-".
  static void formatErrorText(std::uint32_t code, char* buffer);

  // Deletes every record of the list, then the list; nothing for null.
  static void freeArraySpaceList(ArrayList<ArraySpaceInfo*>* list);

  // One firmware command with all mailbox words 0 and the opcode table's
  // transfer length; the command's status, -1 without controller.
  [[nodiscard]] int sendDcmd(std::uint32_t opcode, void* data, CpController* controller);

  // --- Drive selection and option checks (RAID controllers) ---
  // Appends the drives the command's path names, sorted by enclosure and
  // slot; each one not found adds a "Detailed Status" row. 0 when at least
  // one drive is selected; -1 otherwise, after reporting "No drive found!".
  // A drive list or a named drive that cannot be read selects nothing: the
  // read's status, reported as such. A drive of the list whose own record
  // cannot be read is placed where the list puts it: when the path names
  // that place, the drive gets a row naming the read with its status, is
  // not selected, and the command ends with that status
  // (selectionUnreadStatus) whatever the others give; the read's status,
  // reported as such, when no drive is selected.
  [[nodiscard]] int selectDrives(CpController* controller, CmdObject* command,
                   ArrayList<PhysicalDevice*>* out);
  // Reports a selection whose drive list or drive could not be read; the
  // result selectDrives gives for it.
  [[nodiscard]] int selectionUnread(int status);
  [[nodiscard]] static int compareDrivesByPosition(const void* a, const void* b);
  // IR and IT adapters: appends the device ids of the drives the command's
  // path names, from the adapter library's drive list. 0; -1 when nothing is
  // selected (after "No drive found!" where the path names drives); a library
  // status when a list cannot be read or an enclosure does not answer.
  // `places`, when given, gets each selected drive's place in the list
  // beside its device id: its enclosure's device id (0xFFFF none) and slot.
  struct ItDrivePlace {
    std::uint16_t enclosure;
    std::uint8_t slot;
  };
  [[nodiscard]] int selectItDrives(CpController* controller, CmdObject* command, ArrayList<unsigned short>* out,
                                   std::vector<ItDrivePlace>* places = nullptr);
  // Asks the adapter's library for an enclosure's configuration; its status.
  [[nodiscard]] int queryItEnclosure(std::uint8_t type, std::uint16_t enclosure, std::uint32_t libCtrlId);
  // Whether every enclosure:slot pair of the drive list names a drive, in
  // *allFound (also true without list or for "all", and after a "?" that
  // cannot be resolved). 0, or the status of a read that could not tell.
  [[nodiscard]] int checkDriveList(KeyValueLookup* options, bool* allFound);
  // Whether every virtual-drive number given names a virtual drive, in
  // *allFound. 0, or the status of the list's read when it fails.
  [[nodiscard]] int checkVdList(KeyValueLookup* options, bool* allFound);
  // Both checks of the numbers a command names (checkVdList, then
  // allTargetsExist): 0 when every one names a drive of the command's kind;
  // otherwise the status recorded with its description: -1 "Some of the
  // specified VDs does not exist", or the status of the read that could not
  // tell, named as such.
  [[nodiscard]] int checkNamedVds(KeyValueLookup& options, bool isVdTarget);
  // Whether a number given names a virtual drive of the configuration (read
  // again when refresh is set): 0 with *present (false for a number outside
  // 0-255); otherwise the configuration read's status, which says nothing
  // of the drive.
  [[nodiscard]] static int namedVdPresent(RaidManager* manager, long long number, std::uint8_t refresh, bool* present);
  // A virtual drive a command names by number, looked up before any named
  // drive is changed.
  struct NamedVd {
    int number = 0;             // as typed (-1 when it is no number of int)
    VirtualDisk* vd = nullptr;  // its drive of the list; null when none is had
    int unread = 0;             // the status of a presence read that could not tell
    int kindUnread = 0;         // the status of a kind read that could not tell
  };
  // Looks up each value of key (keyValueToInt) in the list, into *out in
  // the order typed; a drive of another kind than the command's is none.
  // False when a number names no drive, or when a drive's presence or kind
  // cannot be read: a command then changes none. An unread presence keeps
  // its read's status in the entry; an unread kind keeps the drive too,
  // whose own check then names the read.
  [[nodiscard]] static bool lookUpNamedVds(RaidManager* manager, ArrayList<VirtualDisk*>* vds,
                                           KeyValueLookup& options, int key, bool isVdTarget,
                                           std::vector<NamedVd>* out);
  // The row text of a named drive left unchanged because another number
  // names none (label: "VD", "EPD" ...).
  static std::string namedMissingRow(const char* label);
  // The same row where the lookup is in hand: where no number names none,
  // but a presence or kind could not be read, it says so.
  static std::string namedMissingRow(const char* label, const std::vector<NamedVd>& named);
  // checkTargetKind of the drive vd of a number the look-up had: a kind the
  // look-up could not read is not read again; its failure row names that
  // read, and the answer is kTargetKindUnread with *unread its status.
  [[nodiscard]] int checkNamedTargetKind(VirtualDisk* vd, const NamedVd& named, bool isVdTarget,
                                         const std::string& operation, bool epdWording, int* unread);
  // The same for a command's step: named is the look-up's entry of the
  // drive, or null where the command takes all drives (no look-up), when
  // the kind is read as checkTargetKind reads it for all.
  [[nodiscard]] int checkStepTargetKind(VirtualDisk* vd, const NamedVd* named, int number, bool isVdTarget,
                                        bool epdWording, int* unread);
  bool isVdSelected(VirtualDisk* vd, KeyValueLookup* options);
  bool isVdInSelectedDriveGroups(VirtualDisk* vd, KeyValueLookup* options);
  bool isDriveGroupSelected(int driveGroup, KeyValueLookup* options);
  // Whether the drive is in a drive group the command selects, in *in. 0, or
  // the status of a read that could not tell (the groups, a group's arrays
  // or drives). A drive of the snapshot is told by the groups' own drive
  // elements, so one whose record cannot be read keeps its group.
  [[nodiscard]] int isDriveInSelectedDriveGroups(PhysicalDevice* pd, KeyValueLookup* options, bool* in);

  // The per-command context, process-wide: reset by process before each
  // command, read and written by the concrete processors.
  static std::uint8_t currentControllerIndex;
  static std::uint8_t noControllerContext;
  static RaidManager* currentRaidManager;
  static CpController* currentCpController;
  static std::uint8_t reportPrinted;
  static int commandStatus;
  static std::uint8_t showDetailAlways;
  // The status of the first drive a selection named as unread (0: none),
  // as selectionUnread gives it: the command's status when it ends.
  static int selectionUnreadStatus;

 protected:
  // The shared report objects (owned by the output module).
  json::Array* detailedStatus;
  json::Array* responseArray;
  json::Object* responseObject;
  std::string* statusText;
  std::string* operationName;
  std::uint8_t enclosureQueryFailed = 0;
  // "VD", "JBOD" or "EPD": the first member of a virtual-drive row.
  const char* targetLabel_ = "VD";

  // The failure row of a drive of the wrong kind, or of one whose kind
  // cannot be read (checkTargetKind): a virtual-drive operation row with
  // the code (-1 for a refusal, else the read's status, which the message
  // then names); processors with rows of their own override.
  virtual void addTargetKindRow(int number, const std::string& operation, int code, const std::string& message);
  // The failure row of a drive whose kind could not be read, the read's
  // status named: kTargetKindUnread.
  int kindUnreadRow(int number, const std::string& operation, int read);
};

// The enclosure item of a path without enclosure (/cx/sy).
inline constexpr std::uint16_t kNoEnclosureInPath = 65535;

// The description of a command whose drive list, or a named drive, cannot
// be read (never "not found").
inline constexpr const char* kDriveInfoUnread = "Failed to get Physical Drive Information";
// A drive's allowed operations (its permission for a change) could not be
// read (never "not allowed").
inline constexpr const char* kPermissionUnread = "Failed to get allowed operations.";
// The same for the list of virtual drives.
inline constexpr const char* kVdListUnread = "Failed to get the VD list";
// A virtual drive of the configuration that could not be looked up.
inline constexpr const char* kVdInfoUnread = "Failed to get VD information";
// The drive groups of the configuration could not be read.
inline constexpr const char* kGroupsUnread = "Failed to read the drive groups";
// The controller's drive list (the places of its drives) could not be read.
inline constexpr const char* kDriveListUnread = "Failed to read the drive list";
// The controller information (its capabilities and limits) could not be
// read.
inline constexpr const char* kCtrlInfoUnread = "Failed to get Controller information";

// RVCliRootCp::checkTargetKind: the drive's kind could not be read.
inline constexpr int kTargetKindUnread = -2;

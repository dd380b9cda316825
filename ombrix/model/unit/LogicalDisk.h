// A unit /cN/uN of a controller, the base of every unit kind. It holds the
// unit's identity and, for a unit to be created or a migration target, the
// creation attributes; it reads the unit's command words and runs the
// commands common to every kind, leaving what depends on the RAID kind to
// the kind classes.
#ifndef OMBRIX_MODEL_UNIT_LOGICAL_DISK_H
#define OMBRIX_MODEL_UNIT_LOGICAL_DISK_H

#include <cstdint>
#include <list>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "ombrix/mgmt/core/CmlTypes.h"
#include "ombrix/model/unit/Object.h"
#include "ombrix/model/unit/QZ_Exception.h"

class Controller;

class LogicalDisk : public Object {
 public:
  // Unit type codes (`unitType`, also what the library reports).
  enum TypeCode : int {
    kTypeRaid0 = 0,
    kTypeRaid1Old = 1,  // a RAID-1 code as well; served as RAID-1
    kTypeRaid1 = 2,
    kTypeRaid5 = 5,
    kTypeRaid10 = 6,
    kTypeRaid6 = 7,
    kTypeRaid50 = 8,
    kTypeSingle = 11,
    kTypeDrive = 12,  // a sub-unit that is one drive; no object
    kTypeSpare = 13,
    kTypeSubunit = 14,
    kTypeJbod = 15,
    kTypeMigrator = 32,
    kTypeDead = 64,
    kTypeNone = -1,  // an empty entry of the unit list; no object
  };
  // Stripe codes: 4 = 8K, 5 = 16K ... 11 = 1024K (2^(code-1) KB).
  enum StripeCode : uint32_t {
    kStripeNone = 0,
    kStripe8K = 4,
    kStripe16K = 5,
    kStripe32K = 6,
    kStripe64K = 7,
    kStripe128K = 8,
    kStripe256K = 9,
    kStripe512K = 10,
    kStripe1024K = 11,
  };
  // Unit status bytes of the library.
  enum StatusCode : uint8_t {
    kStatusInoperable = 0,
    kStatusMigrating = 175,
    kStatusRecovery = 191,
    kStatusRebuilding = 223,
    kStatusDegraded = 239,
    kStatusInitializing = 247,
    kStatusVerifying = 251,
    kStatusOk = 255,
  };
  // Read-cache policy of a unit to be created.
  enum ReadCachePolicy : uint32_t { kReadCacheBasic = 0, kReadCacheOff = 1, kReadCacheIntelligent = 2 };
  static constexpr int kVolumeSlots = 64;
  static constexpr size_t kMaxNameLength = 20;

  ~LogicalDisk() override;

  // Reads the unit's command word and runs it: CLI error 39 when there is
  // no word, 38 for a word it does not know.
  int processCommand(std::stringstream& words) override;

  // ---- the unit's operations, in table order ----
  virtual int flushCache();
  // style: "new" for "add", "old" for "createunit".
  virtual int createUnit(std::stringstream& words, const std::string& style);
  virtual int parseOldCreateOptions(std::stringstream& words) = 0;
  virtual int parseCreateOptions(std::stringstream& words) = 0;
  virtual int checkCreateParameters() = 0;
  virtual int parseMigrateOptions(LogicalDisk* source, std::stringstream& words) = 0;
  virtual int checkMigration(LogicalDisk* source) = 0;
  // The older "verify" command: "start" (or nothing) or "stop".
  virtual int runVerifyCommand(std::stringstream& words);
  // The older "rebuild" command: "pause", "resume" or a drive list.
  virtual int runRebuildCommand(std::stringstream& words);
  // The stripe text of the unit itself (stripeTextOf its own address).
  virtual std::string stripeText();
  virtual std::string stripeTextOf(CmlAddress unitAddress);
  [[nodiscard]] virtual int getStripeCode(bool cached);
  virtual int setIgnoreEcc(bool on);
  virtual bool getIgnoreEcc(bool cached);
  virtual std::string ignoreEccText();
  // Writes its own progress line unless the quiet word says otherwise;
  // kSetFailureNoted when the confirmation is declined.
  virtual int setWriteCache(bool on, const std::string& quietWord);
  virtual bool getWriteCache(bool cached);
  virtual void setReadCache(const std::string& policy, bool forNewUnit);
  virtual std::string cacheText();
  virtual int printTableRow();
  virtual int showUnit(bool withHeader);
  virtual int show(std::stringstream& words);
  // Drives per group of a RAID-50 unit; 0 for every other kind.
  [[nodiscard]] virtual int getGroupSize(bool fromObject);
  virtual int startRebuild(bool ignoreEcc);
  virtual int resumeRebuild();
  virtual int pauseRebuild();
  virtual int showDizuduzu();
  // `lineOpen`: the command's progress line is open and a refusal ends it
  // with "Failed." before anything else is said.
  virtual int setDizuduzu(const std::string& policy, bool lineOpen = false);
  // Only a RAID-6 unit has parity records: CLI error 25 elsewhere.
  [[nodiscard]] virtual int getParityCount();

  // ---- creation: the parsing routines the kinds share ----
  // Lower-cases every character of the word in place.
  static void toLowerWord(std::string& word);
  // "k" + size in KB (the first character is skipped): the stripe code of
  // 8K to 1024K; CLI error 27 for any other size.
  int parseStripeWord(const std::string& word);
  // list: "vol=a:b:c:d", up to four sizes in GB; else "v0=n", one size.
  // Each size 1 to 32768 is kept shifted left by 20 bits.
  int parseVolumeSizes(const std::string& word, bool list);
  // CLI error 101 for a name longer than 20 characters.
  int checkNameLength(const std::string& text);
  int parseReadCacheWord(const std::string& word);
  int parseNoCacheWord(const std::string& word);
  int parseNoScanWord(const std::string& word);
  // The value of "rapidrecovery=": "all", "rebuild" or "disable".
  int parseRapidRecoveryWord(const std::string& value);
  // Asks whether the volume sizes are to be given one by one, then asks
  // for them (volumeDialogue).
  int askVolumeDialogue();
  int volumeDialogue();

  // ---- command handlers (each reads its own words from the stream) ----
  int migrate(std::stringstream& words);
  int showCommand(std::stringstream& words);
  int flushCommand(std::stringstream& words);
  int removeCommand(std::stringstream& words);
  int deleteCommand(std::stringstream& words);
  int resumeCommand(std::stringstream& words);
  int pauseCommand(std::stringstream& words);
  int setCommand(std::stringstream& words);
  int startCommand(std::stringstream& words);
  int stopCommand(std::stringstream& words);
  // Also reached straight from the shell's older "set" command; virtual so
  // that the shell's tests can watch it.
  virtual int setAutoVerify(bool on);

  // ---- plain getters ----
  int getKindCode() const { return unitType; }
  int getRescanFlag() const { return rescan; }
  const std::string& getControllerName() const;
  std::string getName() const { return name; }
  CmlAddress getAddress() const { return address; }

  // ---- drive lists ----
  // Appends the drives of a list word ("p0-3:5": a one-letter prefix, then
  // numbers and ascending ranges joined by ':') to `driveList`, sorted.
  // CLI error 144 for a malformed list, a descending range or a number
  // beyond the port numbers; 8 for a drive named twice. Returns 1.
  int parseDriveList(const std::string& word);
  // cached: `driveList`; else the unit's drives from the library.
  std::list<int> getDriveList(bool cached);
  CmlAddressList128 getDriveAddresses();
  // Before a unit is built from `driveList`: count, presence, usability
  // and interface of each drive. Returns 1 or throws. With `rebuilt` (a
  // rebuild's drives), a drive that is a degraded member of this unit is
  // not refused for being in a unit: the unit may hold it as the
  // replacement whose rebuild did not start.
  int checkDrivesUsable(bool rebuilt = false);
  // The drive on `port` is a member of this unit in the degraded state; a
  // failed read throws the library's error.
  bool isDegradedMember(int port);
  // The unit that holds the drive on `port` (unit number 0xFF: none); a
  // failed read throws the library's error.
  CmlAddress driveHolder(int port);
  // That holder is this unit, keeping the drive in the degraded state.
  bool holdsDegraded(CmlAddress holder);
  // After a refused rebuild that left a change behind: the drives of
  // `driveList` the unit now holds, named with the refusal's code, or the
  // unit made of the replacement drive that could not be deleted again.
  void nameReplacementsLeft(const QZ_Exception& refusal);
  // Every excluded drive must be a drive of the source unit (CLI error 47).
  int checkExcludedDrives(LogicalDisk* source);
  // `mergedDrives` without the excluded and the source unit's drives.
  std::list<int> mergedDriveList();

  // ---- reports ----
  // The unit's status text ("OK", "REBUILD-PAUSED", "DGRD-RBLD-VRFY" ...):
  // a RAID-6 unit combines its parity records, other kinds read their own.
  std::string statusText() const;
  std::string statusTextOf(CmlAddress at) const;
  // The same for a status byte already read of it.
  std::string statusTextOf(CmlAddress at, uint8_t status) const;
  std::string combinedStatusText() const;
  // The status as a report cell: "Unread", the failure named, when it
  // cannot be read.
  std::string statusCell() const;
  // The background task runs: asked of the address for a RAID-6 unit, of
  // the unit itself for every other kind.
  bool isTaskRunning(CmlAddress at) const;
  // "N%" while the address rebuilds, verifies, initializes or migrates.
  std::string percentTextOf(CmlAddress at) const;
  std::string percentText() const;
  // As a report cell of the row `path` names: "Unread", the failure named,
  // when it cannot be read.
  std::string percentCellOf(CmlAddress at, const std::string& path) const;
  // The %RCmpl and %V/I/M columns.
  std::pair<std::string, std::string> percentColumns() const;
  // Both as report cells: "Unread", the failure named, when they cannot be
  // read.
  std::pair<std::string, std::string> percentColumnCells() const;
  // Capacities in GB as the stream prints a double ("298.091", "1024").
  std::string sizeTextOf(CmlAddress at) const;
  std::string sizeText() const;
  std::string volumeSizeTextOf(CmlAddress volume) const;
  std::string autoVerifyText() const;
  std::string dizuduzuText() const;
  // The "*" after the status of the unit's report row.
  bool hasStatusMark() const;
  // The text followed by blanks up to width; a longer text stays whole.
  static std::string padText(const std::string& text, size_t width);
  void printTableHeader() const;
  // The report rows of RAID-0, 1, 5 and 6 units (their drives below them)
  // and of RAID-10 and 50 units (groups, then drives), volumes last.
  int showRaidUnit(bool withHeader);
  int showNestedUnit(bool withHeader);
  void printVolumeRows() const;
  // The report of the older output style.
  int showOldStyle();
  // The attributes "show all" shows, in order.
  std::list<std::string> allAttributesList() const;
  // One line per attribute word; an unknown word is named as such.
  void showAttribute(const std::string& word);

  // ---- settings ----
  // What a setting's command did: changed the unit, changed nothing (and
  // said why), or changed nothing and noted the run's failure (a declined
  // confirmation, a unit without the feature). A refusal throws.
  static constexpr int kSetDone = 0;
  static constexpr int kSetUnchanged = 1;
  static constexpr int kSetFailureNoted = 2;
  // The set command's options, their values checked by it; each prints its
  // progress line and answers with one of the outcomes above.
  int setCacheCommand(const std::string& value, const std::string& quietWord);
  int setWriteDpo(const std::string& value);
  int setAutoVerifyCommand(const std::string& value);
  int setIgnoreEccCommand(const std::string& value);
  int setNameCommand(const std::string& value);
  int setName(const std::string& value);
  int setQueuePolicyCommand(const std::string& value);
  int setQueuePolicy(const std::string& value);
  int setDizuduzuCommand(const std::string& value, const std::string& quietWord);
  int setIdentify(const std::string& value);
  // choice: 2 all, 3 rebuild, 4 disable (other values change nothing).
  int applyRapidRecovery(int choice, const std::string& quietWord);
  int setIgnoreBbu(const std::string& value);
  // word: the whole attribute word; it must be the last word.
  int setStandbyTimer(std::stringstream& words, const std::string& word);
  bool getAutoVerify(bool cached);

  // ---- background tasks ----
  int startRebuildCommand(std::stringstream& words);
  int startVerifyCommand(std::stringstream& words);
  int stopVerifyCommand(std::stringstream& words);
  int startVerify();
  int stopVerify();

  [[noreturn]] static void throwCliError(int code);
  // Throws the message text of the library's last-error record.
  [[noreturn]] static void throwLibraryError();

  // ---- state (written directly by the controller and the kind classes) ----
  uint8_t redundant = 0;
  Controller* controller;
  // Tell the operating system after a change: existing units as well, so a
  // migration announces its result unless "noscan" says otherwise.
  int32_t rescan = 1;
  int32_t unitType = kTypeNone;
  std::string typeName;
  uint32_t stripeCode = kStripeNone;
  int32_t groupSize = 0;
  std::list<int> driveList;
  std::list<int> excludedDrives;
  std::list<int> sourceDrives;
  std::list<int> mergedDrives;
  std::string name;
  std::string newName;
  int32_t unitNumber = 0;
  CmlAddress address{};
  uint8_t writeCache = 0;
  uint32_t readCachePolicy = kReadCacheBasic;
  uint8_t autoVerify = 0;
  // The auto-verify default of a new unit follows the controller's
  // basic-verify answer and its verify state, one of which could not be
  // had (the state's failure kept); a word or the migrated source that
  // sets the policy settles it.
  bool autoVerifyUnanswered = false;
  std::optional<QZ_Exception> verifyStateFailure;
  uint8_t ignoreEcc = 0;
  uint8_t noQueuing = 0;
  std::string dizuduzu;
  int32_t rapidRecovery = 0;
  uint64_t volumeSizes[kVolumeSlots] = {};

 protected:
  explicit LogicalDisk(Controller* owner);
};

// The unit object of an existing unit of the kind its type code names,
// null for a code no kind serves (the controller reports those).
LogicalDisk* newUnitOfType(int typeCode, Controller* owner, const std::string& name,
                           int number, CmlAddress address);
// A unit to be created, of the kind its type code names, with the kind's
// creation defaults; null for a code no kind serves.
LogicalDisk* newUnitToCreate(int typeCode, Controller* owner);

#endif

// "/cx add vd": creates virtual drives on unconfigured drives or on the
// free space of an existing drive group, with dedicated spares, the
// flash-cache forms and one RAID 0 drive per drive ("each").
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "cli/services/ArrayList.h"
#include "cli/framework/RVCliRootCp.h"

class Adapter;
class ArraySpaceInfo;
class CmdObject;
class DiskGroup;
class KeyValueLookup;
class PhysicalDevice;
class UnCfgdVdOnFreeSpOnPd;
class UnCfgdVdOnFreshPd;
class VdIdQdx;

namespace json {
class Object;
}

// What a new virtual drive's configuration is made from and could not be
// read (the configuration held, the target ids in use, the controller's
// properties, limits and defaults, the drives' types and operations): the
// drive was not sent.
inline constexpr const char* kNewConfigUnread = "the controller data the new configuration is made from could not be read";
// The configuration could not be read again after the new drive was made
// (the spares are made on what it shows).
inline constexpr const char* kConfigReadAgainUnread = "Failed to read the controller's configuration again";
// The controller's grouping of a mirror's drives into spans could not be
// read.
inline constexpr const char* kDriveGroupingUnread = "Failed to get the controller's grouping of the drives";
// The controller's defaults a plan starts from could not be read.
inline constexpr const char* kPlanDefaultsUnread = "the controller's defaults could not be read";

// A drive of the "each" form by its address.
struct __pdId {
  __pdId() = default;
  __pdId(std::uint8_t slotNumber, std::uint16_t enclosure) : slot(slotNumber), enclosureId(enclosure) {}
  std::uint8_t slot = 0;
  std::uint16_t enclosureId = 0;
};

class AddVDCp : public RVCliRootCp {
 public:
  using DriveLists = ArrayList<ArrayList<PhysicalDevice*>*>;

  using PauseFunction = void (*)(std::uint32_t seconds);

  static CommandProcessor* create(unsigned short controllerType);
  // Test seam: how the spin-up waits between busy answers.
  static void setPauseFunction(PauseFunction pause);
  static ArrayList<unsigned short>* getRegistrationIds();
  // The status the command gives for each status of the new-array check.
  [[nodiscard]] static int mapNewArrayStatus(int status);
#if QOV_OLDER_BUILD
  // quendixkl's "/cx add jbod [drives=...]" (quendixkl/AddJbodDrives.cpp):
  // each eligible drive named (or, without drives= or with drives=all,
  // each unconfigured drive) becomes a JBOD drive; one row per drive.
  [[nodiscard]] int configureDrivesForPersonality(CpController* controller, CmdObject* command);
#endif

  AddVDCp();
  ~AddVDCp() override;

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // Records the command's status and description; returns status.
  int setResult(int status, const std::string& text);
  // Records a read that failed under the text that names it, with the
  // status (the status's own text would name another fault); returns
  // status.
  int setUnread(int status, const std::string& text);
  // The named drives could not be looked up: each drive of the list whose
  // record could not be read gets a failed row, where the list places it,
  // with its read's status; then as setUnread with the drive-information
  // text.
  int setDrivesUnread(int status);
  [[nodiscard]] int validateOptions(CmdObject* command);
  [[nodiscard]] int buildDriveLists(CpController* controller, CmdObject* command);
  [[nodiscard]] int addDedicatedSpares(CpController* controller, VdIdQdx* id, CmdObject* command);
  // Refuses a dedicated spare that is also a drive of the new arrays, before
  // anything is sent; 0 when none is.
  // Calls `each` with every spare the command names that is there, its
  // enclosure and slot; ends at the first failure (a look-up that cannot be
  // settled, or what `each` answers) and answers it.
  [[nodiscard]] int forEachNamedSpare(CpController* controller, CmdObject* command,
                                      const std::function<int(PhysicalDevice*, std::uint16_t, int)>& each);
  [[nodiscard]] int checkSparesOutsideArrays(CpController* controller, CmdObject* command);
  // Refuses (recorded, -1) a spare, a drive of the each-drive form or a
  // virtual drive of assignvds= named twice, which would be acted on a
  // second time after the first changed it; 0 when each is named once.
  // Reads nothing: it runs before anything is sent.
  [[nodiscard]] int checkNamedOnce(CmdObject* command);
  // Before the new drive is made on the drive lists (on the free space of
  // group, or on unconfigured drives when it is null): the status each
  // dedicated spare would be refused with once it is made, or the status
  // of a read that could not tell (recorded); 0 when every spare fits.
  [[nodiscard]] int checkSparesFit(CpController* controller, CmdObject* command, DiskGroup* group);
  // Refuses the spares with status (their row with sizes given); created is
  // the virtual drive made before, named in the description, or null.
  int refuseSpares(CmdObject* command, int status, const VdIdQdx* created);
  [[nodiscard]] int createVdOnFreshPds(CpController* controller, VdIdQdx** out, CmdObject* command);
  [[nodiscard]] int spinUpDrives(DriveLists* lists);
  [[nodiscard]] int createVdOnFreeSpace(CpController* controller, DiskGroup* group, VdIdQdx** out, int sizeIndex,
                          std::uint8_t afterVd, CmdObject* command);
  [[nodiscard]] int addSscVd(CpController* controller, CmdObject* command);
  // Every virtual-drive number the cache is to take (assignvds=) names a
  // virtual drive: 0, or -1 after a row for each one that does not, or the
  // status of the list's read (recorded).
  [[nodiscard]] int checkAssignedVds(CmdObject* command);
  // With a status, names the virtual drive of target id targetId (when not
  // -1), made before the failure, in the recorded description; status.
  int nameMadeVd(int status, int targetId);
  [[nodiscard]] int createSscVdOnFreshPds(CpController* controller, CmdObject* command);
  [[nodiscard]] int createSscVdOnFreeSpace(CpController* controller, CmdObject* command, DiskGroup* group);
  [[nodiscard]] int addVdEach(CpController* controller, CmdObject* command);
  [[nodiscard]] int associateVdWithSsc(CpController* controller, int targetId);
  [[nodiscard]] int setSsdCaching(std::uint8_t targetId, std::uint8_t enable, CpController* controller, std::uint8_t cacheNumber);
  // Whether the last association failed at its write of the list, which the
  // controller refused (every other failure is a read or a check).
  bool associationWriteRefused() const { return associationWriteRefused_; }
  static void fillPropertyRow(std::uint8_t vd, const std::string& property, const std::string& value, int status,
                              const std::string& message, json::Object& row);
  static bool isRaid1EcRequested(CmdObject* command);
  static std::string formatPdId(const __pdId& id);
  // The drive at the address in *out (null when none is there); 0, or the
  // status of the read that could not tell.
  [[nodiscard]] int findPd(const __pdId& id, PhysicalDevice** out);

 private:
  bool associationWriteRefused_ = false;
  void releaseDriveLists();
  Adapter* adapter();
  // Replaces the option item (a size given as REMAINING) by the size used.
  static void replaceSizeText(CmdObject* command, int key, int n, std::uint64_t blocks);
  // Reads and writes back the association list of a flash-cache drive.
  [[nodiscard]] int rewriteAssociations(std::uint8_t cacheTarget, std::uint8_t targetId, bool add, const char* failureText);
  [[nodiscard]] int applyPowerSavePolicy(std::uint8_t* policy, bool perVirtualDrive);
  // made: the drive the size made (status 0), else null.
  void addSizeRow(std::uint64_t blocks, int status, bool freshRoad, const VdIdQdx* made = nullptr);
  // Records why a plan sent to the controller was not made (status): the
  // read its configuration needed that failed (configUnread, the plan's
  // note; 0 none), or the controller's refusal, each with its status;
  // returns the status.
  int recordCreateFailure(int status, int configUnread);
  // Records a read the new drive rests on that failed (status), named by
  // named (which carries the status): nothing was sent; returns status.
  int recordUnread(int status, const std::string& named);
  // The same for a read the plan is made from: "Add VD Failed: " and what
  // could not be read; -1 (no read) is refused as before.
  int planUnread(int status);
  // What could not be read of a named drive while the plan gathered its
  // candidates, with the drive's path and the status: "Add VD Failed: the
  // operation progress of drive /c1/e252/s7 could not be read (status
  // 0x3)"; empty when that gathering read it (status is another read's).
  std::string gatheredDriveUnread(PhysicalDevice* drive, int status) const;
  // The first drive the command names that the plan's gathering could not
  // read: its status, with that text in *named; 0 when there is none.
  [[nodiscard]] int gatheredUnreadOfNamed(std::string* named) const;
  // The text of a row whose drive was not made with status: when the
  // creation failed so, the read it named or the refusal with its status;
  // otherwise the status's own text, else word.
  std::string createFailureText(const char* word, int status) const;
  // The status of the last creation that failed at a read or at the
  // controller (0 none since the last one began), and the read it named.
  int createStatus_ = 0;
  std::string createUnread_;
  // The failed row of the dedicated spares, under the first size.
  void addSpareRow(CmdObject* command, int status);
  // Why the spares failed: the text of the read that failed, or empty when
  // the status's own text says it.
  std::string spareReason_;
  // The spares failed at the controller's answer to the spare's write:
  // their text carries its status.
  bool spareRefused_ = false;
  // The text of the spares' failure with status.
  std::string spareFailureText(int status) const;
  // The target id of the flash-cache drive this command made; -1 none.
  int madeCacheTarget_ = -1;

  DriveLists* driveLists_ = nullptr;
  std::uint8_t allPdsFlash_ = 0;
  std::uint8_t anyPdFlash_ = 0;
  std::uint8_t raidLevel_ = 255;
  std::uint8_t stripExponent_ = 255;
  std::uint8_t writePolicy_ = 0;
  std::uint8_t cacheWritePolicy_ = 0;
  std::uint8_t readPolicy_ = 0;
  std::uint8_t pdCachePolicy_ = 0;
  std::uint8_t alwaysWriteBack_ = 0;
  std::uint8_t powerSavePolicy_ = 25;
  std::uint8_t ioPolicy_ = 1;
  int cacheBypassSize_ = 0;
  int cacheBypassMode_ = 0;
  int stripSizeError_ = 0;
  int spareListStart_ = 0;
  int driveCount_ = 0;
  int arrayCount_ = 0;
  int drivesPerArray_ = 0;
  std::uint8_t nameIndex_ = 0;
  std::uint8_t exclusiveAccess_ = 0;
  std::uint8_t buildingSscOnFreeSpace_ = 0;
  std::uint8_t sliceSsc_ = 0;
  std::uint32_t oemId_ = 0;
  // The controller's DFF (flash-module) capability, read once per run.
  bool dff_ = false;
  UnCfgdVdOnFreeSpOnPd* freeSpacePlan_ = nullptr;
  UnCfgdVdOnFreshPd* freshPlan_ = nullptr;
  CmdObject* command_ = nullptr;
};

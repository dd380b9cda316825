// The older syntax's virtual-drive creation (-CfgLdAdd, -CfgSpanAdd): one
// virtual drive on unconfigured drives, or in the free space of the drive
// group the drives form, and one more in that group for every further
// size; with policies, strip size, power saving, dedicated hot spares and
// the SSD-cache association.
#pragma once

#include <cstdint>

#include "cli/services/ArrayList.h"
#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"

class DiskGroup;
class PdIdListObject;
class PhysicalDevice;
class RaidManager;
class UnCfgdVdOnFreeSpOnPd;
class UnCfgdVdOnFreshPd;
class UnConfiguredVd;
class VdIdQdx;

class LdAddCp : public LegacyProcessor<LdAddCp, ConfigurationCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {45, 46};
  using DriveLists = ArrayList<ArrayList<PhysicalDevice*>*>;

  LdAddCp() = default;
  ~LdAddCp() override;

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // The parsed drive lists, resolved into driveLists.
  [[nodiscard]] int buildDriveLists(CpController* controller, ParsedObject* command);
  // One new virtual drive; 0, -2 (made, not added to the host's view), -3
  // (made, the SSD-cache association failed) or a status. *out: the new
  // drive's id (owned by the processor) or null.
  [[nodiscard]] int addOnFreshDrives(CpController* controller, ParsedObject* command, VdIdQdx** out);
  [[nodiscard]] int addOnFreeSpace(CpController* controller, ParsedObject* command, DiskGroup* group, VdIdQdx** out,
                     std::uint32_t sizeIndex, std::uint8_t afterTargetId);
  [[nodiscard]] int addDedicatedHotSpares(CpController* controller, ArrayList<PdIdListObject*>* spares, VdIdQdx* vd);
  [[nodiscard]] int spinUpDrives(CpController* controller, ParsedObject* command, DriveLists* lists);
  [[nodiscard]] int associateWithSsdCache(CpController* controller, std::uint8_t targetId, ParsedObject* command,
                            RaidManager* manager);
  // The result of the association that failed for the last -3: the status
  // of a read or request, or -1 for a refusal. The run ends with it.
  int associationFailure = -1;

  [[nodiscard]] static int getWritePolicy(const CfgAddParsedObject* record, std::uint8_t* out);
  [[nodiscard]] static int getReadPolicy(const CfgAddParsedObject* record, std::uint8_t* out);
  [[nodiscard]] static int getIoPolicy(const CfgAddParsedObject* record, std::uint8_t* out);
  [[nodiscard]] static int getBadBbuWriteCache(const CfgAddParsedObject* record, std::uint8_t* out);
  // The strip size as a base-2 exponent of 512-byte blocks; 255 when none
  // was given; 3 for a size that is not a power of two.
  [[nodiscard]] static int getStripSizeExponent(const CfgAddParsedObject* record, std::uint8_t* out);
  // The plan's level code of a typed RAID level (255: none).
  static std::uint8_t levelCode(std::uint8_t typedLevel);
  // Takes the size the plan gives for the one asked (rounded to what the
  // level can lay out). The plan's own -1 is a size it cannot give: no room
  // (13), as for one over the largest. Any other status is a read that
  // failed and is the answer; a size not resolved is not set.
  template <typename Plan>
  [[nodiscard]] static int applyResolvedSize(Plan* plan) {
    std::uint64_t resolved = 0;
    const int status = plan->getResolvedSize(&resolved);
    if (status == -1) return 13;
    if (status != 0) return status;
    (void)plan->setSize(resolved);  // a plain setter: it fails on nothing
    return 0;
  }

  // The power-saving rules: the level the plan takes, or -1 after the
  // refusal's message.
  [[nodiscard]] int resolvePowerSaving(std::uint8_t typedLevel, std::uint8_t* out);
  // The drive write-cache rule for solid-state drives (OEM values 7 and 9
  // exempt unless `exemptNine` is false).
  [[nodiscard]] int applySsdWriteCacheRule(UnConfiguredVd* plan, bool exemptNine);

 protected:
  void freeDriveLists();
  // Every hot-spare drive the line names is there and is none of the new
  // drive group's drives (checked before anything is made); 0, or the
  // result of the command after the message.
  [[nodiscard]] int checkHotSparesExist(CpController* controller, ArrayList<PdIdListObject*>* spares);
  // Every hot-spare drive the line names would be taken by the new drive
  // (on group, or on unconfigured drives when it is null): the refusals it
  // would meet after the creation, made before anything is sent. 0, or the
  // result after the spare's message.
  [[nodiscard]] int checkHotSparesFit(CpController* controller, CfgAddParsedObject* record, DiskGroup* group);

  DriveLists* driveLists = nullptr;
  UnCfgdVdOnFreeSpOnPd* freeSpacePlan = nullptr;
  UnCfgdVdOnFreshPd* freshDrivesPlan = nullptr;
  VdIdQdx* createdId = nullptr;
  std::uint32_t oemId = 0;
};

// The SSD-cache association record: 16 bytes per id (16 when empty), u32
// size, u32 count, the ids from byte 11. A new buffer (delete[]).
std::uint8_t* newSscAssociationRecord(const ArrayList<unsigned char>& ids);
// The ids of an association record as read (count bounded by the record).
void readSscAssociationIds(const std::uint8_t* record, ArrayList<unsigned char>* ids);

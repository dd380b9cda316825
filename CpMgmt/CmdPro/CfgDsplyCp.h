// The older syntax's whole-configuration commands: the configuration shown
// drive group by drive group (-CfgDsply, and -CfgTervaluneDsply for the
// SSD-cache groups only) and cleared (-CfgClr); the walk over the groups
// also serves the split-mirror view.
#pragma once

#include <cstdint>

#include "cli/services/ArrayList.h"
#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"

class Controller;
class DiskGroup;
class VirtualDisk;

class CfgDsplyCp : public LegacyProcessor<CfgDsplyCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {47, 130};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  // The banner with product name, memory, battery and serial number.
  [[nodiscard]] int printControllerHeader(int controllerIndex, Controller* controller);
  // Whether the list holds an SSD-cache drive: 0, or the status of a
  // drive's read, named with it.
  [[nodiscard]] static int hasSsdCacheVd(ArrayList<VirtualDisk*>* list, bool* out);
};

class AdpCfgClrCp : public LegacyProcessor<AdpCfgClrCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {51};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

// -CfgSave and -CfgRestore: the configuration written to the file named
// with -f, or applied from it.
class CfgSaveRestoreCp : public LegacyProcessor<CfgSaveRestoreCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {48, 49};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  [[nodiscard]] int save(CpController* controller, ParsedObject* command);
  [[nodiscard]] int restore(CpController* controller, ParsedObject* command);
};

// How a walk over the drive groups numbers its virtual drives: by target id
// (the configuration display) or by position in the array (the mirror
// view, which shows no drives under an SSD-cache drive).
struct DiskGroupWalkStyle {
  bool numberByPosition = false;
  bool drivesUnderCacheVd = true;
};

// Prints the drive-group count and every group with its spans, virtual
// drives and drives. 0, -1 or the failing status (its message printed); a
// drive whose record cannot be read is named in its place, the walk goes
// on, and the first such drive's status is the result.
[[nodiscard]] int printDiskGroups(ArrayList<DiskGroup*>* groups, const DiskGroupWalkStyle& style);

// The older syntax's virtual-drive deletion: ordinary drives (-CfgLdDel),
// SSD-cache drives (-CfgTervaluneDel) and every drive on flash-accelerator
// devices (-CfgTervaluneClr), with the operating-system and force checks.
#pragma once

#include <cstdint>

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"

class VirtualDisk;

class LdDelCp : public LegacyProcessor<LdDelCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {53, 108, 162};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  // The media type of the drive's last drive looked at (2 as soon as one is
  // a flash-accelerator device) and whether an array under it carries
  // other virtual drives. 0, or the whole status of the read that failed
  // (a status above a byte is not cut to its low byte, which may be 0).
  [[nodiscard]] static int scanVdDrives(VirtualDisk* vd, std::uint8_t* mediaType, std::uint8_t* sharedArray);
};

// "/cx del zavazideru [force]": deletes the virtual drives that lie on the
// controller's flash-accelerator devices (the flash cache and a boot volume
// made on the same device); a drive that holds partitions needs force, and
// nothing is deleted unless every drive passes that check.
#pragma once

#include <cstdint>
#include <string>

#include "cli/services/ArrayList.h"
#include "cli/framework/RVCliRootCp.h"

class CmdObject;
class VirtualDisk;

class STDelJaskoCCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  int setResult(int status, const std::string& text);
  // Leaves in media the media type of the last drive looked at, stopping at
  // the first flash-accelerator device; 0, or the failure's status after it
  // was recorded.
  [[nodiscard]] int scanVdMedia(VirtualDisk* vd, std::uint8_t* media);
  // 0 when every flash-accelerator virtual drive of the list may go.
  [[nodiscard]] int checkOsPartitions(std::uint16_t count, CmdObject* command, ArrayList<VirtualDisk*>* vds);

 private:
  // The drive of the list at i, fetched by its number into vd; 0, else the
  // failure's status after it was recorded.
  [[nodiscard]] int driveOf(ArrayList<VirtualDisk*>* vds, std::uint16_t i, std::uint8_t* number, VirtualDisk** vd);
  // Records the failed read of what with its status; answers the status.
  int unread(int status, const char* what);
};

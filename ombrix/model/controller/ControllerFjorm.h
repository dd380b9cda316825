// Generations 8 and 10 of the newer controllers: the exact generation code,
// no ignore-FUA or cache-on-degrade policy, and the unit, drive, PHY and
// enclosure link-speed limits.
#ifndef OMBRIX_MODEL_CONTROLLER_CONTROLLER_FJORM_H
#define OMBRIX_MODEL_CONTROLLER_CONTROLLER_FJORM_H

#include <sstream>
#include <string>

#include "ombrix/model/controller/ControllerGastel.h"

class ControllerFjorm : public ControllerGastel {
 public:
  // The library's generation code is read again; a failed read throws.
  ControllerFjorm(const std::string& name, int number, CmlAddress address);
  // Without its lists, of the generation code already read.
  ControllerFjorm(const std::string& name, int number, CmlAddress address, HandBuilt, int code);
  ~ControllerFjorm() override = default;

  int setIgnoreFuaWrite(std::stringstream& words, const std::string& attribute) override;
  std::string getIgnoreFuaWriteText() override;
  int setCacheOnDegrade(const std::string& attribute) override;
  std::string getCacheOnDegradeText() override;

  // Each failed read prints "Failed." and a line end, then throws the
  // library's error.
  [[nodiscard]] int getMaxConnections() override;
  [[nodiscard]] int getUnitLimit() override;
  [[nodiscard]] int getMaxUnits() override;
  [[nodiscard]] int getMaxDrives() override;
  [[nodiscard]] int getMaxActiveUnits() override;
  [[nodiscard]] int getMaxDrivesPerUnit() override;
  [[nodiscard]] int getControllerPhyCount() override;
  [[nodiscard]] int getActiveDriveCount() override;
  // 0 "Auto", 1 "1.5 Gbps", 2 "3.0 Gbps", else "N/A".
  std::string getSasEnclosureLinkLimitText() override;
  std::string getSataEnclosureLinkLimitText() override;
  // The units other than CBOD and spares.
  [[nodiscard]] int getActiveUnitCount() override;

 private:
  // One library reading; a failure prints "Failed." (printReadFailed) and
  // throws.
  [[nodiscard]] int count(int (*read)(CmlAddress, uint32_t*));
  [[nodiscard]] int countByte(int (*read)(CmlAddress, uint8_t*));
};

#endif

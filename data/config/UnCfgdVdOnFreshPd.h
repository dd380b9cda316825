// The plan of a virtual drive on unconfigured drives: a new drive group of
// one or more arrays. Gathers the candidate drives, judges each drive for
// the planned level and the array being filled, and sizes and validates
// the arrays the caller installed.
#pragma once

#include <vector>

#include "data/config/UnConfiguredVd.h"

class PhysicalDevice;

class UnCfgdVdOnFreshPd : public UnConfiguredVd {
 public:
  using DriveLists = ArrayList<ArrayList<PhysicalDevice*>*>;

  // Null when the controller's new-drive defaults cannot be read.
  static UnCfgdVdOnFreshPd* create(Controller* controller);
  // The same, with why there is no plan: the status of the default read that
  // failed, or -1.
  static UnCfgdVdOnFreshPd* create(Controller* controller, int* status);

  UnCfgdVdOnFreshPd(Controller* controller, std::uint8_t stripSize, std::uint8_t ioPolicy, std::uint8_t writePolicy,
                    std::uint8_t readPolicy, std::uint8_t badBbuWriteCache, std::uint8_t exclusiveAccess);
  // Frees the candidate list (not the drives, not the arrays).
  ~UnCfgdVdOnFreshPd() override;

  [[nodiscard]] int getSupportedRaidLevels(ArrayList<unsigned char>** out, std::uint8_t ssdOnly) override;
  [[nodiscard]] int getResolvedSize(std::uint64_t* out) override;
  [[nodiscard]] int validate(std::uint8_t* out) override;

  // The planned arrays; the caller installs, fills and frees the lists.
  DriveLists** getArrays() { return &arrays_; }
  // Rounded down to an even count for RAID 1 and RAID 10.
  int setDrivesPerArray(std::uint8_t count);
  std::uint8_t getDrivesPerArray() const { return drivesPerArray_; }
  // The unconfigured drives the plan may use (held by the plan; null when
  // there is none, which answers 0); a list of unconfigured drives that
  // cannot be read gives its status. A drive whose progress or fitness
  // cannot be read is neither taken nor passed over: it is kept apart with
  // its read (gatheringFailureOf), so that it decides only a command that
  // names it.
  [[nodiscard]] int getCandidateDrives(ArrayList<PhysicalDevice*>** out);
  // The status of the drive's read that failed while the candidates were
  // gathered, with what it read in *what ("the operation progress"); 0 for
  // a drive whose reads answered.
  [[nodiscard]] int gatheringFailureOf(PhysicalDevice* drive, const char** what) const;
  // The first drive of the named lists (in their order) whose gathering
  // failed: its status, the drive in *drive; 0 when there is none.
  [[nodiscard]] int firstNamedGatheringFailure(const ArrayList<ArrayList<PhysicalDevice*>*>* named,
                                               PhysicalDevice** drive) const;
  // Whether the drive may join the plan, and fits the array being filled:
  // 0 with the answer in *usable / *fits, or the status of a read (a
  // drive's type, its gathering's, a level limit) that could not tell.
  [[nodiscard]] int checkDriveUsable(PhysicalDevice* drive, std::uint8_t* usable);
  [[nodiscard]] int checkFitsLastArray(PhysicalDevice* drive, std::uint8_t* fits);
  // The same answers with a read that failed taken as no (1 or 0).
  std::uint8_t isDriveUsable(PhysicalDevice* drive);
  std::uint8_t fitsLastArray(PhysicalDevice* drive);
  [[nodiscard]] int getMaxSize(std::uint64_t* out);
  [[nodiscard]] int checkArrays(std::uint8_t* valid);
  [[nodiscard]] int getSmallestDriveSize(ArrayList<PhysicalDevice*>* array, std::uint64_t* out);
  [[nodiscard]] int getSmallestDriveSizeOfAll(std::uint64_t* out);
  [[nodiscard]] int computeSizeFor(std::uint64_t request, std::uint64_t* out);

 private:
  [[nodiscard]] int checkRoomForDrive(std::uint8_t* room);

  std::uint8_t drivesPerArray_ = 0;
  DriveLists* arrays_ = nullptr;
  ArrayList<PhysicalDevice*>* candidates_ = nullptr;
  struct UnreadDrive {
    PhysicalDevice* drive;
    int status;
    const char* what;
  };
  std::vector<UnreadDrive> unreadDrives_;
};

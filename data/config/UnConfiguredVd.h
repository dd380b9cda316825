// The plan of a virtual drive to be made: the user's choices collected
// before anything is sent to the controller. The two concrete kinds (on
// unconfigured drives, on free space of a drive group) list the RAID
// levels their drives allow, resolve a requested size and validate the
// plan; the configuration manager turns a valid plan into a
// configuration and leaves the new drive's id in it.
#pragma once

#include <cstdint>

#include "cli/services/ArrayList.h"

class Adapter;
class Controller;
class VdIdQdx;

class UnConfiguredVd {
 public:
  // RAID level codes of a plan.
  static constexpr std::uint8_t kRaid0 = 0, kRaid1 = 1, kRaid5 = 5, kRaid6 = 6, kRaid1E = 17, kRaid10 = 32,
                                kRaid50 = 33, kRaid60 = 34, kRaid1Spanned = 35, kRaid00 = 36, kNoLevel = 255;
  // Smallest virtual drive, in 512-byte blocks.
  static constexpr std::uint64_t kMinimumBlocks = 204800;

  UnConfiguredVd(Controller* controller, std::uint8_t stripSize, std::uint8_t ioPolicy, std::uint8_t writePolicy,
                 std::uint8_t readPolicy, std::uint8_t badBbuWriteCache, std::uint8_t exclusiveAccess);
  // Frees the id the plan still holds.
  virtual ~UnConfiguredVd();
  UnConfiguredVd(const UnConfiguredVd&) = delete;
  UnConfiguredVd& operator=(const UnConfiguredVd&) = delete;

  // A new list of the level codes possible (caller frees it).
  [[nodiscard]] virtual int getSupportedRaidLevels(ArrayList<unsigned char>** out, std::uint8_t ssdOnly) = 0;
  [[nodiscard]] virtual int getResolvedSize(std::uint64_t* out) = 0;
  [[nodiscard]] virtual int validate(std::uint8_t* out) = 0;

  Controller* getController() const { return controller_; }
  int getRaidLevel(std::uint8_t* out) const;
  int setRaidLevel(std::uint8_t level);
  int getStripSize(std::uint8_t* out) const;
  int setStripSize(std::uint8_t exponent);
  int getStripMask(std::uint64_t* out) const;
  int getSize(std::uint64_t* out) const;
  int setSize(std::uint64_t blocks);
  int getIoPolicy(std::uint8_t* out) const;
  int setIoPolicy(std::uint8_t value);
  int getReadPolicy(std::uint8_t* out) const;
  int setReadPolicy(std::uint8_t value);
  int getWritePolicy(std::uint8_t* out) const;
  int setWritePolicy(std::uint8_t value);
  int getBadBbuWriteCache(std::uint8_t* out) const;
  int setBadBbuWriteCache(std::uint8_t value);
  int getDiskCachePolicy(std::uint8_t* out) const;
  int setDiskCachePolicy(std::uint8_t value);
  int getEmulationType(std::uint8_t* out) const;
  int setEmulationType(std::uint8_t value);
  int getCacheBypass(std::uint8_t* size, std::uint8_t* mode) const;
  int setCacheBypass(std::uint8_t size, std::uint8_t mode);
  int getSecured(std::uint8_t* out) const;
  int setSecured(std::uint8_t value);
  int getPowerSavePolicy(std::uint8_t* out) const;
  int setPowerSavePolicy(std::uint8_t value);
  int getProtectionInfo(std::uint8_t* out) const;
  int setProtectionInfo(std::uint8_t value);
  int getCacheVd(std::uint8_t* out) const;
  int setCacheVd(std::uint8_t value);
  int getCacheKind(std::uint8_t* out) const;
  // Marks a RAID 1E SSD-cache drive (kind 2) whatever the argument.
  int setProtectedCache(std::uint8_t ignored);
  int getExclusiveAccess(std::uint8_t* out) const;
  int setExclusiveAccess(std::uint8_t value);
  int getSliced(std::uint8_t* out) const;
  int setSliced(std::uint8_t value);
  int getName(const char** out) const;
  // -1 for a name longer than 15 characters; the kept name stays then.
  [[nodiscard]] int setName(const char* name);
  // Null until the drive was created; the plan keeps ownership.
  VdIdQdx* getVdId() const { return vdId_; }
  // -1 for null; replaces (and frees) an id held before.
  [[nodiscard]] int setVdId(VdIdQdx* id);
  // The status of a controller read that a default of the plan rests on
  // (the drive cache policy, and the write policy the OEM id may force when
  // the level is set), 0 when none failed or that policy was set since: a
  // plan whose defaults could not be read is not made.
  [[nodiscard]] int getUnreadDefaultStatus() const;
  // The status of a controller read that making the plan's configuration
  // needed and that failed (the configuration held, the ids in use, the
  // properties the cache policy comes from, the defaults above), 0 when
  // none failed: the configuration was then not sent. The configuration
  // manager notes it each time the plan is to be made.
  [[nodiscard]] int getUnreadConfigStatus() const { return unreadConfigStatus_; }
  void noteUnreadConfig(int status) { unreadConfigStatus_ = status; }

 protected:
  // The controller's defaults a new plan starts from.
  struct Defaults {
    std::uint8_t strip = 0, io = 0, read = 0, write = 0, badBbu = 0;
  };
  // 0 with *out read; otherwise the status of the read that failed, or -1
  // without the controller's adapter.
  [[nodiscard]] static int readDefaults(Controller* controller, Defaults* out);

  // The controller's Adapter through its RAID manager; null when missing.
  Adapter* adapter() const;

  Controller* controller_;
  std::uint64_t size_ = 0;
  std::uint8_t raidLevel_ = kNoLevel;
  std::uint8_t stripSize_;
  std::uint8_t protectionInfo_ = 0;
  std::uint8_t ioPolicy_;
  std::uint8_t readPolicy_;
  std::uint8_t writePolicy_;
  std::uint8_t badBbuWriteCache_;
  std::uint8_t diskCachePolicy_ = 0;
  std::uint8_t emulationType_ = 0;
  std::uint8_t cacheBypassSize_ = 0;
  std::uint8_t cacheBypassMode_ = 0;
  char name_[17] = {};
  VdIdQdx* vdId_ = nullptr;
  int diskCacheDefaultStatus_ = 0;
  int writePolicyDefaultStatus_ = 0;
  int unreadConfigStatus_ = 0;
  std::uint8_t secured_ = 0;
  std::uint8_t powerSavePolicy_ = 0;
  std::uint8_t cacheVd_ = 0;
  std::uint8_t cacheKind_ = 0;
  std::uint8_t exclusiveAccess_;
  std::uint8_t sliced_ = 0;
};

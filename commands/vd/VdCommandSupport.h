// Small helpers the virtual-drive and drive-group processors share.
#pragma once

#include <cstdint>
#include <string>

#include "cli/frontend/CmdObject.h"
#include "cli/services/DocumentTree.h"
#include "cli/frontend/KeyValue.h"
#include "model/element/ReportValues.h"
#include "cli/frontend/TokenCodes.h"

class VirtualDisk;

namespace vdcmd {

// Keyword ids of the option bag.
enum Key : int {
  kKeyRaid = TOKEN_RAID,
  kKeyRaidType = TOKEN_RAID_TYPE,
  kKeyEcCache = TOKEN_ECCACHE,
  kKeySize = TOKEN_SIZE,
  kKeyName = TOKEN_NAME,
  kKeyPd = TOKEN_OBJ_PD,
  kKeyEnclosure = TOKEN_OBJ_ENCLOSURE,
  kKeyDg = TOKEN_DG,
  kKeyHotSpare = TOKEN_HOTSPARE,
  kKeyPdPerArray = TOKEN_PD_PER_ARRAY,
  kKeyStrip = TOKEN_STRPSZ,
  kKeyAfterVd = TOKEN_AFTERLD,
  kKeyPdCache = TOKEN_PDCACHE,
  kKeyDs = TOKEN_DS,
  kKeyEmulationType = TOKEN_EMULATION_TYPE,
  kKeyCbSize = TOKEN_CACHEBYPASSSIZE,
  kKeyCbMode = TOKEN_CACHEBYPASSMODE,
  kKeyExclusiveAccess = TOKEN_NONSHARED,
  kKeyWb = TOKEN_WB,
  kKeyWt = TOKEN_WT,
  kKeyFwb = TOKEN_FWB,
  kKeyAwb = TOKEN_AWB,
  kKeyRa = TOKEN_RA,
  kKeyNoRa = TOKEN_RAN,
  kKeyDirect = TOKEN_DIO,
  kKeyCached = TOKEN_CIO,
  kKeySed = TOKEN_SED,
  kKeyPi = TOKEN_PI,
  kKeyForce = TOKEN_FORCE,
  kKeyCacheVd = TOKEN_CACHEVD,
  kKeyEach = TOKEN_EACH,
  kKeyCc = TOKEN_CC,
  kKeyTervalune = TOKEN_TERVALUNE,
  kKeyZavazideru = TOKEN_ADPGETVPD,
  kKeySlice = TOKEN_SLICE,
  kKeyBootVolSize = TOKEN_BOOTVOLINSIZE,
  kKeyZavazideruSize = TOKEN_ZAVAZIDERUSIZE,
  kKeyZavazideruName = TOKEN_ZAVAZIDERUNAME,
  kKeyCacheWritePolicy = TOKEN_ZAVAZIDERUPOLICY,
  kKeyAssignVds = TOKEN_ASSIGNVD,
  kKeyVd = TOKEN_OBJ_VD,
  kKeyObjDg = TOKEN_OBJ_DG,
  kKeyAll = TOKEN_ALL,
  kKeyInit = TOKEN_INIT,
  kKeyBgi = TOKEN_BGI,
  kKeyMigrate = TOKEN_MIGRATE,
  kKeyErase = TOKEN_ERASE,
  kKeyAutoBgi = TOKEN_AUTOBGI,
  kKeyTrim = TOKEN_TRIM,
  kKeyDiscardCache = TOKEN_DISCARDCACHE,
  kKeyMirror = TOKEN_MIRROR,
  kKeyFreeSpace = TOKEN_FREESPACE,
  kValueOn = TOKEN_ON,
  kValueOff = TOKEN_OFF,
  kValueDefault = TOKEN_DEFAULT,
  kValueAuto = TOKEN_MUXAUTO,
  kValueNone = TOKEN_NONE,
  kValueMax = TOKEN_MAX,
  kValueMaxNoCache = TOKEN_MAX_NOCACH,
  kAll = TOKEN_OBJ_ALL,
};

inline bool has(const KeyValueLookup& options, int key) { return options.getKeyCount(key) > 0; }

// The n-th value of a key as an integer (-1 when it is no number of int);
// fallback when absent.
[[nodiscard]] inline int intValue(const KeyValueLookup& options, int key, int n = 0, int fallback = 0) {
  KeyValue* item = options.getKeyValue(key, n);
  return item != nullptr ? keyValueToInt(item) : fallback;
}

// The n-th value of a size key: the count of 512-byte blocks the grammar
// wrote for the size typed, read whole as every typed number is. False
// when absent or no such number ("REMAINING" is the caller's to ask first).
inline bool blocksValue(const KeyValueLookup& options, int key, int n, std::uint64_t* blocks) {
  KeyValue* item = options.getKeyValue(key, n);
  return item != nullptr && item->readNumber(UINT64_MAX, blocks);
}

// The same for the rows that show a size: 0 when there is none.
inline std::uint64_t shownBlocks(const KeyValueLookup& options, int key, int n = 0) {
  std::uint64_t blocks = 0;
  return blocksValue(options, key, n, &blocks) ? blocks : 0;
}

inline std::string textValue(const KeyValueLookup& options, int key, int n = 0) {
  KeyValue* item = options.getKeyValue(key, n);
  return item != nullptr ? item->getValue() : std::string();
}

// The failure of the controller's OEM id read, which picks a legend's
// write-back word.
inline constexpr const char* kOemUnread = "Failed to read the controller's OEM id";
// A virtual drive's allowed-operations word could not be read.
inline constexpr const char* kVdAllowedOpsUnread = "Failed to get the VD's allowed operations";
// A virtual drive's progress record could not be read.
inline constexpr const char* kVdProgressUnread = "Failed to get the VD's progress";
// The controller's defaults for new virtual drives could not be read.
inline constexpr const char* kDefaultsUnread = "Failed to get the controller's defaults";
// The flash cache's list of the drives it caches could not be read.
inline constexpr const char* kCacheAssociationUnread = "Failed to get the cache's associated VDs";

// A virtual drive's first blocks, which tell whether it holds partitions,
// could not be read.
inline constexpr const char* kPartitionsUnread = "Failed to read the VD's partition table";

// The target id of a virtual drive of the model; 255 without an id.
std::uint8_t targetIdOf(VirtualDisk* vd);

}  // namespace vdcmd

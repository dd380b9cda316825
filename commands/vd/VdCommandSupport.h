// Small helpers the virtual-drive and drive-group processors share.
#pragma once

#include <cstdint>
#include <string>

#include "cli/frontend/CmdObject.h"
#include "cli/services/DocumentTree.h"
#include "cli/frontend/KeyValue.h"
#include "model/element/ReportValues.h"

class VirtualDisk;

namespace vdcmd {

// Keyword ids of the option bag.
enum Key : int {
  kKeyRaid = 402,
  kKeyRaidType = 550,
  kKeyEcCache = 829,
  kKeySize = 403,
  kKeyName = 366,
  kKeyPd = 645,
  kKeyEnclosure = 646,
  kKeyDg = 649,
  kKeyHotSpare = 401,
  kKeyPdPerArray = 694,
  kKeyStrip = 407,
  kKeyAfterVd = 378,
  kKeyPdCache = 691,
  kKeyDs = 685,
  kKeyEmulationType = 855,
  kKeyCbSize = 689,
  kKeyCbMode = 690,
  kKeyExclusiveAccess = 500,
  kKeyWb = 367,
  kKeyWt = 368,
  kKeyFwb = 724,
  kKeyAwb = 725,
  kKeyRa = 371,
  kKeyNoRa = 373,
  kKeyDirect = 370,
  kKeyCached = 369,
  kKeySed = 683,
  kKeyPi = 692,
  kKeyForce = 388,
  kKeyCacheVd = 681,
  kKeyEach = 682,
  kKeyCc = 675,
  kKeyTervalune = 129,
  kKeyZavazideru = 131,
  kKeySlice = 904,
  kKeyBootVolSize = 830,
  kKeyZavazideruSize = 905,
  kKeyZavazideruName = 906,
  kKeyCacheWritePolicy = 907,
  kKeyAssignVds = 695,
  kKeyVd = 655,
  kKeyObjDg = 680,
  kKeyAll = 298,
  kKeyInit = 399,
  kKeyBgi = 728,
  kKeyMigrate = 729,
  kKeyErase = 175,
  kKeyAutoBgi = 727,
  kKeyTrim = 913,
  kKeyDiscardCache = 700,
  kKeyMirror = 535,
  kKeyFreeSpace = 687,
  kValueOn = 632,
  kValueOff = 633,
  kValueDefault = 420,
  kValueAuto = 326,
  kValueNone = 428,
  kValueMax = 417,
  kValueMaxNoCache = 696,
  kAll = 697,
};

inline bool has(const KeyValueLookup& options, int key) { return options.getKeyCount(key) > 0; }

// The n-th value of a key as an integer (atoi rules); fallback when absent.
inline int intValue(const KeyValueLookup& options, int key, int n = 0, int fallback = 0) {
  KeyValue* item = options.getKeyValue(key, n);
  return item != nullptr ? keyValueToInt(item) : fallback;
}

inline std::string textValue(const KeyValueLookup& options, int key, int n = 0) {
  KeyValue* item = options.getKeyValue(key, n);
  return item != nullptr ? item->getValue() : std::string();
}

// The exit status of a processor's result: 0, else the status's low byte,
// or 255 where that is 0 (a negative status gives 255 for -1).
inline int exitStatus(int status) {
  if (status == 0) return 0;
  const int low = status & 0xFF;
  return low != 0 ? low : 255;
}

// The target id of a virtual drive of the model; 255 without an id.
std::uint8_t targetIdOf(VirtualDisk* vd);

}  // namespace vdcmd
